#include "platform/Shell.h"
#include "support/RecordingShell.h"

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
