#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Seam.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "support/ScriptedDialogs.h"
#include "support/Xvfb.h"

#include <QGuiApplication>
#include <QPushButton>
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
    Log() { previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& t) { lines() << t; }); }
    ~Log()
    {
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
            return e;
        }
        ADD_FAILURE() << "no failure: " << sql.toStdString();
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
        const Log log;
        EXPECT_EQ(Dialogs::ErrorText(failure), c.shown);
        EXPECT_TRUE(log.text().contains(c.logged)) << log.text().toStdString();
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
    void mousePressEvent(QMouseEvent*) override { work_(); }

private:
    std::function<void()> work_;
};

}

TEST(Application, AnErrorThatEscapesAnEventIsShownAndTheProgramGoesOn)
{
    ASSERT_NE(qobject_cast<Application*>(QCoreApplication::instance()), nullptr);
    ScriptedDialogs script;
    Throwing button("저장", [] { throw db::DbError("자료를 저장하지 못했습니다."); });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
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
    EXPECT_FALSE(HasLatin(script.last())) << script.last().toStdString();
    EXPECT_TRUE(log.text().contains("no such column: Nme")) << log.text().toStdString();
    EXPECT_TRUE(log.text().contains("SELECT * FROM Gomast WHERE Nme = ?")) << log.text().toStdString();
}

TEST(SeamTest, AnUnfilledSeamSaysSoAndAFilledOneIsCalled)
{
    ScriptedDialogs script;
    Seam<int(int)> twice{"두 배"};
    EXPECT_FALSE(twice);
    EXPECT_EQ(twice(4), 0);
    EXPECT_EQ(script.texts(), QStringList{"두 배 기능이 이 프로그램에 설정되어 있지 않습니다."});
    twice = [](int n) { return 2 * n; };
    EXPECT_TRUE(twice);
    EXPECT_EQ(twice(4), 8);
    twice = nullptr;
    EXPECT_FALSE(twice);
}

TEST(XvfbTest, ATestRunsUnderARealXServerOfTheSizeAsked)
{
    if (RerunUnderXvfb({1024, 768}))
        return;
    EXPECT_EQ(QGuiApplication::platformName(), "xcb");
    EXPECT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1024, 768));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QPushButton("확인"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.isVisible());
}
