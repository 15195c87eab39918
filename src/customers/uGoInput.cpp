#include "customers/uGoInput.h"

#include "common/CheckDigits.h"
#include "common/DbEdit.h"
#include "common/SolarLunar.h"
#include "customers/uBirthDayCalcu.h"
#include "customers/uGonoEdit.h"
#include "customers/uPostFind.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/InputMode.h"
#include "platform/SystemClock.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

db::Table& row() { return *Dm->DbGomast; }

const QStringList DateFields = {"FirstDate", "LastDate", "ybirthDay", "yMarryday"};

QLineEdit* dateBox()
{
    auto* e = new QLineEdit;
    e->setInputMask("9999-99-99");
    return e;
}

// A date box's text for the row: empty when no digit was typed.
QString dateText(const QLineEdit* e)
{
    return e->text() == "--" ? QString() : e->text();
}

}

TFrmGoInput::TFrmGoInput(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("고객 정보");
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton("저장(F9)");
    auto* cancel = new QPushButton("취소(Esc)");
    save->setAutoDefault(false);
    cancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &TFrmGoInput::BitBtn1Click);
    connect(cancel, &QPushButton::clicked, this, &TFrmGoInput::BitBtn2Click);

    PageControl1 = new QTabWidget;
    layout->addWidget(PageControl1);
    auto page = [this](const QString& title) {
        auto* w = new QWidget;
        new QFormLayout(w);
        PageControl1->addTab(w, title);
        return w;
    };

    QWidget* p1 = page("신상정보");
    auto* gonoRow = new QWidget;
    auto* gonoLayout = new QHBoxLayout(gonoRow);
    gonoLayout->setContentsMargins(0, 0, 0, 0);
    auto* gono = new DbEdit(row(), "Gono");
    auto* change = new QPushButton("변경");
    change->setFocusPolicy(Qt::ClickFocus);
    change->setAutoDefault(false);
    gonoLayout->addWidget(gono);
    gonoLayout->addWidget(change);
    addField(p1, "고객번호", "Gono", gono, gonoRow);
    connect(change, &QPushButton::clicked, this, &TFrmGoInput::BitBtn3Click);
    addEdit(p1, "성   명", "Name");
    addEdit(p1, "", "NameEng");
    addEdit(p1, "전화번호", "Tel1");
    addEdit(p1, "이동전화", "Handphone");
    QLineEdit* juno = addEdit(p1, "주민번호", "Juno");
    addCombo(p1, "성  별", "Sex", {"남", "여"});
    DateBirth = dateBox();
    static_cast<QFormLayout*>(p1->layout())->addRow("생   일", DateBirth);
    DateBirth->installEventFilter(this);
    connect(DateBirth, &QLineEdit::editingFinished, this, [this] { checkDate(DateBirth, "BirthDay"); });
    QComboBox* bEm = addCombo(p1, "양  음", "bEm", {"양", "음"});
    addEdit(p1, "올해생일", "ybirthDay", false);
    addEdit(p1, "나  이", "Nai");
    DateMarry = dateBox();
    static_cast<QFormLayout*>(p1->layout())->addRow("기념일", DateMarry);
    DateMarry->installEventFilter(this);
    connect(DateMarry, &QLineEdit::editingFinished, this, [this] { checkDate(DateMarry, "MarryDay"); });
    QComboBox* mEm = addCombo(p1, "양  음", "mEm", {"양", "음"});
    addEdit(p1, "올해기념", "yMarryday", false);
    QLineEdit* post1 = addEdit(p1, "우편번호", "Post1", false);
    post1->setPlaceholderText("<-- 읍면동을 입력하고 엔터하세요.");
    addEdit(p1, "자택주소", "Juso11", false);
    addEdit(p1, "", "Juso12");
    SetAlphanumericInput(addEdit(p1, "이메일", "Email"));
    addCombo(p1, "발송처", "Dmto", {"자택", "직장"});
    addCombo(p1, "발송여부", "Dmyn", {"발송함", "발송안함"});

    QWidget* p2 = page("직장정보");
    addEdit(p2, "직  업", "Jikup");
    addEdit(p2, "직  장", "Company");
    addEdit(p2, "부  서", "Buseo");
    addEdit(p2, "직  위", "Jikwi");
    addEdit(p2, "전  화", "Tel2");
    addEdit(p2, "팩  스", "Fax");
    QLineEdit* post2 = addEdit(p2, "우편번호", "Post2", false);
    post2->setPlaceholderText("<-- 읍면동을 입력하고 엔터하세요.");
    addEdit(p2, "주  소", "Juso21", false);
    addEdit(p2, "", "Juso22");

    QWidget* p3 = page("거래정보");
    addEdit(p3, "총매출액", "Outpay");
    addEdit(p3, "방문횟수", "Incount");
    addEdit(p3, "적립금액", "BonusJanPay");
    addEdit(p3, "미수금액", "MiPay");
    addEdit(p3, "등록일", "FirstDate");
    addEdit(p3, "최종방문", "LastDate");
    addEdit(p3, "발급횟수", "IssueCnt");

    QWidget* p4 = page("기타");
    auto* staff = new QComboBox;
    for (Dm->DbDamdang->First(); !Dm->DbDamdang->Eof(); Dm->DbDamdang->Next())
        staff->addItem(Dm->DbDamdang->FieldByName("Name").AsString());
    addField(p4, "담 당 자", "Damdang", staff);
    connect(staff, &QComboBox::activated, this, [this, staff] { setField("Damdang", staff->currentText()); });
    addEdit(p4, "방문동기", "VisitMotive");
    addEdit(p4, "취  미", "Chuimi");
    memo_ = new QPlainTextEdit;
    addField(p4, "메  모", "Memo", memo_);
    connect(memo_, &QPlainTextEdit::textChanged, this, [this] {
        if (memo_->hasFocus())
            row().FieldByName("Memo").SetAsString(memo_->toPlainText());
    });

    connect(juno, &QLineEdit::textEdited, this, [juno](const QString& text) {
        if (text.size() == 6) {
            juno->setText(text + "-");
            juno->setModified(true);  // still the user's typing
        }
        juno->end(false);
    });
    connect(juno, &QLineEdit::editingFinished, this, &TFrmGoInput::juminExit);
    connect(bEm, &QComboBox::activated, this, [this] { thisYear(true); });
    connect(mEm, &QComboBox::activated, this, [this] { thisYear(false); });
    post1->setProperty("postLookup", QStringList{"Post1", "Juso11", "Juso12"});
    post2->setProperty("postLookup", QStringList{"Post2", "Juso21", "Juso22"});
}

QWidget* TFrmGoInput::addField(QWidget* page, const QString& caption, const QString& field, QWidget* editor,
                               QWidget* shown)
{
    static_cast<QFormLayout*>(page->layout())->addRow(caption, shown ? shown : editor);
    editors_.insert(field, editor);
    editor->installEventFilter(this);
    return editor;
}

QLineEdit* TFrmGoInput::addEdit(QWidget* page, const QString& caption, const QString& field, bool tabStop)
{
    auto* e = new DbEdit(row(), field, DateFields.contains(field) ? DbEdit::Date : DbEdit::Plain);
    if (!tabStop)
        e->setFocusPolicy(Qt::ClickFocus);
    addField(page, caption, field, e);
    return e;
}

QComboBox* TFrmGoInput::addCombo(QWidget* page, const QString& caption, const QString& field, const QStringList& items)
{
    auto* c = new QComboBox;
    c->addItems(items);
    addField(page, caption, field, c);
    fixedCombos_ << c;
    connect(c, &QComboBox::activated, this, [this, c, field] { setField(field, c->currentText()); });
    return c;
}

QLineEdit* TFrmGoInput::box(const QString& field) const
{
    return qobject_cast<QLineEdit*>(editors_.value(field));
}

QComboBox* TFrmGoInput::combo(const QString& field) const
{
    return qobject_cast<QComboBox*>(editors_.value(field));
}

void TFrmGoInput::loadFields()
{
    for (auto it = editors_.begin(); it != editors_.end(); ++it)
        showField(it.key());
}

void TFrmGoInput::showField(const QString& field)
{
    QWidget* editor = editors_.value(field);
    const QString text = row().FieldByName(field).AsString();
    if (auto* e = qobject_cast<DbEdit*>(editor)) {
        e->Load();
    } else if (auto* c = qobject_cast<QComboBox*>(editor)) {
        // A staff member who is no longer in the list still shows.
        if (!text.isEmpty() && c->findText(text) < 0)
            c->addItem(text);
        c->setCurrentIndex(c->findText(text));
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(editor)) {
        m->setPlainText(text);
    }
}

void TFrmGoInput::setField(const QString& field, const QString& value)
{
    row().FieldByName(field).SetAsString(value);
    showField(field);
}

bool TFrmGoInput::checkDate(QLineEdit* box, const QString& field)
{
    const QString error = DateTextError(dateText(box));
    if (error.isEmpty())
        return true;
    box->setText(row().FieldByName(field).AsString());
    Dialogs::Error(error);
    box->setFocus();
    return false;
}

void TFrmGoInput::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (started_)
        return;
    started_ = true;
    loadFields();
    DateBirth->setText(row().FieldByName("BirthDay").AsString());
    DateMarry->setText(row().FieldByName("MarryDay").AsString());
    PageControl1->setCurrentIndex(0);
    box("Name")->setFocus();
}

void TFrmGoInput::BitBtn1Click()
{
    for (QWidget* editor : std::as_const(editors_))
        if (auto* e = qobject_cast<DbEdit*>(editor); e && !e->UpdateRecord())
            return;
    if (!checkDate(DateBirth, "BirthDay") || !checkDate(DateMarry, "MarryDay"))
        return;
    const bool posted = Dialogs::Guarded([this] {
        row().FieldByName("BirthDay").SetAsString(dateText(DateBirth));
        row().FieldByName("MarryDay").SetAsString(dateText(DateMarry));
        row().Post();
    });
    if (posted)
        accept();
}

void TFrmGoInput::BitBtn2Click()
{
    reject();
}

void TFrmGoInput::reject()
{
    // Also the window's close button: the row never stays half-edited on the shared table.
    if (row().State() == db::DataSetState::Edit || row().State() == db::DataSetState::Insert)
        row().Cancel();
    QDialog::reject();
}

void TFrmGoInput::BitBtn3Click()
{
    TFrmGonoEdit form(this);
    form.exec();
    loadFields();
}

void TFrmGoInput::juminExit()
{
    QLineEdit* juno = box("Juno");
    if (juno->text().isEmpty())
        return;
    QString birth, sex;
    if (!CheckResidentNo(juno->text(), birth, sex))
        return;
    setField("Sex", sex);
    DateBirth->setText(birth);
    combo("bEm")->setFocus();
}

void TFrmGoInput::thisYear(bool birthday)
{
    const QLineEdit* date = birthday ? DateBirth : DateMarry;
    const QString text = dateText(date);
    if (text.isEmpty())
        return;
    const int year = Clock().now().date().year();
    TSolarLunar calendar;
    const auto result = ThisYearDate(calendar, text, combo(birthday ? "bEm" : "mEm")->currentText(), year);
    if (!result)
        return;
    setField(birthday ? "ybirthDay" : "yMarryday", *result);
    if (birthday)
        setField("Nai", QString::number(KoreanAge(text, year)));
}

void TFrmGoInput::postLookup(const QString& post, const QString& juso1, const QString& juso2)
{
    const QString text = box(post)->text();
    if (text.isEmpty() || text.at(0).isDigit()) {
        focusNextChild();
        return;
    }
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
    if (list.exec() == QDialog::Accepted) {
        QStringList parts;
        for (const char* f : {"sido", "gugun", "dong", "ri", "iland"})
            parts << q.FieldByName(f).AsString();
        setField(juso1, parts.join(' '));
        setField(juso2, q.FieldByName("abulk").AsString());
        setField(post, q.FieldByName("zipcode").AsString());
        box(juso2)->setFocus();
        box(juso2)->end(false);
    }
    q.Close();
}

bool TFrmGoInput::handleKey(QWidget* w, int key)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    auto* edit = qobject_cast<QLineEdit*>(w);
    const QStringList lookup = w->property("postLookup").toStringList();
    if (enter && edit && !lookup.isEmpty()) {
        postLookup(lookup[0], lookup[1], lookup[2]);
        return true;
    }
    if (enter && w != memo_) {
        focusNextChild();
        return true;
    }
    const bool fixedKeys = edit || fixedCombos_.contains(w);
    if (fixedKeys && key == Qt::Key_F9) {
        BitBtn1Click();
        return true;
    }
    if (fixedKeys && key == Qt::Key_Escape) {
        BitBtn2Click();
        return true;
    }
    if (edit && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        key == Qt::Key_Up ? focusPreviousChild() : focusNextChild();
        return true;
    }
    return false;
}

bool TFrmGoInput::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && event->type() == QEvent::KeyPress && handleKey(w, static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}
