// The built program, run from a temporary program folder of its own.
#include "common/Password.h"
#include "data/TableSet.h"
#include "platform/IniFile.h"
#include "platform/SingleInstance.h"
#include "platform/db/Database.h"
#include "support/Xvfb.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

class Program : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QTemporaryDir runtime; // the single-instance lock lives here, apart from any other run
    QTemporaryDir configDir;

    QString exe() const { return folder.filePath("velona"); }
    QString config() const { return configDir.filePath("engine.ini"); }

    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(VELONA_EXE, exe()));
        // The update question of a first start was answered on this PC before.
        IniFile(folder.filePath("Velona.ini")).WriteInteger("UPDATE", "AUTO", 0);
        previousRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", previousRuntime_); }

    // Starts the program, on the X server when the test runs under one. `runtimeDir` stands for the
    // session: another one lets a second program past the single-instance lock.
    void start(QProcess& process, const QString& runtimeDir = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VELONA_ENGINE_CONFIG", config());
        env.insert("XDG_RUNTIME_DIR", runtimeDir.isEmpty() ? runtime.path() : runtimeDir);
        env.insert("QT_QPA_PLATFORM", QGuiApplication::platformName());
        // Nothing answers there: the login's clock setting stays off the network.
        env.insert("VELONA_TIME_SERVER", "127.0.0.1");
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(folder.path());
        process.start(exe(), {});
        process.waitForStarted(10000);
    }

    // Runs the program to its end; its exit code, or -1 when it did not end.
    int run()
    {
        QProcess process;
        start(process);
        return finish(process, 60000);
    }

    static int finish(QProcess& process, int ms)
    {
        if (!process.waitForFinished(ms)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // Runs the program until the data store is set up and the login waits; true when it got there.
    bool waitForLogin(QProcess& process)
    {
        const QString ini = folder.filePath("Velona.ini");
        bool ready = false;
        for (int i = 0; i < 600 && !ready && process.state() != QProcess::NotRunning; ++i) {
            process.waitForFinished(100);
            ready = QFile::exists(folder.filePath("Data/Beauty.sqlite")) && IniFile(ini).ReadInteger("VerInfo", "Ver", 0) == 52;
        }
        // The login is modal and nobody answers it here: give it time to show.
        return ready && !process.waitForFinished(1500);
    }
    bool runToLogin()
    {
        QProcess process;
        start(process);
        const bool ready = waitForLogin(process);
        process.kill();
        process.waitForFinished();
        return ready;
    }

    // A data folder whose program users are given, before the first start.
    void prepareUsers(const QList<QStringList>& users)
    {
        ASSERT_TRUE(QDir(folder.path()).mkpath("Data"));
        db::Database database;
        database.Open(folder.filePath("Data"));
        for (const db::TableDef& def : TableSet())
            database.CreateTable(def);
        for (const QStringList& u : users)
            database.Exec("INSERT INTO UserList (dName, Passwd, Level) VALUES (?, ?, ?)",
                          {u[0], EncodePassword(u[1], PasswordKey), u[2]});
    }

private:
    QByteArray previousRuntime_;
};

// --- driving the program on the test's X server, as a user would, with xdotool -----------------------

QString Xdotool(const QStringList& args)
{
    QProcess p;
    p.start("xdotool", args);
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

struct Window {
    QString id;
    QSize size;
};

QList<Window> VisibleWindows(const QProcess& process)
{
    QList<Window> windows;
    const QString ids = Xdotool({"search", "--onlyvisible", "--pid", QString::number(process.processId())});
    for (const QString& id : ids.split('\n', Qt::SkipEmptyParts)) {
        Window w{id, {}};
        for (const QString& line : Xdotool({"getwindowgeometry", "--shell", id}).split('\n')) {
            if (line.startsWith("WIDTH="))
                w.size.setWidth(line.mid(6).toInt());
            if (line.startsWith("HEIGHT="))
                w.size.setHeight(line.mid(7).toInt());
        }
        windows << w;
    }
    return windows;
}

// The program's first visible window that `wanted` accepts, once it has shown (up to 30 seconds).
std::optional<Window> WaitForWindow(QProcess& process, const std::function<bool(const Window&)>& wanted)
{
    for (int i = 0; i < 300 && process.state() == QProcess::Running; ++i) {
        for (const Window& w : VisibleWindows(process))
            if (wanted(w)) {
                QThread::msleep(300); // let it take the keyboard
                return w;
            }
        process.waitForFinished(100);
    }
    return std::nullopt;
}

const QSize LoginSize(372, 249);
const QSize SplashSize(375, 250);
bool IsLogin(const Window& w) { return w.size == LoginSize; }
bool IsMessageBox(const Window& w) { return w.size != LoginSize && w.size != SplashSize; }

void Keys(const QStringList& keys) { Xdotool(QStringList{"key", "--delay", "100"} + keys); }
void Type(const QString& text) { Xdotool({"type", "--delay", "50", text}); }

// Logs in on the login window, which has the keyboard: Enter in the user box goes on to the
// password, Enter there logs in. The main window over the whole screen, once it shows.
std::optional<Window> LogIn(QProcess& process, const QString& user, const QString& password)
{
    Keys({"ctrl+a"});
    Type(user);
    Keys({"Return"});
    Type(password);
    Keys({"Return"});
    return WaitForWindow(process, [](const Window& w) { return w.size == QSize(1024, 768); });
}

}

TEST_F(Program, SecondInstanceEndsAtOnceWithoutTouchingAnything)
{
    const SingleInstance first("Velona");
    ASSERT_TRUE(first.IsFirst());
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), (QStringList{"velona", "Velona.ini"}));
    EXPECT_FALSE(QFile::exists(config()));
}

TEST_F(Program, FirstStartSetsUpTheDataStoreAndWaitsAtTheLogin)
{
    ASSERT_TRUE(runToLogin());
    const QString data = QDir::toNativeSeparators(folder.filePath("Data"));
    const IniFile engine(config());
    EXPECT_EQ(engine.ReadSection("Beauty"), (QStringList{"TYPE", "PATH", "ENABLE BCD", "DEFAULT DRIVER"}));
    EXPECT_EQ(engine.ReadString("Beauty", "PATH", {}).toStdString(), data.toStdString());
    EXPECT_EQ(IniFile(folder.filePath("Velona.ini")).ReadInteger("VerInfo", "Ver", 0), 52);
    db::Database database;
    database.Open(data);
    EXPECT_EQ(database.TableNames().size(), 29);

    ASSERT_TRUE(runToLogin());
    EXPECT_EQ(database.TableNames().size(), 29);
    EXPECT_EQ(IniFile(config()).ReadSections(), QStringList{"Beauty"});
}

TEST_F(Program, QtsOwnDialogsSpeakKorean)
{
    QProcess process;
    start(process);
    ASSERT_TRUE(waitForLogin(process));
    QFile maps(QString("/proc/%1/maps").arg(process.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    process.kill();
    process.waitForFinished();
    EXPECT_TRUE(mapped.contains("/qtbase_ko.qm")) << "Qt's Korean translation is not loaded";
}

TEST_F(Program, EscOnTheLoginEndsTheProgramWithoutAWindowManager)
{
    if (RerunUnderXvfb({1024, 768}))
        return;
    QProcess process;
    start(process);
    ASSERT_TRUE(WaitForWindow(process, IsLogin));
    Keys({"Escape"});
    EXPECT_EQ(finish(process, 20000), 0);
    EXPECT_FALSE(QFile::exists(folder.filePath("Backup")));
}

TEST_F(Program, RestrictedUserHasNoAnalysisItemWithoutAWindowManager)
{
    if (RerunUnderXvfb({1024, 768}))
        return;
    prepareUsers({{"boss", "1234", "제한없음"}, {"kim", "1111", "기능제한"}});
    struct Case {
        const char* user;
        const char* password;
        bool restricted;
    };
    for (const Case& c : {Case{"boss", "1234", false}, Case{"kim", "1111", true}}) {
        SCOPED_TRACE(c.user);
        QProcess process;
        start(process);
        ASSERT_TRUE(WaitForWindow(process, IsLogin));
        const std::optional<Window> main = LogIn(process, c.user, c.password);
        ASSERT_TRUE(main) << "no main window over the whole screen";
        // Open "관    리" and go down six items. The keyboard passes over a disabled "분     석", so a
        // restricted user lands on "종     료", the others on "로그오프".
        Xdotool({"mousemove", "--window", main->id, "15", "8", "click", "1"});
        QThread::msleep(500);
        Keys({"Down", "Down", "Down", "Down", "Down", "Down", "Return"});
        if (c.restricted) {
            EXPECT_EQ(finish(process, 20000), 0);
        } else {
            EXPECT_TRUE(WaitForWindow(process, IsLogin)) << "no log-off login";
            process.kill();
            process.waitForFinished();
        }
    }
}

TEST_F(Program, TheMainWindowsTitleIsTheShopsNameAlone)
{
    if (RerunUnderXvfb({1024, 768}))
        return;
    prepareUsers({{"boss", "1234", "제한없음"}});
    {
        db::Database database;
        database.Open(folder.filePath("Data"));
        database.Exec("INSERT INTO User (Sangho) VALUES (?)", {"고운피부"});
    }
    QProcess process;
    start(process);
    ASSERT_TRUE(WaitForWindow(process, IsLogin));
    const std::optional<Window> main = LogIn(process, "boss", "1234");
    ASSERT_TRUE(main) << "no main window over the whole screen";
    EXPECT_EQ(Xdotool({"getwindowname", main->id}).toStdString(), "고운피부");
    process.kill();
    process.waitForFinished();
}

TEST_F(Program, TheWindowsOfAShopWithoutANameReadTheApplicationTitle)
{
    if (RerunUnderXvfb({1024, 768}))
        return;
    prepareUsers({{"boss", "1234", "제한없음"}});
    const auto title = [](const std::optional<Window>& w) { return Xdotool({"getwindowname", w->id}).toStdString(); };
    QProcess process;
    start(process);
    const std::optional<Window> login = WaitForWindow(process, IsLogin);
    ASSERT_TRUE(login);
    EXPECT_EQ(title(login), "고객관리");
    const std::optional<Window> main = LogIn(process, "boss", "1234");
    ASSERT_TRUE(main) << "no main window over the whole screen";
    EXPECT_EQ(title(main), "고객관리");

    // A second program's splash stays while it says that the data folder is taken.
    QTemporaryDir otherSession;
    QProcess second;
    start(second, otherSession.path());
    const std::optional<Window> splash = WaitForWindow(second, [](const Window& w) { return w.size == SplashSize; });
    ASSERT_TRUE(splash);
    EXPECT_EQ(title(splash), "고객관리");
    for (QProcess* p : {&second, &process}) {
        p->kill();
        p->waitForFinished();
    }
}

TEST_F(Program, SecondProgramOnTheSameDataFolderIsRefusedFromAnotherSession)
{
    if (RerunUnderXvfb({1024, 768}))
        return;
    QProcess first;
    start(first);
    ASSERT_TRUE(WaitForWindow(first, IsLogin));
    const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QDateTime iniTime = QFileInfo(folder.filePath("Velona.ini")).lastModified();

    QTemporaryDir otherSession;
    QProcess second;
    start(second, otherSession.path());
    const std::optional<Window> box = WaitForWindow(second, IsMessageBox);
    ASSERT_TRUE(box) << "the second program showed no message";
    Xdotool({"windowfocus", "--sync", box->id});
    Keys({"Return"});
    EXPECT_EQ(finish(second, 20000), 1);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(QFileInfo(folder.filePath("Velona.ini")).lastModified(), iniTime);
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}
