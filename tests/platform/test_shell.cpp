/*
 * Tests the shell helpers: turning typed text into a web or mail address and nothing else, opening
 * addresses and files through a recording handler, and moving files to the user's trash under
 * XDG_DATA_HOME/Trash. The trash tests point HOME and XDG_DATA_HOME at temporary folders and
 * change the working folder, then check that nothing is written outside the trash and that a trash
 * that cannot be made leaves the file where it was.
 */
#include "platform/Shell.h"
#include "support/RecordingShell.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(Shell, WebAddressTakesOnlyWebAndMailAddresses)
{
    const std::pair<const char*, const char*> cases[] = {
        {"www.velona.co.kr", "http://www.velona.co.kr"},
        {"https://shop.example.com/a?b=1", "https://shop.example.com/a?b=1"},
        {"HTTP://Example.com", "http://example.com"},
        {"Mailto:help@velona.co.kr", "mailto:help@velona.co.kr"},
        {"www.example.com:8080/x", "http://www.example.com:8080/x"},
        {"C:\\Windows\\System32\\calc.exe", ""},
        {"/usr/bin/xterm", ""},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"mailto:", ""},
        {"", ""},
    };
    for (auto [text, expected] : cases)
        EXPECT_EQ(Shell::WebAddress(text).toString(), expected) << text;
}

TEST(Shell, OpensThroughTheInstalledHandler)
{
    RecordingShell shell;
    // Only what WebAddress accepts reaches the handler; the recorded list shows both opened items.
    EXPECT_TRUE(Shell::OpenUrl("www.velona.co.kr"));
    EXPECT_FALSE(Shell::OpenUrl("/bin/sh"));
    // A non-empty file path is passed on as a file URL.
    EXPECT_TRUE(Shell::OpenFile("/tmp/velona.chm"));
    EXPECT_FALSE(Shell::OpenFile(""));
    EXPECT_EQ(shell.opened, (QList<QUrl>{QUrl("http://www.velona.co.kr"), QUrl::fromLocalFile("/tmp/velona.chm")}));
}

TEST(Shell, MoveToTrashKeepsTheFileInTheWastebasket)
{
    QTemporaryDir home;
    // Kept so that the variable can be put back at the end.
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    // The trash then lies under the temporary folder itself, in Trash/.
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    const QString file = home.filePath("25035_140709.zip");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old archive");
    }
    EXPECT_TRUE(Shell::MoveToTrash(file));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(QDir(home.filePath("Trash/files")).entryList(QDir::Files), QStringList{"25035_140709.zip"});
    // A missing file cannot be trashed.
    EXPECT_FALSE(Shell::MoveToTrash(home.filePath("missing.zip")));
    qputenv("XDG_DATA_HOME", oldDataHome);
}

namespace {
// Sets an environment variable (or unsets it for a null value) for the scope.
class EnvScope {
public:
    // had_ is read before the change, so an unset variable is told apart from one set to an empty
    // value.
    EnvScope(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // Restores the exact earlier state: the old value, or no variable at all.
    ~EnvScope()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};
}

TEST(Shell, MoveToTrashMakesTheUsersTrashAndWritesNowhereElse)
{
    QTemporaryDir root;
    QDir(root.path()).mkpath("home");
    QDir(root.path()).mkpath("started-here");
    const QString file = root.filePath("25035_140709.zip");
    QFile(file).open(QIODevice::WriteOnly);
    const QString previous = QDir::currentPath();
    // The working folder is moved so that any file written relative to it would show up in
    // started-here.
    QDir::setCurrent(root.filePath("started-here"));
    {
        // A fresh account: no ~/.local/share yet.
        const EnvScope home("HOME", root.filePath("home").toLocal8Bit());
        // A null QByteArray unsets XDG_DATA_HOME, so the trash must be found under
        // HOME/.local/share.
        const EnvScope dataHome("XDG_DATA_HOME", QByteArray());
        EXPECT_TRUE(Shell::MoveToTrash(file));
    }
    QDir::setCurrent(previous);
    EXPECT_FALSE(QFile::exists(file));
    // The missing Trash/files and Trash/info folders were created, with a .trashinfo record for
    // the file.
    EXPECT_EQ(QDir(root.filePath("home/.local/share/Trash/files")).entryList(QDir::Files), QStringList{"25035_140709.zip"});
    EXPECT_EQ(QDir(root.filePath("home/.local/share/Trash/info")).entryList(QDir::Files),
              QStringList{"25035_140709.zip.trashinfo"});
    // Nothing was written relative to the working folder.
    EXPECT_TRUE(QDir(root.filePath("started-here")).isEmpty());
}

TEST(Shell, NoTrashToBeHadLeavesTheFileWhereItIs)
{
    QTemporaryDir root;
    QFile(root.filePath("plain-file")).open(QIODevice::WriteOnly);
    const QString file = root.filePath("25035_140709.zip");
    QFile(file).open(QIODevice::WriteOnly);
    const QString previous = QDir::currentPath();
    QDir::setCurrent(root.path());
    {
        // XDG_DATA_HOME lies under a regular file, so no trash folder can be made there.
        const EnvScope dataHome("XDG_DATA_HOME", root.filePath("plain-file/share").toLocal8Bit());
        EXPECT_FALSE(Shell::MoveToTrash(file));
    }
    QDir::setCurrent(previous);
    // The failed move leaves the file in place and adds nothing beside it.
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"25035_140709.zip", "plain-file"}));
}
