/*
 * Carries out the shared start and end steps: it sets the Korean locale and Qt's translations,
 * prepares the data folder's tables, and manages the global data module Dm. OpenDataModule creates
 * Dm and CloseDataModule deletes it.
 */
#include "shell/StartUp.h"

#include "common/DataAlias.h"
#include "data/CreateDB.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/db/DbError.h"
#include "shell/DataFolderClaim.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace StartUp {

QString ApplicationTitle() { return QStringLiteral("고객관리"); }

void SpeakKorean()
{
    // Static so the translator outlives the call while installed; the isEmpty check keeps a second
    // call from loading and installing it again, and a failed load leaves it empty so a later call
    // tries again.
    static QTranslator qtKorean;
    const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    QLocale::setDefault(korean);
    if (qtKorean.isEmpty() && qtKorean.load(korean, "qt", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtKorean);
}

bool PrepareData(DataFolderClaim& claim)
{
    // CreateTables gets a callback that passes each folder it names to claim.Take and returns that
    // answer.
    if (!CreateTables({}, [&claim](const QString& folder) { return claim.Take(folder); }))
        return false;
    UpgradeTables();
    Dialogs::SetTitle(ApplicationTitle());
    return true;
}

bool OpenDataModule()
{
    try {
        // Dm is assigned only when the constructor returns, so on a DbError it keeps its earlier
        // value.
        Dm = new TDm(GetAliasDataPath("Beauty"));
        return true;
    } catch (const db::DbError& e) {
        Dialogs::ShowError(e);
        return false;
    }
}

void CloseDataModule()
{
    // Optimize runs only with a module open, and deleting a null Dm does nothing, so a second call
    // only resets the pointer.
    if (Dm)
        Dm->Database.Optimize();
    delete Dm;
    Dm = nullptr;
}

} // namespace StartUp
