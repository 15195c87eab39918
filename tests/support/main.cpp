// One runner for logic and widget tests: the program's application object, offscreen unless the
// test runs under a real X server, and user folders of the process's own.
#include "platform/Application.h"
#include "support/OwnUserFolders.h"

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    const OwnUserFolders folders;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
