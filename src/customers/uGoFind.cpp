/*
 * Lets the user find a customer either by a LIKE search on home phone, mobile phone or name, or by
 * a direct key look-up of the customer number. The LIKE search runs on Dm->QrAnalyze, and its rows
 * show in the grid through Dm->DsAnalyze. Choosing a row positions Dm->DbGomast on that row's Gono
 * by the IGONO index and accepts the dialog. Cancel and Esc close the query and reject. The chosen
 * search kind is read from the PC settings file at the first show and written back on every close.
 */
#include "customers/uGoFind.h"

#include "common/ClosingSettings.h"
#include "common/DbGrid.h"
#include "common/FormKeys.h"
#include "common/TextHelpers.h"
#include "data/uDm.h"
#include "platform/Cp949.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void closeResult()
{
    // The query is closed only when it is open, so cancelling before any search leaves it
    // untouched.
    if (Dm->QrAnalyze->Active())
        Dm->QrAnalyze->Close();
}

}

QString CleanSearchText(const QString& text)
{
    // The text is trimmed both before and after the apostrophes are removed: " ' Kim" becomes "'
    // Kim", then " Kim", then "Kim".
    return RemoveStr(text.trimmed(), "'").trimmed();
}

void SearchCustomers(int choice, const QString& text)
{
    // choice indexes this array directly, so it must be 0, 1 or 2; the number search (3) is sent
    // to findNumber before this function is reached.
    static const char* const fields[] = {"Tel1", "HandPhone", "Name"};
    db::Query& q = *Dm->QrAnalyze;
    // A text longer than the field is in no row (and too long for a LIKE pattern).
    const bool fits = cp949::byteLength(text) <= Dm->DbGomast->FieldByName(fields[choice]).Size();
    q.SetSQL(QString("SELECT Gono, Name, Tel1, HandPhone, Tel2 FROM \"Gomast.DB\" WHERE %1")
                 .arg(fits ? QString(fields[choice]) + " LIKE :Text" : "0 = 1"));
    if (fits)
        q.ParamByName("Text").SetAsString("%" + text + "%");
    q.Open();
    const struct {
        const char* field;
        const char* caption;
        int width;
    } columns[] = {{"Gono", "고객번호", 8}, {"Name", "성명", 10}, {"Tel1", "자택전화", 15},
                   {"HandPhone", "이동전화", 15}, {"Tel2", "직장전화", 15}};
    // Captions and widths are set on the opened query's fields, so the grid shows Korean column
    // headings.
    for (const auto& c : columns) {
        q.FieldByName(c.field).SetDisplayLabel(c.caption);
        q.FieldByName(c.field).SetDisplayWidth(c.width);
    }
}

TFrmGoFind::TFrmGoFind(QWidget* parent) : FirstShow(parent)
{
    setWindowTitle("고객찾기");
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    Edit1 = new QLineEdit;
    RadioGroup1 = new QComboBox;
    RadioGroup1->addItems({"자택전화", "이동전화", "성명", "고객번호"});
    RadioGroup1->setToolTip("찾는 조건");
    top->addWidget(RadioGroup1);
    top->addWidget(Edit1, 1);
    auto* find = new QPushButton("찾기");
    auto* select = new QPushButton("선택");
    auto* cancel = new QPushButton("취소");
    for (QPushButton* b : {find, select, cancel}) {
        b->setAutoDefault(false);
        top->addWidget(b);
    }
    layout->addLayout(top);
    DBGrid1 = new DbGrid;
    DBGrid1->SetDataSource(Dm->DsAnalyze);
    layout->addWidget(DBGrid1);
    resize(640, 400);
    auto* keys = new FormKeys(this);
    // btnFindClick first writes the cleaned text back to the box; clearing it afterwards leaves
    // the box ready for the next search.
    keys->OnKey(Edit1, Qt::Key_Return, [this] {
        btnFindClick();
        Edit1->clear();
    });
    // Activating a row does the same as the select button.
    connect(DBGrid1, &DbGrid::RowActivated, this, &TFrmGoFind::btnSelectClick);
    keys->OnKey(DBGrid1, Qt::Key_Escape, [this] {
        closeResult();
        reject();
    });
    connect(find, &QPushButton::clicked, this, &TFrmGoFind::btnFindClick);
    connect(select, &QPushButton::clicked, this, &TFrmGoFind::btnSelectClick);
    connect(cancel, &QPushButton::clicked, this, [this] {
        closeResult();
        reject();
    });
    connect(RadioGroup1, &QComboBox::activated, Edit1, [this] { Edit1->setFocus(); });
}

void TFrmGoFind::FirstShown()
{
    int choice = 0;
    // Without a settings file the search starts on home phone (0); a stored index outside the
    // combo's range also falls back to 0.
    if (QFile::exists(PcSettingsFile()))
        choice = IniFile(PcSettingsFile()).ReadInteger("GoFind", "0", 0);
    RadioGroup1->setCurrentIndex(choice >= 0 && choice < RadioGroup1->count() ? choice : 0);
    Edit1->setFocus();
}

void TFrmGoFind::done(int result)
{
    // Runs for every way of closing (select, cancel or the window's close), so the last search
    // kind is kept.
    SaveClosingSettings([this] { IniFile(PcSettingsFile()).WriteInteger("GoFind", "0", RadioGroup1->currentIndex()); });
    QDialog::done(result);
}

void TFrmGoFind::btnFindClick()
{
    const QString text = CleanSearchText(Edit1->text());
    Edit1->setText(text);
    if (text.isEmpty())
        return;
    const int choice = RadioGroup1->currentIndex();
    // Customer number is the only choice not covered by SearchCustomers' field list.
    if (choice == 3) {
        findNumber(text);
        return;
    }
    SearchCustomers(choice, text);
    // Focus moves to the grid only when something was found; an empty result leaves the caret in
    // the edit box.
    if (!Dm->QrAnalyze->IsEmpty())
        DBGrid1->setFocus();
}

void TFrmGoFind::findNumber(const QString& text)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (!ok) {
        Dialogs::Warning("고객번호를 잘못 입력하였습니다.");
        return;
    }
    // The typed number is padded with zeros to the ReadEnd width, clamped to 0..20. With ReadEnd
    // 5, "42" or "042" both look for "00042"; with width 0 the key is "42".
    const int width = std::clamp(Dm->DbSetup->FieldByName("ReadEnd").AsInteger(), 0, 20);
    const QString number = QString::number(n).rightJustified(width, '0');
    Dm->DbGomast->SetIndexName("IGONO");
    // On a match the dialog accepts with Dm->DbGomast on that customer; the result query is not
    // closed on this path.
    if (Dm->DbGomast->FindKey({number}))
        accept();
    else
        Dialogs::Warning("행당고객번호가 없습니다.");
}

void TFrmGoFind::btnSelectClick()
{
    db::Query& q = *Dm->QrAnalyze;
    // Nothing happens without an open, non-empty result.
    if (!q.Active() || q.IsEmpty())
        return;
    Dm->DbGomast->SetIndexName("IGONO");
    // When the row's Gono is no longer found, the dialog stays open.
    if (Dm->DbGomast->FindKey({q.FieldByName("Gono").AsString()})) {
        closeResult();
        accept();
    }
}
