#include "customers/uGonoEdit.h"

#include "customers/CustomerPhoto.h"
#include "data/uDm.h"
#include "platform/Cp949.h"
#include "platform/Dialogs.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Every table that refers to a customer by number, besides the customer table.
const char* const NumberedTables[] = {"Clinic.DB", "Sales.DB", "Registry.DB", "UsedRegistry.DB", "DamdangTmp.DB"};

void refreshDetails()
{
    for (db::Table* t : {Dm->DbClinic, Dm->DbSales, Dm->DbRegistry, Dm->DbUsedRegistry})
        t->Refresh();
}

}

NumberChangeResult ChangeCustomerNumber(const QString& oldNo, const QString& typedNo, QString* photoError)
{
    db::Table& g = *Dm->DbGomast;
    const QString newNo = cp949::cut(typedNo, g.FieldByName("Gono").Size());
    g.SetIndexName("IGONO");
    if (g.FindKey({newNo})) {
        g.FindKey({oldNo});
        return NumberChangeResult::Taken;
    }
    if (!g.FindKey({oldNo}))
        return NumberChangeResult::NoCustomer;

    const QString oldPhoto = g.FieldByName("Imgpath").AsString();
    const QString oldPhotoPath = PhotoPath(oldPhoto);
    const QString newPhoto = PhotoFileName(newNo);
    const bool movePhoto = !oldPhotoPath.isEmpty() && QFile::exists(oldPhotoPath) && !newPhoto.isEmpty();
    try {
        db::Transaction transaction(Dm->Database);
        db::Query& q = *Dm->QrAnalyze;
        for (const char* table : NumberedTables) {
            q.SetSQL(QString("UPDATE \"%1\" SET Gono = :NewNo WHERE Gono = :OldNo").arg(table));
            q.ParamByName("NewNo").SetAsString(newNo);
            q.ParamByName("OldNo").SetAsString(oldNo);
            q.ExecSQL();
        }
        q.Close();
        g.Edit();
        g.FieldByName("Gono").SetAsString(newNo);
        if (movePhoto)
            g.FieldByName("Imgpath").SetAsString(newPhoto);
        g.Post();
        transaction.Commit();
    } catch (const db::DbError&) {
        if (g.State() != db::DataSetState::Browse)
            g.Cancel();
        Dm->Database.InvalidateAll();
        g.Refresh();
        g.FindKey({oldNo});
        refreshDetails();
        throw;
    }
    // The file follows only rows that are on disk; a file that cannot move keeps its old name in the row.
    if (movePhoto && !QFile::rename(oldPhotoPath, PhotoPath(newPhoto))) {
        g.Edit();
        g.FieldByName("Imgpath").SetAsString(oldPhoto);
        g.Post();
        if (photoError)
            *photoError = "사진 파일의 이름을 바꾸지 못했습니다. 사진은 예전 이름으로 남아 있습니다.";
    }
    g.Edit();
    refreshDetails();
    return NumberChangeResult::Changed;
}

TFrmGonoEdit::TFrmGonoEdit(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("고객번호변경");
    auto* form = new QFormLayout(this);
    EdOld = new QLineEdit;
    EdNew = new QLineEdit;
    form->addRow("기존번호", EdOld);
    form->addRow("새 번호", EdNew);
    auto* buttons = new QHBoxLayout;
    auto* change = new QPushButton("변경");
    auto* cancel = new QPushButton("취소");
    change->setAutoDefault(false);
    cancel->setAutoDefault(false);
    buttons->addWidget(change);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    EdNew->installEventFilter(this);
    connect(change, &QPushButton::clicked, this, &TFrmGonoEdit::BitBtn1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmGonoEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (started_)
        return;
    started_ = true;
    EdOld->setText(Dm->DbGomast->FieldByName("Gono").AsString());
    EdNew->setFocus();
}

bool TFrmGonoEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EdNew && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmGonoEdit::BitBtn1Click()
{
    QString photoError;
    try {
        switch (ChangeCustomerNumber(EdOld->text(), EdNew->text(), &photoError)) {
        case NumberChangeResult::Taken:
            Dialogs::MessageDlg("이미 있는 번호입니다.\r\r다른 번호를 입력하세요", Dialogs::Kind::Confirmation,
                                Dialogs::Buttons::Ok);
            EdNew->setFocus();
            return;
        case NumberChangeResult::NoCustomer:
            Dialogs::Warning("기존번호의 고객이 없습니다.");
            return;
        case NumberChangeResult::Changed:
            break;
        }
    } catch (const db::DbError& e) {
        Dialogs::Error("고객번호를 바꾸지 못했습니다. 아무것도 바뀌지 않았습니다.\r\r" + e.message());
        return;
    }
    if (!photoError.isEmpty())
        Dialogs::Warning(photoError);
    accept();
}
