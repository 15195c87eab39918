#pragma once
// The whole program in the test's process, started as its entry point starts it, and a walk over
// every window that its menus and buttons open.
#include "platform/Dialogs.h"
#include "support/RecordingClock.h"
#include "support/RecordingShell.h"
#include "support/TempEngineConfig.h"
#include "support/TempProgramFolder.h"

#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class DataFolderClaim;
class QAbstractButton;
class QAction;

// A program folder of its own with the start-up's data folder, the real seams, data module and main
// form; nothing reaches beyond loopback. The clock stands still at the given moment.
class ShopProgram {
public:
    explicit ShopProgram(const QDateTime& now = QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    ~ShopProgram();
    ShopProgram(const ShopProgram&) = delete;
    ShopProgram& operator=(const ShopProgram&) = delete;

    // The start-up up to the login, as the entry point runs it; false when it ended the program.
    bool start();
    // Logs in through the login form as the first user with the initial password and shows the main
    // window; true when the program is logged in.
    bool logIn();
    // Closes the main window as its close box does (the exit's automatic backup included) and frees
    // the program's objects, as the end of a run does.
    void quit();

    // Several rows in every table a screen shows, written before the data module opens them.
    void addShopRows();

    // The main menu's item of that text (blanks do not count).
    QAction* menuItem(const QString& text) const;

    QString folder() const { return program_.path(); }
    QString dataFolder() const;
    RecordingClock clock;
    RecordingShell desktop;

private:
    TempProgramFolder program_;
    TempEngineConfig engine_;
    std::unique_ptr<DataFolderClaim> claim_;
};

// Triggers actions of the program, and checks, walks and closes every window they open: each control
// of a window up to the given depth must be reached by Tab or have a key of its own; each button is
// pressed as a keyboard user presses it (reached by Tab, then Enter; or by its key where the focus
// starts), each popup item triggered, and whatever that opens is walked in turn. Enter on a button
// must press that button and no other, on a disabled one nothing. Message boxes are recorded and
// answered No (or Cancel), input and file boxes cancelled. What is wrong is collected in faults().
class ProgramWalk : public Dialogs::Handler {
public:
    explicit ProgramWalk(int buttonDepth);
    ~ProgramWalk() override;

    // Runs `trigger`, which may open windows modally or not, and walks what it opens at `depth`.
    // A window that a button closes before the rest were clicked is opened again by `trigger`.
    void run(const QString& where, const std::function<void()>& trigger, int depth = 1);
    // Opens with `trigger` and closes every window it opens by its close box, without clicking.
    void closeByCloseBox(const QString& where, const std::function<void()>& trigger);

    const QStringList& faults() const { return faults_; }
    // Every message box text with the place that showed it.
    const QStringList& messages() const { return messages_; }
    // The windows walked, by their place.
    const QStringList& windows() const { return windows_; }
    // Texts in English that the screens may show: the program's own names for things.
    QSet<QString> englishAllowed;
    // Texts that show data, not captions, and so may be in any language.
    QList<QRegularExpression> dataPatterns;
    // A further check of each window walked, whose faults join the walk's.
    std::function<QStringList(QWidget* window)> alsoCheck;
    // The buttons and popup items pressed, by their place; every one when unset.
    std::function<bool(const QString& where)> presses;
    // The keys of the controls that Tab does not reach, by the window's title and the control's label
    // ("고객관리|신규"), pressed where the window's focus starts or in its grids; Qt::Key_unknown for a
    // control that is meant for the mouse alone (a keypad's buttons) and is clicked.
    QHash<QString, int> keys;

    Dialogs::Answer Message(const QString& text, Dialogs::Kind kind, Dialogs::Buttons buttons) override;
    bool Input(const QString& caption, const QString& prompt, QString& value, bool password) override;
    QString FileName(Dialogs::FileChoice choice, const QString& caption, const QString& folder,
                     const QString& filter) override;

private:
    bool visit(QWidget* window, const QString& where, int depth);
    bool clickAll(QWidget* window, const QString& name, int depth);
    void press(QWidget* window, QAbstractButton* button, const QString& where);
    // Tabs once around the window; every control that it does not reach needs a key.
    void tabAround(QWidget* window, const QString& where);
    // Presses the key where the window's focus started, or else in its grids; a fault when nothing takes it.
    void pressKey(QWidget* window, int key, const QString& where);
    // Tab (or Ctrl+Tab where a control keeps Tab) from the window's focus; false (with the fault) when
    // the focus stays.
    bool tabOnce(QWidget* window, const QString& where);
    // Tab from the window's focus until `target` has it; false (with the fault) when it never does.
    bool tabTo(QWidget* window, QWidget* target, const QString& where);
    void check(QWidget* window, const QString& name);
    void checkText(const QString& text, const QString& where);
    void close(QWidget* window, const QString& name);
    void fault(const QString& where, const QString& what);

    int buttonDepth_;
    bool closeBox_ = false;
    QString current_;
    QStringList faults_;
    QStringList messages_;
    QStringList windows_;
    QHash<QString, QSet<QString>> clicked_;
    QHash<QWidget*, QPointer<QWidget>> firstFocus_;
};

// Every warning Qt writes while it lives.
class QtWarnings {
public:
    QtWarnings();
    ~QtWarnings();
    QStringList seen() const;
};
