#include "common/DataAlias.h"
#include "data/CreateDB.h"
#include "platform/SingleInstance.h"
#include "shell/ShellSeams.h"
#include "shell/uMain.h"
#include "shell/uSplash.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // A second instance ends at once, without a window or a message.
    const SingleInstance instance("Velona");
    if (!instance.isFirst())
        return 0;
    QApplication app(argc, argv);

    FrmSplash = new TFrmSplash;
    FrmSplash->show();
    FrmSplash->repaint();
    QApplication::processEvents();

    if (!CreateTables()) {
        delete FrmSplash;
        FrmSplash = nullptr;
        return 1;
    }
    UpgradeTables();
    QApplication::setApplicationDisplayName(QStringLiteral("고객관리"));

    ShellSeams& seams = Seams();
    const QString dataPath = GetAliasDataPath("Beauty");
    if (seams.CreateDataModule)
        seams.CreateDataModule(dataPath);
    if (!seams.DataPath)
        seams.DataPath = [dataPath] { return dataPath; };
    FrmMain = new TFrmMain;

    delete FrmSplash;
    FrmSplash = nullptr;

    if (seams.RunLogin)
        seams.RunLogin();

    FrmMain->show();
    const int result = QApplication::exec();
    delete FrmMain;
    FrmMain = nullptr;
    if (seams.DestroyDataModule)
        seams.DestroyDataModule();
    return result;
}
