/*
 * Changes a customer's number everywhere it is stored. ChangeCustomerNumber rewrites Gono in the
 * detail tables and in the customer row inside one transaction, and moves the photo file through a
 * rename it records first. TFrmGonoEdit is the dialog that drives it and reports each outcome. For
 * every outcome but an empty number, the customer table ends in edit state, and a database error
 * is rethrown only after the table is put back on the old number.
 */
#include "customers/uGonoEdit.h"

#include "common/DbEdit.h"
#include "common/DialogButtons.h"
#include "common/FormKeys.h"
#include "customers/CustomerPhoto.h"
#include "data/uDm.h"
#include "platform/Cp949.h"
#include "platform/Dialogs.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <QFile>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Every table that refers to a customer by number, besides the customer table.
const char* const NumberedTables[] = {"Clinic.DB", "Sales.DB", "Registry.DB", "UsedRegistry.DB", "DamdangTmp.DB"};

void refreshDetails()
{
    // The detail tables are refreshed after the commit so that their open data follows the new
    // number.
    for (db::Table* t : {Dm->DbClinic, Dm->DbSales, Dm->DbRegistry, Dm->DbUsedRegistry})
        t->Refresh();
}

}

NumberChangeResult ChangeCustomerNumber(const QString& oldNo, const QString& typedNo, QString* photoError)
{
    db::Table& g = *Dm->DbGomast;
    // The typed number is cut to the field's size in CP949 bytes; a blank result returns Empty
    // before anything is touched.
    const QString newNo = cp949::cut(typedNo, g.FieldByName("Gono").Size());
    if (newNo.trimmed().isEmpty())
        return NumberChangeResult::Empty;
    // Ordering posts what the input form has typed so far; whatever happens, the form goes on editing.
    g.SetIndexName("IGONO");
    // Re-finds the old number's row and reopens edit, for the outcomes that end after the index is
    // set.
    const auto backToForm = [&g, &oldNo](NumberChangeResult result) {
        g.FindKey({oldNo});
        g.Edit();
        return result;
    };
    // The new number is checked first, so retyping the current number (say "00042" for "00042")
    // finds that customer itself and gives Taken.
    if (g.FindKey({newNo}))
        return backToForm(NumberChangeResult::Taken);
    if (!g.FindKey({oldNo}))
        return backToForm(NumberChangeResult::NoCustomer);

    // The photo keeps its name until the rows naming the new one are committed; the rename is
    // recorded first, so that a crash in between is finished or forgotten at the next start.
    const QString oldPhoto = g.FieldByName("Imgpath").AsString();
    const QString newPhoto = PhotoFileName(newNo);
    const QString oldPhotoPath = PhotoPath(oldPhoto);
    const QString newPhotoPath = PhotoPath(newPhoto);
    PhotoRename photo(Dm->Database.Folder(), oldPhoto, newPhoto, newNo);
    // The photo is renamed only when an old file exists and the new path differs; a customer
    // without a photo keeps Imgpath as it is.
    bool renames = !oldPhotoPath.isEmpty() && QFile::exists(oldPhotoPath) && !newPhotoPath.isEmpty()
        && newPhotoPath != oldPhotoPath;
    // Non-empty text from Begin counts as a failure: the number still changes, but the photo keeps
    // its old name and a warning is set.
    if (renames && !photo.Begin().isEmpty()) {
        renames = false;
        if (photoError)
            *photoError = "사진 파일을 새 번호로 옮기지 못했습니다. 사진은 예전 이름으로 남아 있습니다.";
    }
    try {
        db::Transaction transaction(Dm->Database);
        db::Query& q = *Dm->QrAnalyze;
        // Every numbered table gets the same UPDATE inside the transaction, before the customer
        // row itself changes.
        for (const char* table : NumberedTables) {
            q.SetSQL(QString("UPDATE \"%1\" SET Gono = :NewNo WHERE Gono = :OldNo").arg(table));
            q.ParamByName("NewNo").SetAsString(newNo);
            q.ParamByName("OldNo").SetAsString(oldNo);
            q.ExecSQL();
        }
        q.Close();
        g.Edit();
        g.FieldByName("Gono").SetAsString(newNo);
        if (renames)
            g.FieldByName("Imgpath").SetAsString(newPhoto);
        g.Post();
        transaction.Commit();
    } catch (const db::DbError&) {
        if (renames)
            photo.Drop();
        backToForm(NumberChangeResult::Changed);
        throw;
    }
    // The file is renamed only after the commit; failing here leaves a warning that the rename is
    // redone at the next start.
    if (renames && !photo.Finish().isEmpty() && photoError)
        *photoError = "사진 파일의 이름을 새 번호로 바꾸지 못했습니다. 프로그램을 다시 시작하면 다시 바꿉니다.";
    // Post ended edit state, so Edit is called again for the input form to go on editing the row
    // under its new number.
    g.Edit();
    refreshDetails();
    return NumberChangeResult::Changed;
}

TFrmGonoEdit::TFrmGonoEdit(QWidget* parent) : FirstShow(parent)
{
    setWindowTitle("고객번호변경");
    auto* form = new QFormLayout(this);
    EdOld = new QLineEdit;
    EdNew = new QLineEdit;
    form->addRow("기존번호", EdOld);
    form->addRow("새 번호", EdNew);
    const DialogButtons buttons = MakeDialogButtons("변경", this);
    form->addRow(buttons.row);
    // The validator limits typing to the field's size in CP949 bytes.
    EdNew->setValidator(new Cp949Width(Dm->DbGomast->FieldByName("Gono").Size(), EdNew));
    // On to "변경", which Enter then presses.
    (new FormKeys(this))->Walk(EdNew);
    connect(buttons.accept, &QPushButton::clicked, this, &TFrmGonoEdit::BitBtn1Click);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmGonoEdit::FirstShown()
{
    // The old number comes from the current customer row at the first show.
    EdOld->setText(Dm->DbGomast->FieldByName("Gono").AsString());
    EdNew->setFocus();
}

void TFrmGonoEdit::BitBtn1Click()
{
    QString photoError;
    try {
        // Taken and Empty put focus back on the new number, while NoCustomer only warns. An
        // exception derived from std::exception is reported and the dialog stays open.
        switch (ChangeCustomerNumber(EdOld->text(), EdNew->text(), &photoError)) {
        case NumberChangeResult::Taken:
            Dialogs::MessageDlg("이미 있는 번호입니다.\r\r다른 번호를 입력하세요", Dialogs::Kind::Confirmation,
                                Dialogs::Buttons::Ok);
            EdNew->setFocus();
            return;
        case NumberChangeResult::NoCustomer:
            Dialogs::Warning("기존번호의 고객이 없습니다.");
            return;
        case NumberChangeResult::Empty:
            Dialogs::Warning("새 고객번호를 입력하세요.");
            EdNew->setFocus();
            return;
        case NumberChangeResult::Changed:
            break;
        }
    } catch (const std::exception& e) {
        Dialogs::ShowError("고객번호를 바꾸지 못했습니다. 아무것도 바뀌지 않았습니다.", e);
        return;
    }
    // The photo warning appears only after a successful change, just before the dialog accepts.
    if (!photoError.isEmpty())
        Dialogs::Warning(photoError);
    accept();
}
