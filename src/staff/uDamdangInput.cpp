#include "staff/uDamdangInput.h"

#include "common/DbEdit.h"
#include "data/uDm.h"
#include "platform/InputMode.h"
#include "platform/db/Table.h"
#include "staff/StaffBoxes.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

db::Table& row() { return *Dm->DbDamdang; }

}

TFrmDamdangInput::TFrmDamdangInput(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("담당자 등록");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    QLineEdit* code = addEdit("code");
    code->setReadOnly(true);
    code->setFocusPolicy(Qt::NoFocus);
    form->addRow("번호", code);
    QLineEdit* name = addEdit("Name");
    SetHangulInput(name);
    form->addRow("성명", name);
    form->addRow("입사일", addEdit("InDate"));
    form->addRow("퇴사일", addEdit("OutDate"));
    form->addRow("자택전화", addEdit("Tel"));
    form->addRow("이동전화", addEdit("HandPhone"));
    QLineEdit* juso1 = addEdit("Juso1");
    QLineEdit* juso2 = addEdit("Juso2");
    SetHangulInput(juso1);
    SetHangulInput(juso2);
    form->addRow("주소", juso1);
    form->addRow("", juso2);

    auto* buttons = new QDialogButtonBox(this);
    BitBtn1 = buttons->addButton("적용", QDialogButtonBox::AcceptRole);
    BitBtn2 = buttons->addButton("취소", QDialogButtonBox::RejectRole);
    for (QPushButton* b : {BitBtn1, BitBtn2})
        b->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QLineEdit* TFrmDamdangInput::Edit(const QString& field) const
{
    return findChild<QLineEdit*>(field);
}

QLineEdit* TFrmDamdangInput::addEdit(const QString& field)
{
    db::Field& f = row().FieldByName(field);
    auto* edit = new QLineEdit(f.AsString(), this);
    edit->setObjectName(field);
    edit->setMinimumWidth(260);
    if (f.DataType() == db::FieldType::String)
        edit->setValidator(new Cp949Width(f.Size(), edit));
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, [field](const QString& text) { row().FieldByName(field).SetAsString(text); });
    return edit;
}

bool TFrmDamdangInput::eventFilter(QObject* watched, QEvent* event)
{
    if (const int step = FocusStep(event); step && qobject_cast<QLineEdit*>(watched))
        return focusNextPrevChild(step > 0);
    return QDialog::eventFilter(watched, event);
}
