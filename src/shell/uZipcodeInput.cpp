#include "shell/uZipcodeInput.h"

#include "platform/InputMode.h"
#include "common/FieldBoxes.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmZipcodeInput::TFrmZipcodeInput(db::DataSet& row, QWidget* owner) : QDialog(owner)
{
    setObjectName("FrmZipcodeInput");
    setWindowTitle(QStringLiteral("우편번호 수정"));
    boxes_ = new TFieldBoxes(row, this);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    const QList<QPair<QString, QString>> fields{
        {"시 도", "sido"}, {"시군구", "gugun"}, {"읍면동", "dong"}, {"리", "ri"},
        {"번지", "Bunji"}, {"도서", "iland"},   {"대량", "abulk"},  {"우편번호", "zipcode"},
    };
    for (const auto& [label, field] : fields) {
        QLineEdit* edit = boxes_->Edit(field);
        if (field != "zipcode" && field != "Bunji")
            SetHangulInput(edit);
        boxes_->Walk(edit, TFieldBoxes::Arrows);
        form->addRow(label, edit);
    }
    auto* buttons = new QDialogButtonBox(this);
    btnApply = buttons->addButton(QStringLiteral("적용"), QDialogButtonBox::AcceptRole);
    btnCancel = buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    for (QPushButton* b : {btnApply, btnCancel})
        b->setAutoDefault(false);
    connect(btnApply, &QPushButton::clicked, this, &TFrmZipcodeInput::btnApplyClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    boxes_->Load();
    resize(360, 0);
}

QWidget* TFrmZipcodeInput::box(const QString& field) const
{
    return findChild<QLineEdit*>(field);
}

void TFrmZipcodeInput::btnApplyClick()
{
    if (boxes_->Store())
        accept();
}
