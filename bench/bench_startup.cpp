// The program's start-up on the large shop, the built program run from a program folder of its own
// under an X server: from the process start to the login box shown, and from the password's Enter to
// the customer screen shown (the main window's part and the customer screen's own, without the menu
// clicks between). Beside it a minimal Qt program that opens the same database file and shows one
// window, on Enter a main window over the whole screen and on Enter again the customer screen as a
// plain program shows it: alone (the floor), and loading the libraries the program is made of and doing
// what the program must before its login box (the plain side: a splash painted at once, every table
// read, the main window made). A window counts as shown when the server maps it, on every side (the
// main window when it has taken the whole screen).
// Cold rows drop the page cache first (where the machine lets this process), warm ones do not.
#include "data/uDm.h"
#include "platform/IniFile.h"
#include "support/LargeShop.h"
#include "support/MinimalCustomerScreen.h"
#include "support/PairTable.h"
#include "support/ShownWindows.h"
#include "support/XvfbServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;
const QSize Screen(1024, 768);
const QSize LoginSize(372, 249);
const QString CustomerTitle = QStringLiteral("고객관리");
// Generous: a sanitizer build on a loaded machine, a cold page cache.
constexpr int ShowTimeoutMs = 120000;

LargeShop& shop()
{
    static LargeShop s;
    return s;
}

struct Display {
    XvfbServer server{Screen};
    ShownWindows windows{server.display()};
};

Display& display()
{
    static Display d;
    if (!d.windows.connected())
        throw std::runtime_error("no X server: " + d.server.error().toStdString());
    return d;
}

void Xdotool(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display().server.display());
    p.setProcessEnvironment(env);
    p.start("xdotool", args);
    p.waitForFinished(10000);
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Empties the page cache, so that the next start reads the program and the shop from the disk.
bool DropPageCache()
{
    sync();
    QFile drop("/proc/sys/vm/drop_caches");
    return drop.open(QIODevice::WriteOnly) && drop.write("3\n") == 2 && drop.flush();
}

// A started program; killed at the end, as nothing it does after its last window counts.
class Run {
public:
    Run(const QString& exe, const QStringList& args, const QString& folder, const QProcessEnvironment& env)
    {
        display().windows.clear();
        process_.setProcessEnvironment(env);
        process_.setWorkingDirectory(folder);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        started_ = Clock::now();
        process_.start(exe, args);
        if (!process_.waitForStarted(10000))
            throw std::runtime_error("cannot start " + exe.toStdString());
    }
    ~Run()
    {
        process_.kill();
        process_.waitForFinished(10000);
    }

    Clock::time_point started() const { return started_; }
    // The next window of this program that `wanted` accepts; throws when none shows.
    ShownWindow shown(const std::function<bool(const ShownWindow&)>& wanted)
    {
        const qint64 pid = process_.processId();
        const auto w = display().windows.wait(
            [&](const ShownWindow& w) { return !w.popup && w.pid == pid && wanted(w); }, ShowTimeoutMs);
        if (!w)
            throw std::runtime_error("the awaited window did not show");
        return *w;
    }
    // Gives the window the keyboard and lets it settle, as a user comes to it.
    static void focus(const ShownWindow& w)
    {
        Xdotool({"windowfocus", "--sync", QString::number(w.id)});
        QThread::msleep(300);
    }
    // The time from pressing `key` to the window that `wanted` accepts showing.
    Clock::duration pressUntil(const QString& key, const std::function<bool(const ShownWindow&)>& wanted)
    {
        const auto pressed = Clock::now();
        Xdotool({"key", key});
        return shown(wanted).at - pressed;
    }

private:
    QProcess process_;
    Clock::time_point started_;
};

QProcessEnvironment OnTheDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", display().server.display());
    return env;
}

// From the login's Enter to the main window over the whole screen (only then is it ready), and from
// the Enter that `reach` leads up to, to the customer screen: the steps between are the user's.
Clock::duration MainThenCustomers(Run& run, const std::function<void()>& reach)
{
    const auto toMain = run.pressUntil("Return", [](const ShownWindow& w) { return w.size == Screen; });
    QThread::msleep(300);
    reach();
    return toMain + run.pressUntil("Return", [](const ShownWindow& w) { return w.title == CustomerTitle; });
}

// The built program in a program folder of its own, past its first start, on a copy of the large shop.
struct Program {
    QTemporaryDir folder;
    QString exe = folder.filePath("velona");
    QString config = folder.filePath("engine.ini");
    QProcessEnvironment env = OnTheDisplay();

    Program()
    {
        if (!QFile::copy(VELONA_EXE, exe))
            throw std::runtime_error("cannot copy the program");
        // The shop answered the first start's question of updates long ago.
        IniFile(folder.filePath("Velona.ini")).WriteInteger("UPDATE", "AUTO", 0);
        env.insert("VELONA_ENGINE_CONFIG", config);
        // Nothing listens there: the login's clock request is refused at once, and every download stays
        // off the network.
        env.insert("VELONA_TIME_SERVER", "127.0.0.1");
        for (const char* name : {"VELONA_MAKER_HOST", "VELONA_UPDATE_HOST", "VELONA_DLL_HOST"})
            env.insert(name, "127.0.0.1:9");
        // The first start sets up the data store beside the program; then its alias names the shop.
        {
            Run first = start();
            first.shown(IsLogin);
        }
        IniFile(config).WriteString("Beauty", "PATH", shop().dataPath());
    }

    Run start() const { return Run(exe, {}, folder.path(), env); }
    static bool IsLogin(const ShownWindow& w) { return w.size == LoginSize; }

    // From the password's Enter to the main window, and from the menu item's Enter to the customer screen.
    Clock::duration logIn(Run& run, bool cold) const
    {
        Run::focus(run.shown(IsLogin));
        // The first user is chosen; Enter goes on to the password.
        Xdotool({"key", "Return"});
        Xdotool({"type", QString::fromUtf8(VELONA_INITIAL_PASSWORD)});
        if (cold)
            DropPageCache();
        return MainThenCustomers(run, [] {
            // "관    리" on the menu bar, then its first item.
            Xdotool({"mousemove", "15", "8", "click", "1"});
            QThread::msleep(300);
            Xdotool({"key", "Down"});
        });
    }
};

Program& program()
{
    static Program p;
    return p;
}

// The minimal program on the same database file.
struct PlainProgram {
    QString exe;
    QStringList args;

    PlainProgram(const QString& program, const QStringList& options) : exe(program), args(options)
    {
        const TDm dm(shop().dataPath());
        args << shop().dataPath() << LargeShop::CustomerNumber(0);
        for (const QStringList& columns : CustomerGridColumns(dm))
            args << columns.join(',');
    }

    Run start() const { return Run(exe, args, shop().dataPath(), OnTheDisplay()); }
    static bool IsFirst(const ShownWindow& w) { return w.title == "plain start-up"; }

    Clock::duration logIn(Run& run, bool cold) const
    {
        Run::focus(run.shown(IsFirst));
        if (cold)
            DropPageCache();
        return MainThenCustomers(run, [] {});
    }
};

PlainProgram& plainProgram()
{
    static PlainProgram p(PLAIN_STARTUP_EXE, {"--before-login"});
    return p;
}

PlainProgram& floorProgram()
{
    static PlainProgram p(FLOOR_STARTUP_EXE, {});
    return p;
}

// Each iteration's time as `measure` gives it. A window that does not show ends the run, once the
// programs started are ended.
template <class Measure>
void Timed(benchmark::State& state, Measure measure)
{
    for (auto _ : state) {
        try {
            state.SetIterationTime(Seconds(measure()));
        } catch (...) {
            throw;
        }
    }
}

template <class P>
void ToLogin(benchmark::State& state, const P& p, bool cold, bool (*isFirst)(const ShownWindow&))
{
    Timed(state, [&] {
        if (cold)
            DropPageCache();
        Run run = p.start();
        return run.shown(isFirst).at - run.started();
    });
}

template <class P>
void LogIn(benchmark::State& state, const P& p, bool cold)
{
    Timed(state, [&] {
        Run run = p.start();
        return p.logIn(run, cold);
    });
}

void registerAll()
{
    // The smoke run only checks that the rows run; it leaves the shared page cache alone.
    const bool canDrop = !SmokeRun() && access("/proc/sys/vm/drop_caches", W_OK) == 0;
    if (!canDrop)
        std::printf("start-up rows: no cold rows, %s\n",
                    SmokeRun() ? "the smoke run leaves the page cache alone"
                               : "this machine does not let the page cache be dropped");
    for (const bool cold : {false, true}) {
        if (cold && !canDrop)
            continue;
        const std::string temperature = cold ? "cold" : "warm";
        const int iterations = SmokeRun() ? 1 : cold ? 3 : 5;
        const auto add = [&](const std::string& name, auto run) {
            benchmark::RegisterBenchmark(name.c_str(), run)
                ->UseManualTime()
                ->Iterations(iterations)
                ->Unit(benchmark::kMillisecond);
        };
        const std::string toLogin = "start-up on the large shop, " + temperature + ": process start to the login box";
        add(toLogin + "/ours", [cold](benchmark::State& s) { ToLogin(s, program(), cold, Program::IsLogin); });
        add(toLogin + "/plain", [cold](benchmark::State& s) { ToLogin(s, plainProgram(), cold, PlainProgram::IsFirst); });
        add(toLogin + "/floor", [cold](benchmark::State& s) { ToLogin(s, floorProgram(), cold, PlainProgram::IsFirst); });
        const std::string logIn = "start-up on the large shop, " + temperature + ": login to the customer screen";
        add(logIn + "/ours", [cold](benchmark::State& s) { LogIn(s, program(), cold); });
        add(logIn + "/plain", [cold](benchmark::State& s) { LogIn(s, plainProgram(), cold); });
        add(logIn + "/floor", [cold](benchmark::State& s) { LogIn(s, floorProgram(), cold); });
    }
}

}

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [] {
        shop();
        program();
        plainProgram();
        floorProgram();
        registerAll();
    });
}
