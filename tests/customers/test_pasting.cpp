#include "CustomerFixture.h"

#include "customers/uGoInput.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

const QString Refusal = "저장할 수 없는 글자는 넣을 수 없습니다.\r넣지 않은 글자: ";

// Texts pasted from phones, messengers and other programs, and what a box of one line holds of them:
// the text it keeps, or (`named` set) a refusal naming the characters that code page 949 lacks.
struct Paste {
    const char* what;
    QString field;  // the box of the customer form it is pasted into
    QString text;
    QString held;
    QString named;
};

const Paste Pastes[] = {
    {"emoji", "Name", "김민💕", {}, "'💕'"},
    {"rare hanja", "Name", "김丶", {}, "'丶'"},
    {"accent", "Name", "Renée", {}, "'é'"},
    {"decomposed Hangul", "Name", QString("김민지").normalized(QString::NormalizationForm_D), {},
     "'\u1100' '\u1175' '\u11B7' '\u1106' '\u11AB' '\u110C'"},
    {"zero-width joiner", "Name", "김\u200D민지", {}, "U+200D"},
    {"no-break space", "Name", "김\u00A0민지", {}, "U+00A0"},
    {"dashes", "Tel1", "010–1234—5678", {}, "'–' '—'"},
    {"half-width forms", "Name", "ｷﾑ ﾐﾝｼﾞ", {}, "'ｷ' 'ﾑ' 'ﾐ' 'ﾝ' 'ｼ' 'ﾞ'"},
    {"over the width", "Name", "김수한무거북이와두루미삼천갑자", "김수한무거북이와두루", {}},
    {"tab", "Name", "김민지\t0101", "김민지 0101", {}},
    {"line feed", "Juso11", "강남구\n역삼동", "강남구 역삼동", {}},
    {"CR LF", "Name", "박보람\r\n010-1234-5678", "박보람 010-1234-5678", {}},
    {"CR LF at the end", "Juso11", "강남구\r\n역삼동\r\n", "강남구 역삼동 ", {}},
    {"a tab over the width", "Name", "김민지\t박보람\t이두리\t", "김민지 박보람 이두리", {}},
};

// The customer screen on one customer, with every message box scripted.
class PastingTest : public CustomerTest {
protected:
    void SetUp() override
    {
        CustomerTest::SetUp();
        addCustomer("00001", "김하나", {{"Tel1", "02-555-1234"}, {"Juso11", "역삼로 1"}, {"Memo", "첫 방문"}});
        openScreen();
    }

    QString stored(const QString& gono, const QString& field)
    {
        return value(QString("SELECT %1 FROM Gomast WHERE Gono = '%2'").arg(field, gono)).toString();
    }
};

// Pasted into a box of 고객 정보 by the clipboard, entered into its memo by Ctrl+V, the input method and a
// composed key, and saved with 저장: the box keeps a tab or line break as a blank, cut to the field's
// width, and the memo keeps its lines; both refuse what code page 949 lacks, name it, and keep what
// they held.
TEST_F(PastingTest, TheCustomerFormsBoxesTakeAPasteAsTheCodePageHoldsIt)
{
    for (const Paste& p : Pastes) {
        SCOPED_TRACE(p.what);
        const QString field = stored("00001", p.field), memo = stored("00001", "Memo");
        dialogs.clear();
        onModal<TFrmGoInput>([&p](TFrmGoInput* form) {
            QLineEdit* box = form->box(p.field);
            box->setFocus();
            box->selectAll();
            QApplication::clipboard()->setText(p.text);
            box->paste();
            form->PageControl1->setCurrentIndex(form->PageControl1->count() - 1);
            auto* memoBox = qobject_cast<QPlainTextEdit*>(form->Editor("Memo"));
            memoBox->setFocus();
            memoBox->moveCursor(QTextCursor::End);
            QTest::keyClick(memoBox, Qt::Key_V, Qt::ControlModifier);
            QInputMethodEvent commit;
            commit.setCommitString(p.text);
            QApplication::sendEvent(memoBox, &commit);
            QKeyEvent composed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, p.text);
            QApplication::sendEvent(memoBox, &composed);
            QApplication::processEvents();
            form->BtnApply()->click();
        });
        screen->btnEdit->click();
        const bool refused = !p.named.isEmpty();
        EXPECT_EQ(stored("00001", p.field), refused ? field : p.held);
        EXPECT_EQ(stored("00001", "Memo"), refused ? memo : memo + QString(p.text).replace("\r\n", "\n").repeated(3));
        EXPECT_EQ(dialogs.texts(), refused ? QStringList(4, Refusal + p.named) : QStringList());
    }
}

// 신규 asks for the name as the 성명 box takes it: a name it would hold otherwise is shown again as it
// would be held, one it refuses is refused before anything is written (the prompt then shows what it
// held before), and no message is left to show later.
TEST_F(PastingTest, TheNamePromptOfNewTakesWhatTheNameBoxTakes)
{
    // 신규 on the screen: the number of customer forms saved.
    const auto add = [this] {
        int saved = 0;
        QTimer* poll = OnModal<TFrmGoInput>([&saved](TFrmGoInput* form) {
            ++saved;
            form->BtnApply()->click();
        });
        screen->btnInsert->click();
        if (!saved)
            delete poll;
        return saved;
    };
    const QString prompt = "신규고객등록: 성명을 입력하세요";
    for (const Paste& p : Pastes) {
        if (p.field != "Name")
            continue;
        SCOPED_TRACE(p.what);
        dialogs.clear();
        const int customers = count("Gomast");
        dialogs.type(p.text);
        const bool refused = !p.named.isEmpty();
        if (refused) {
            dialogs.type(QString());  // the prompt again, cancelled
            EXPECT_EQ(add(), 0);
            EXPECT_EQ(dialogs.texts(), QStringList({prompt, Refusal + p.named, prompt}));
            ASSERT_EQ(dialogs.shown().size(), 3);
            EXPECT_EQ(dialogs.shown()[2].held, "");
            EXPECT_EQ(count("Gomast"), customers);
            continue;
        }
        dialogs.type(p.held);  // 확인 on the name as shown again
        EXPECT_EQ(add(), 1);
        EXPECT_EQ(dialogs.texts(), QStringList({prompt, prompt}));
        ASSERT_EQ(dialogs.shown().size(), 2);
        EXPECT_EQ(dialogs.shown()[1].held, p.held);
        EXPECT_EQ(count("Gomast"), customers + 1);
        EXPECT_EQ(value("SELECT Name FROM Gomast ORDER BY No DESC LIMIT 1").toString(), p.held);
    }
    // A plain name after them all: asked once, nothing else shown.
    dialogs.clear();
    dialogs.type("박보람");
    EXPECT_EQ(add(), 1);
    EXPECT_EQ(dialogs.texts(), QStringList{prompt});
    EXPECT_EQ(value("SELECT Name FROM Gomast ORDER BY No DESC LIMIT 1").toString(), "박보람");
}

}
