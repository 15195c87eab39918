#include "common/DataAlias.h"
#include "data/CreateDB.h"
#include "data/uDm.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/db/DbError.h"
#include "platform/SingleInstance.h"
#include "shell/DataFolderClaim.h"
#include "shell/uLogin.h"
#include "shell/uMain.h"
#include "shell/uSplash.h"
#include "shell/Wiring.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char* argv[])
{
    // A second instance ends at once, without a window or a message.
    const SingleInstance instance("Velona");
    if (!instance.isFirst())
        return 0;
    Application app(argc, argv);
    // Qt's own dialogs and buttons speak Korean like the rest of the program.
    QTranslator qtKorean;
    if (qtKorean.load(QLocale(QLocale::Korean, QLocale::SouthKorea), "qt", "_",
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtKorean);
    WireSeams();

    FrmSplash = new TFrmSplash;
    FrmSplash->show();
    FrmSplash->repaint();
    QApplication::processEvents();

    DataFolderClaim dataFolder;
    if (!CreateTables({}, [&](const QString& folder) { return dataFolder.Take(folder); })) {
        delete FrmSplash;
        FrmSplash = nullptr;
        return 1;
    }
    UpgradeTables();
    Dialogs::SetTitle(QStringLiteral("고객관리"));

    try {
        Dm = new TDm(GetAliasDataPath("Beauty"));
    } catch (const db::DbError& e) {
        qWarning("%s", e.what());
        Dialogs::Error(e.shopText());
        delete FrmSplash;
        return 1;
    }
    FrmMain = new TFrmMain;

    delete FrmSplash;
    FrmSplash = nullptr;

    {
        TFrmLogIn login;
        login.exec();
    }

    FrmMain->show();
    const int result = QApplication::exec();
    delete FrmMain;
    FrmMain = nullptr;
    delete Dm;
    Dm = nullptr;
    return result;
}
