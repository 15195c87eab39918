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
    EXPECT_TRUE(Shell::OpenUrl("www.velona.co.kr"));
    EXPECT_FALSE(Shell::OpenUrl("/bin/sh"));
    EXPECT_TRUE(Shell::OpenFile("/tmp/velona.chm"));
    EXPECT_FALSE(Shell::OpenFile(""));
    EXPECT_EQ(shell.opened, (QList<QUrl>{QUrl("http://www.velona.co.kr"), QUrl::fromLocalFile("/tmp/velona.chm")}));
}

TEST(Shell, MoveToTrashKeepsTheFileInTheWastebasket)
{
    QTemporaryDir home;
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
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
    EXPECT_FALSE(Shell::MoveToTrash(home.filePath("missing.zip")));
    qputenv("XDG_DATA_HOME", oldDataHome);
}
