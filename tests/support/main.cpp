// One runner for logic and widget tests: the program's application object, offscreen unless the
// test runs under a real X server, and user folders of the process's own.
#include "platform/Application.h"
#include "support/OwnUserFolders.h"

#include <gtest/gtest.h>

#include <unistd.h>

int main(int argc, char* argv[])
{
    const OwnUserFolders folders;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The page window's browser engine: it does not start as root inside its sandbox, and with no
    // GPU here (offscreen, Xvfb) it draws only in software.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", geteuid() == 0 ? "--no-sandbox --disable-gpu" : "--disable-gpu");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
