/*
 * Builds the shop's business data form over the single row of Dm->DbUser, and keeps that row in
 * insert or edit only while the form is open. TFieldBoxes ties each line edit to a field of the
 * row. FirstShown runs FormActivate, which starts the insert or edit and loads the boxes. "적용"
 * stores the boxes and posts the row. Every other way out of the form goes through DropEdit, which
 * cancels the pending change.
 */
#include "shell/uUser.h"

#include "common/FieldBoxes.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/InputMode.h"
#include "platform/db/Table.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmUser::TFrmUser(QWidget* owner) : FirstShow(owner)
{
    setObjectName("FrmUser");
    setWindowTitle(QStringLiteral("사용자 정보"));
    boxes_ = new TFieldBoxes(*Dm->DbUser, this);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    // Fields that hold Korean text switch the box to Hangul input. The registration number, phone,
    // fax and the address boxes built below keep the default mode.
    const auto add = [&](const QString& label, const char* field, bool hangul) {
        QLineEdit* e = boxes_->Edit(field, TFieldBoxes::Flag::Arrows);
        if (hangul)
            SetHangulInput(e);
        form->addRow(label, e);
        return e;
    };
    add(QStringLiteral("상  호"), "Sangho", true);
    add(QStringLiteral("등록번호"), "SaNo", false);
    add(QStringLiteral("업  태"), "Uptae", true);
    add(QStringLiteral("종  목"), "Jongmok", true);
    add(QStringLiteral("대  표"), "Name", true);
    add(QStringLiteral("전  화"), "Tel", false);
    add(QStringLiteral("팩  스"), "Fax", false);
    auto* address = new QHBoxLayout;
    QLineEdit* post = boxes_->Edit("Post", TFieldBoxes::Flag::Arrows);
    post->setMaximumWidth(80);
    address->addWidget(post);
    address->addWidget(boxes_->Edit("Juso1", TFieldBoxes::Flag::Arrows), 1);
    form->addRow(QStringLiteral("주  소"), address);
    form->addRow(QString(), boxes_->Edit("Juso2", TFieldBoxes::Flag::Arrows));

    Button1 = new QPushButton(QStringLiteral("적용"), this);
    connect(Button1, &QPushButton::clicked, this, &TFrmUser::Button1Click);
    layout->addWidget(Button1, 0, Qt::AlignRight);
    resize(520, 0);
}

QLineEdit* TFrmUser::box(const QString& field) const { return findChild<QLineEdit*>(field); }

void TFrmUser::FormActivate()
{
    db::Table& shop = *Dm->DbUser;
    // On first use the table has no row, so one is appended and the form creates it. Otherwise the
    // first row is the one edited.
    if (shop.IsEmpty()) {
        shop.Append();
    } else {
        shop.First();
        shop.Edit();
    }
    boxes_->Load();
}

void TFrmUser::Button1Click()
{
    // Post runs only after Store succeeds, and the form closes only when both return true.
    // Otherwise the form stays open.
    if (boxes_->Store() && Dialogs::Guarded([] { Dm->DbUser->Post(); }))
        close();
}

namespace {

// Whatever ends the form without "적용" leaves no half-edited row behind.
void DropEdit()
{
    db::Table& shop = *Dm->DbUser;
    // Cancel runs only while a change is pending. After a successful Post the row is no longer in
    // either state, so closing after "적용" drops nothing.
    if (shop.State() == db::DataSetState::Edit || shop.State() == db::DataSetState::Insert)
        shop.Cancel();
}

}

TFrmUser::~TFrmUser() { DropEdit(); }

void TFrmUser::done(int result)
{
    // The pending change is cancelled before the dialog finishes. Escape and the close box reach
    // done through reject, so they cancel it too.
    DropEdit();
    QDialog::done(result);
}

void TFrmUser::FirstShown()
{
    FormActivate();
}
