/*
 * Checks how failures turn into Korean messages, how errors escaping an event are shown while the
 * program keeps going, what Enter presses, and how Seam and the Xvfb rerun behave. Log captures
 * Qt's log output so a test can check what was logged but not shown. ShopFile provides a real
 * database whose failing statements yield the DbError that the database layer throws. Throwing is
 * a button whose press throws with no handler, so the error reaches whatever the Application
 * installs above event delivery.
 */
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Seam.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "support/ScriptedDialogs.h"
#include "support/Xvfb.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

namespace {

// Everything Qt logs while it lives.
class Log {
public:
    // The handler is a lambda with no captures, so that it can convert to a QtMessageHandler; that
    // is why the lines live in a static list rather than in the object.
    Log() { previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& t) { lines() << t; }); }
    ~Log()
    {
        // Restoring the previous handler and clearing the shared list keeps one Log's lines out of
        // the next one.
        qInstallMessageHandler(previous_);
        lines().clear();
    }
    QString text() const { return lines().join('\n'); }

private:
    static QStringList& lines()
    {
        static QStringList kept;
        return kept;
    }
    QtMessageHandler previous_;
};

// A real database in a folder of its own, with one table whose key is unique.
class ShopFile {
public:
    ShopFile()
    {
        // The database opens inside the temporary folder, and the row '00001' is there so that a
        // second insert with the same key breaks the primary key.
        database.Open(dir.path());
        database.Exec("CREATE TABLE Gomast (Gono TEXT PRIMARY KEY, Name TEXT)");
        database.Exec("INSERT INTO Gomast VALUES ('00001', '김하나')");
    }
    // The failure of the statement, as the engine layer throws it.
    db::DbError failure(const QString& sql)
    {
        try {
            database.Exec(sql);
        } catch (const db::DbError& e) {
            // The caught error is returned by value, so its engine message and statement go on to
            // ErrorText.
            return e;
        }
        ADD_FAILURE() << "no failure: " << sql.toStdString();
        // The failure is already recorded, and the empty error only gives the function something
        // to return.
        return db::DbError("");
    }
    QTemporaryDir dir;
    db::Database database;
};

bool HasLatin(const QString& text) { return text.contains(QRegularExpression("[A-Za-z]")); }

}

TEST(ErrorText, EachKindOfFailureReadsInKorean)
{
    EXPECT_EQ(Dialogs::ErrorText(db::DbError("키 값이 중복되었습니다.")), "키 값이 중복되었습니다.");
    EXPECT_EQ(Dialogs::ErrorText(std::runtime_error("파일을 쓸 수 없습니다.")), "파일을 쓸 수 없습니다.");
    EXPECT_TRUE(Dialogs::ErrorText(std::bad_alloc()).startsWith("메모리가 부족합니다."));
    const Log log;
    // A standard error with no Korean text of its own is shown as a generic message, while its own
    // text goes to the log.
    EXPECT_EQ(Dialogs::ErrorText(std::out_of_range("vector")), "처리하지 못한 오류가 생겼습니다.");
    EXPECT_EQ(log.text(), "vector");
}

TEST(ErrorText, AnEngineFailureShowsTheShopsWordsAndLogsSqlitesAndTheStatement)
{
    ShopFile shop;
    const struct {
        const char* sql;
        const char* shown;
        const char* logged;
    } cases[] = {
        {"SELECT Nme FROM Gomast", "자료를 읽거나 쓰지 못했습니다.", "no such column: Nme"},
        {"INSERT INTO Gomast VALUES ('00001', '이두리')", "같은 자료가 이미 있거나 받을 수 없는 값이라 저장하지 못했습니다.",
         "UNIQUE constraint failed"},
        {"SELECT 1; DELETE FROM Gomast", "한 번에 하나의 문장만 실행할 수 있습니다.", "DELETE FROM Gomast"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const db::DbError failure = shop.failure(c.sql);
        // The Log starts after the failure has been made, so it holds only what ErrorText logs.
        const Log log;
        EXPECT_EQ(Dialogs::ErrorText(failure), c.shown);
        EXPECT_TRUE(log.text().contains(c.logged)) << log.text().toStdString();
        // Both the engine's message and the statement itself go to the log, while the user sees
        // only the Korean words.
        EXPECT_TRUE(log.text().contains(c.sql)) << log.text().toStdString();
    }
    // A refusal of the layer alone has nothing more to log.
    const Log log;
    EXPECT_EQ(Dialogs::ErrorText(db::DbError("데이터셋이 열려 있지 않습니다.")), "데이터셋이 열려 있지 않습니다.");
    EXPECT_EQ(log.text(), "");
}

TEST(ErrorText, GuardedShowsWhatItsWorkThrowsAndSaysSo)
{
    ScriptedDialogs script;
    // Guarded returns whether the work finished without throwing, and shows the thrown error's
    // text once.
    EXPECT_TRUE(Dialogs::Guarded([] {}));
    EXPECT_FALSE(Dialogs::Guarded([] { throw db::DbError("디스크가 가득 찼습니다."); }));
    EXPECT_EQ(script.texts(), QStringList{"디스크가 가득 찼습니다."});
}

namespace {

// A button whose press runs work that throws, with no handler of its own.
class Throwing : public QPushButton {
public:
    Throwing(const QString& caption, std::function<void()> work) : QPushButton(caption), work_(std::move(work)) {}

protected:
    // Pressing the button throws straight out of the event handler, with no handler between it and
    // Qt's event delivery.
    void mousePressEvent(QMouseEvent*) override { work_(); }

private:
    std::function<void()> work_;
};

}

TEST(Application, AnErrorThatEscapesAnEventIsShownAndTheProgramGoesOn)
{
    // The rest of the test only makes sense when the running application object is the Application
    // type.
    ASSERT_NE(qobject_cast<Application*>(QCoreApplication::instance()), nullptr);
    ScriptedDialogs script;
    Throwing button("저장", [] { throw db::DbError("자료를 저장하지 못했습니다."); });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    // The second click shows that the first error neither ended the program nor left the button
    // dead.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(script.texts(), (QStringList{"자료를 저장하지 못했습니다.", "자료를 저장하지 못했습니다."}));
}

TEST(Application, AnEngineFailureThatEscapesAnEventShowsNoEnglishAndNoStatement)
{
    ShopFile shop;
    ScriptedDialogs script;
    const Log log;
    Throwing button("찾기", [&shop] { shop.database.Exec("SELECT * FROM Gomast WHERE Nme = ?", {"김"}); });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(script.texts().size(), 1);
    // Any Latin letter would mean that SQLite's English or the statement had reached the user.
    EXPECT_FALSE(HasLatin(script.last())) << script.last().toStdString();
    EXPECT_TRUE(log.text().contains("no such column: Nme")) << log.text().toStdString();
    EXPECT_TRUE(log.text().contains("SELECT * FROM Gomast WHERE Nme = ?")) << log.text().toStdString();
}

// Enter on a focused button presses it: in a dialog, whose default button it is not and which
// would press that one instead for a button kept from becoming the default, and in a window that
// is no dialog, where nothing would press it. Elsewhere Enter still reaches the default button; a
// disabled button presses nothing.
TEST(Application, EnterPressesTheFocusedButtonAndNoOther)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* box = new QLineEdit(&dialog);
    auto* find = new QPushButton("검색", &dialog);
    // The search button is kept from becoming the default, so Enter on it would otherwise go to
    // the dialog's default button.
    find->setAutoDefault(false);
    auto* tool = new QToolButton(&dialog);
    tool->setText("열기");
    tool->setFocusPolicy(Qt::TabFocus);
    auto* row = new QDialogButtonBox(&dialog);
    // The AcceptRole button becomes the dialog's default, which Enter in the line edit still
    // reaches.
    QPushButton* apply = row->addButton("적용", QDialogButtonBox::AcceptRole);
    QPushButton* cancel = row->addButton("취소", QDialogButtonBox::RejectRole);
    auto* off = new QPushButton("삭제", &dialog);
    off->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{box, find, tool, off, row})
        layout->addWidget(w);
    QWidget screen;
    // pay sits in a plain widget, where no default-button handling would press it.
    auto* pay = new QPushButton("현금", &screen);
    (new QVBoxLayout(&screen))->addWidget(pay);

    QStringList pressed;
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{find, tool, apply, cancel, pay})
        QObject::connect(b, &QAbstractButton::clicked, [&pressed, b] { pressed << b->text(); });
    const struct {
        QWidget* focus;
        Qt::KeyboardModifiers modifiers;
        QStringList pressed;
    } cases[] = {
        {find, Qt::NoModifier, {"검색"}},   {find, Qt::KeypadModifier, {"검색"}}, {tool, Qt::NoModifier, {"열기"}},
        {cancel, Qt::NoModifier, {"취소"}}, {apply, Qt::NoModifier, {"적용"}},    {box, Qt::NoModifier, {"적용"}},
        {pay, Qt::NoModifier, {"현금"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pressed.join(',').toStdString());
        // The window is shown and made active first, because a widget in an inactive window does
        // not get focus and the ASSERT below would fail.
        QWidget* window = c.focus->window();
        window->show();
        QApplication::setActiveWindow(window);
        c.focus->setFocus();
        ASSERT_TRUE(c.focus->hasFocus());
        pressed.clear();
        // Cases with the keypad modifier send Key_Enter, and all others send Key_Return.
        QTest::keyClick(c.focus, c.modifiers & Qt::KeypadModifier ? Qt::Key_Enter : Qt::Key_Return, c.modifiers);
        EXPECT_EQ(pressed, c.pressed);
    }
    pressed.clear();
    // off has no slot connected, so an empty list shows that nothing answered, the default 적용
    // included.
    QTest::keyClick(off, Qt::Key_Return);
    EXPECT_TRUE(pressed.isEmpty()) << pressed.join(',').toStdString();
}

TEST(SeamTest, AnUnfilledSeamSaysSoAndAFilledOneIsCalled)
{
    ScriptedDialogs script;
    Seam<int(int)> twice{"두 배"};
    EXPECT_FALSE(twice);
    // An unfilled seam returns the value-initialised result, 0 here, and shows the seam's name in
    // its message.
    EXPECT_EQ(twice(4), 0);
    EXPECT_EQ(script.texts(), QStringList{"두 배 기능이 이 프로그램에 설정되어 있지 않습니다."});
    twice = [](int n) { return 2 * n; };
    EXPECT_TRUE(twice);
    EXPECT_EQ(twice(4), 8);
    // Assigning nullptr empties the seam again.
    twice = nullptr;
    EXPECT_FALSE(twice);
}

TEST(XvfbTest, ATestRunsUnderARealXServerOfTheSizeAsked)
{
    // When RerunUnderXvfb returns true this run goes no further; the checks below run only where
    // it returns false.
    if (RerunUnderXvfb({1024, 768}))
        return;
    EXPECT_EQ(QGuiApplication::platformName(), "xcb");
    EXPECT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1024, 768));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QPushButton("확인"));
    window.show();
    // The window is checked only once the X server has exposed it, so that it was really mapped.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.isVisible());
}
