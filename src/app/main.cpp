/*
 * Starts the program. A single-instance check comes first, then the splash is shown while the data
 * folder is prepared and the data module is opened. The main window is created only when both
 * steps succeed. The splash is freed on both paths before a failure returns 1. After the login
 * dialog, the main window runs the event loop, and the data module is closed once the loop ends.
 */
#include "data/uDm.h"
#include "platform/Application.h"
#include "platform/SingleInstance.h"
#include "shell/DataFolderClaim.h"
#include "shell/StartUp.h"
#include "shell/uLogin.h"
#include "shell/uMain.h"
#include "shell/uSplash.h"
#include "shell/Wiring.h"

int main(int argc, char* argv[])
{
    // A second instance ends at once, without a window or a message.
    const SingleInstance instance("Velona");
    if (!instance.IsFirst())
        return 0;
    Application app(argc, argv);
    StartUp::SpeakKorean();
    WireSeams();

    FrmSplash = new TFrmSplash;
    FrmSplash->show();
    FrmSplash->repaint();
    QApplication::processEvents();

    DataFolderClaim dataFolder;
    const bool ready = StartUp::PrepareData(dataFolder) && StartUp::OpenDataModule();
    if (ready)
        FrmMain = new TFrmMain;
    delete FrmSplash;
    FrmSplash = nullptr;
    if (!ready)
        return 1;

    {
        TFrmLogIn login;
        login.exec();
    }

    FrmMain->show();
    const int result = QApplication::exec();
    delete FrmMain;
    FrmMain = nullptr;
    StartUp::CloseDataModule();
    return result;
}
