/*
 * Sets up and reads the database engine's alias for the data folder. EnsureParadoxAlias adds the
 * alias, pointing at a folder "Data" beside the program, when no alias of that name exists.
 * GetAliasDataPath reads the alias's PATH back, resolving a relative path against the program's
 * folder. CheckDataStore runs the engine check, the alias, the path and the folder in that order,
 * and stops at the first failure after showing its message.
 */
#include "common/DataAlias.h"

#include "platform/Dialogs.h"
#include "platform/DiskFiles.h"
#include "platform/ProgramFolder.h"
#include "platform/db/DbError.h"
#include "platform/db/Engine.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Matched without regard to case against the text before a parameter's first '='.
const QString PathParam = QStringLiteral("PATH");

// Makes the last level of `path` when it is missing; its parent must exist.
bool MakeFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (info.isDir())
        return true;
    // Only one level is made: for "C:/a/b/c" with "C:/a/b" missing, the result is false and
    // disk::MakeFolder is never called.
    return QFileInfo(info.absolutePath()).isDir() && disk::MakeFolder(path);
}

// A relative path names a folder beside the program, wherever the program was started from.
QString FromProgramFolder(const QString& path)
{
    // Separators are made '/' before the relative test, so "Data\\Sub" is judged the same way as
    // "Data/Sub".
    if (path.isEmpty() || !QDir::isRelativePath(QDir::fromNativeSeparators(path)))
        return path;
    return QDir::toNativeSeparators(QDir::cleanPath(ProgramFile(QDir::fromNativeSeparators(path))));
}
}

bool IsBdeReady() { return db::Engine().Init(); }

QString DefaultDataPath() { return QDir::toNativeSeparators(ProgramFile("Data")); }

void EnsureParadoxAlias(const QString& aliasName)
{
    db::Engine engine;
    const QString wanted = aliasName.toLower();
    // Only the stored names are trimmed; the name asked for is lowercased but kept as given.
    for (const QString& name : engine.AliasNames())
        if (name.trimmed().toLower() == wanted)
            return;
    const QString dataPath = DefaultDataPath();
    // The folder is made before the alias is added, so a failure throws before the configuration
    // is touched.
    if (!MakeFolder(dataPath))
        throw db::DbError(QString("데이터 폴더를 만들 수 없습니다: %1").arg(dataPath));
    engine.AddAlias(aliasName, {"TYPE=STANDARD", "PATH=" + dataPath, "ENABLE BCD=FALSE", "DEFAULT DRIVER=PARADOX"});
    engine.SaveConfig();
}

QString GetAliasDataPath(const QString& aliasName)
{
    try {
        for (const QString& param : db::Engine().AliasParams(aliasName)) {
            // For "path=Data" the key is "path", which matches, and the value "Data" resolves to
            // the folder of that name beside the program.
            const qsizetype eq = param.indexOf(u'=');
            if (param.left(eq).compare(PathParam, Qt::CaseInsensitive) == 0)
                return FromProgramFolder(param.mid(eq + 1));
        }
        return QString();
    } catch (...) {
        // Any failure in reading the alias gives the default folder instead of an exception.
        return DefaultDataPath();
    }
}

bool CheckDataStore(QString& dataPath, const std::function<bool()>& engineReady)
{
    const QString alias = QStringLiteral("Beauty");
    auto fail = [](const QString& message) {
        Dialogs::ShowMessage(message);
        return false;
    };
    // The engine's check is passed in, so another check can stand for it; by default it is
    // IsBdeReady.
    if (!engineReady())
        return fail(QStringLiteral("볼랜드 데이터베이스 엔진이 설치되어있지 않습니다."));
    try {
        EnsureParadoxAlias(alias);
    } catch (...) {
        return fail(QStringLiteral("데이터 경로를 설정할 수 없습니다."));
    }
    // GetAliasDataPath never throws, so the check's third message cannot show.
    dataPath = GetAliasDataPath(alias);
    // MakeFolder refuses an empty path, which is what an alias without a PATH gives.
    if (!MakeFolder(dataPath))
        return fail(QStringLiteral("데이터 경로를 만들 수 없습니다."));
    return true;
}
