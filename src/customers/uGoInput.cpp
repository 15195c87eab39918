/*
 * Builds the customer form over the current Dm->DbGomast row on four tabs, using
 * PostingRecordDialog's Add helpers. It then adds what the generic editors lack: the resident
 * number fills sex and birthday, and this year's birthday, anniversary and age follow the
 * solar/lunar choice. A town name typed in a post-code box is looked up through TFrmPostFind and
 * fills the address. The number change posts the row first and reloads it afterwards. F9 saves and
 * Esc cancels from line edits and from the fixed choice boxes.
 */
#include "customers/uGoInput.h"

#include "common/CheckDigits.h"
#include "common/DateBox.h"
#include "common/FormKeys.h"
#include "common/SolarLunar.h"
#include "customers/uBirthDayCalcu.h"
#include "customers/uGonoEdit.h"
#include "customers/uPostFind.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/InputMode.h"
#include "platform/SystemClock.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

TFrmGoInput::TFrmGoInput(QWidget* parent) : PostingRecordDialog(*Dm->DbGomast, "고객 정보", parent)
{
    AddButtons("저장(F9)", "취소(Esc)");

    AddPage("신상정보");
    auto* change = new QPushButton("변경", this);
    change->setFocusPolicy(Qt::ClickFocus);
    connect(change, &QPushButton::clicked, this, &TFrmGoInput::BitBtn3Click);
    // The change button sits beside the number and takes no Tab focus, so walking through the
    // fields skips it.
    AddEdit("고객번호", "Gono", Flag::Arrows, change);
    AddEdit("성   명", "Name", Flag::Arrows);
    AddEdit("", "NameEng", Flag::Arrows);
    AddEdit("전화번호", "Tel1", Flag::Arrows);
    AddEdit("이동전화", "Handphone", Flag::Arrows);
    QLineEdit* juno = AddEdit("주민번호", "Juno", Flag::Arrows);
    // addFixed records each combo so that F9 and Esc work on it; the staff box, made with
    // AddChoiceBox directly, is not in that list.
    addFixed("성  별", "Sex", {"남", "여"});
    DateBirth = AddDate("생   일", "BirthDay");
    QComboBox* bEm = addFixed("양  음", "bEm", {"양", "음"});
    // This year's birthday is set by thisYear, so Tab passes over it.
    AddDate("올해생일", "ybirthDay")->setFocusPolicy(Qt::ClickFocus);
    AddEdit("나  이", "Nai", Flag::Arrows);
    DateMarry = AddDate("기념일", "MarryDay");
    QComboBox* mEm = addFixed("양  음", "mEm", {"양", "음"});
    AddDate("올해기념", "yMarryday")->setFocusPolicy(Qt::ClickFocus);
    QLineEdit* post1 = AddEdit("우편번호", "Post1", Flag::Arrows);
    AddEdit("자택주소", "Juso11", Flag::Arrows);
    AddEdit("", "Juso12", Flag::Arrows);
    SetAlphanumericInput(AddEdit("이메일", "Email", Flag::Arrows));
    addFixed("발송처", "Dmto", {"자택", "직장"});
    addFixed("발송여부", "Dmyn", {"발송함", "발송안함"});

    AddPage("직장정보");
    AddEdit("직  업", "Jikup", Flag::Arrows);
    AddEdit("직  장", "Company", Flag::Arrows);
    AddEdit("부  서", "Buseo", Flag::Arrows);
    AddEdit("직  위", "Jikwi", Flag::Arrows);
    AddEdit("전  화", "Tel2", Flag::Arrows);
    AddEdit("팩  스", "Fax", Flag::Arrows);
    QLineEdit* post2 = AddEdit("우편번호", "Post2", Flag::Arrows);
    AddEdit("주  소", "Juso21", Flag::Arrows);
    AddEdit("", "Juso22", Flag::Arrows);

    AddPage("거래정보");
    for (const auto& [caption, field] : {std::pair{"총매출액", "Outpay"}, std::pair{"방문횟수", "Incount"},
                                         std::pair{"적립금액", "BonusJanPay"}, std::pair{"미수금액", "MiPay"}})
        AddEdit(caption, field, Flag::Arrows);
    AddDate("등록일", "FirstDate");
    AddDate("최종방문", "LastDate");
    AddEdit("발급횟수", "IssueCnt", Flag::Arrows);

    AddPage("기타");
    QStringList staff;
    // The staff names are read once, at construction; the loop leaves Dm->DbDamdang at its end.
    for (Dm->DbDamdang->First(); !Dm->DbDamdang->Eof(); Dm->DbDamdang->Next())
        staff << Dm->DbDamdang->FieldByName("Name").AsString();
    AddChoiceBox("담 당 자", "Damdang", staff, false, {});
    AddEdit("방문동기", "VisitMotive", Flag::Arrows);
    AddEdit("취  미", "Chuimi", Flag::Arrows);
    AddMemo("메  모", "Memo");
    PageControl1 = Pages();

    // Reached by the mouse or by the post-code look-up only.
    for (const char* field : {"Post1", "Juso11", "Post2", "Juso21"})
        box(field)->setFocusPolicy(Qt::ClickFocus);
    for (QLineEdit* post : {post1, post2})
        post->setPlaceholderText("<-- 읍면동을 입력하고 엔터하세요.");
    Keys()->OnKey(post1, Qt::Key_Return, [this] { postLookup("Post1", "Juso11", "Juso12"); });
    Keys()->OnKey(post2, Qt::Key_Return, [this] { postLookup("Post2", "Juso21", "Juso22"); });

    // Once six characters are typed a hyphen is appended, so "900101" becomes "900101-";
    // end(false) then puts the caret at the end.
    connect(juno, &QLineEdit::textEdited, this, [juno](const QString& text) {
        if (text.size() == 6) {
            juno->setText(text + "-");
            // setText clears the modified flag, so it is set again here.
            juno->setModified(true);  // still the user's typing
        }
        juno->end(false);
    });
    connect(juno, &QLineEdit::editingFinished, this, &TFrmGoInput::juminExit);
    // activated fires only on a user's choice, so loading the row does not recompute the date;
    // switching 양/음 does.
    connect(bEm, &QComboBox::activated, this, [this] { thisYear(true); });
    connect(mEm, &QComboBox::activated, this, [this] { thisYear(false); });
}

QComboBox* TFrmGoInput::addFixed(const QString& caption, const QString& field, const QStringList& items)
{
    QComboBox* c = AddChoiceBox(caption, field, items, false, {});
    fixedCombos_ << c;
    return c;
}

QLineEdit* TFrmGoInput::box(const QString& field) const
{
    return qobject_cast<QLineEdit*>(Editor(field));
}

QComboBox* TFrmGoInput::combo(const QString& field) const
{
    return qobject_cast<QComboBox*>(Editor(field));
}

void TFrmGoInput::FirstShown()
{
    // After the base's first-show work, the form opens on the first tab with focus on the name
    // rather than the number.
    PostingRecordDialog::FirstShown();
    PageControl1->setCurrentIndex(0);
    box("Name")->setFocus();
}

void TFrmGoInput::BitBtn3Click()
{
    // The number change posts the row as it stands: with everything typed so far.
    if (!Store())
        return;
    TFrmGonoEdit form(this);
    form.exec();
    Reload();
}

void TFrmGoInput::juminExit()
{
    QLineEdit* juno = box("Juno");
    // An empty box, or a number CheckResidentNo rejects, leaves sex and birthday as they were.
    if (juno->text().isEmpty())
        return;
    QString birth, sex;
    if (!CheckResidentNo(juno->text(), birth, sex))
        return;
    SetField("Sex", sex);
    // The birthday goes into the date box, not through SetField. Focus then moves to the 양/음
    // choice, where a choice recomputes this year's date.
    DateBirth->setText(birth);
    combo("bEm")->setFocus();
}

void TFrmGoInput::thisYear(bool birthday)
{
    const QString text = (birthday ? DateBirth : DateMarry)->TextWithoutBlanks();
    if (text.isEmpty())
        return;
    const int year = Clock().Now().date().year();
    TSolarLunar calendar;
    // The date is converted for the current year according to the 양/음 text; no result leaves the
    // this-year field unchanged.
    const auto result = ThisYearDate(calendar, text, combo(birthday ? "bEm" : "mEm")->currentText(), year);
    if (!result)
        return;
    SetField(birthday ? "ybirthDay" : "yMarryday", *result);
    // The age is updated only for the birthday, from the birth date and the current year.
    if (birthday)
        SetField("Nai", KoreanAge(text, year));
}

void TFrmGoInput::postLookup(const QString& post, const QString& juso1, const QString& juso2)
{
    const QString text = box(post)->text();
    // An empty box, or one starting with a digit, is taken as a post code already in place, so
    // Enter only moves on. Other text is a town name: "역삼" searches dong LIKE '%역삼%'.
    if (text.isEmpty() || text.at(0).isDigit()) {
        focusNextChild();
        return;
    }
    // The look-up shares Dm->QrAnalyze with the customer search form.
    db::Query& q = *Dm->QrAnalyze;
    q.SetSQL("SELECT * FROM \"Zipcode.db\" WHERE dong LIKE :Dong");
    q.ParamByName("Dong").SetAsString("%" + text + "%");
    q.Open();
    if (q.IsEmpty()) {
        q.Close();
        Dialogs::ShowMessage("자료가 없습니다.");
        return;
    }
    TFrmPostFind list(this);
    // After acceptance, the query's current row is read, so the address comes from whichever row
    // the list left current.
    if (list.exec() == QDialog::Accepted) {
        QStringList parts;
        // The first address line joins sido, gugun, dong, ri and iland with single spaces; the
        // building part goes to the second line.
        for (const char* f : {"sido", "gugun", "dong", "ri", "iland"})
            parts << q.FieldByName(f).AsString();
        SetField(juso1, parts.join(' '));
        SetField(juso2, q.FieldByName("abulk").AsString());
        SetField(post, q.FieldByName("zipcode").AsString());
        box(juso2)->setFocus();
        box(juso2)->end(false);
    }
    // The query is closed whether or not a row was chosen.
    q.Close();
}

bool TFrmGoInput::handleKey(QWidget* w, int key)
{
    // Only line edits and the addFixed combos get F9 and Esc here; any other widget passes to the
    // base filter unchanged.
    const bool fixedKeys = qobject_cast<QLineEdit*>(w) || fixedCombos_.contains(w);
    if (fixedKeys && key == Qt::Key_F9) {
        BitBtn1Click();
        return true;
    }
    if (fixedKeys && key == Qt::Key_Escape) {
        BitBtn2Click();
        return true;
    }
    return false;
}

bool TFrmGoInput::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    // Returning true consumes the key, so the editor never sees it.
    if (w && event->type() == QEvent::KeyPress && handleKey(w, static_cast<QKeyEvent*>(event)->key()))
        return true;
    return PostingRecordDialog::eventFilter(watched, event);
}
