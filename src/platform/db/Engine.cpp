/*
 * Keeps the engine's aliases, each a named list of "KEY=VALUE" parameters, and reads and writes
 * them in a per-user ini file. The list is read lazily: `find` loads it on first use, and the
 * other methods call it first so that loading never wipes an alias added in memory. `AddAlias`
 * only appends and records the name in `unsaved_`. `SaveConfig` then writes just those aliases, in
 * one write.
 */
#include "platform/db/Engine.h"

#include "platform/DiskFiles.h"
#include "platform/IniFile.h"
#include "platform/db/DbError.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sqlite3.h>

namespace db {

QString Engine::DefaultConfigPath()
{
    // A non-empty environment setting wins over the standard location.
    const QString env = qEnvironmentVariable("VELONA_ENGINE_CONFIG");
    if (!env.isEmpty())
        return env;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath("velona/engine.ini");
}

Engine::Engine(QString configPath) : path_(std::move(configPath)) {}

bool Engine::Init()
{
    if (sqlite3_initialize() != SQLITE_OK)
        return false;
    // A missing file is accepted, since no aliases are configured yet; only an existing but
    // unreadable file fails.
    const QFileInfo info(path_);
    if (info.exists() && !info.isReadable())
        return false;
    load();
    return true;
}

void Engine::load()
{
    aliases_.clear();
    for (const IniSection& section : IniFile(path_).ReadAll()) {
        // A section without a name cannot be an alias, so its values are dropped.
        if (section.name.isEmpty())
            continue;
        Alias a{section.name, {}};
        // Each pair is rejoined as "key=value", kept in the section's order.
        for (const auto& [key, value] : section.values)
            a.params << key + "=" + value;
        aliases_ << a;
    }
    loaded_ = true;
}

const Engine::Alias* Engine::find(const QString& alias) const
{
    // The `const_cast` lets const readers load on first use; `load` only fills members.
    if (!loaded_)
        const_cast<Engine*>(this)->load();
    for (const Alias& a : aliases_)
        if (a.name.compare(alias, Qt::CaseInsensitive) == 0)
            return &a;
    return nullptr;
}

QStringList Engine::AliasNames() const
{
    // Looks up nothing, only forcing the lazy load.
    find(QString());
    QStringList names;
    for (const Alias& a : aliases_)
        names << a.name;
    return names;
}

QStringList Engine::AliasParams(const QString& alias) const
{
    const Alias* a = find(alias);
    if (!a)
        throw DbError(QString("별칭 '%1'이(가) 없습니다.").arg(alias));
    return a->params;
}

void Engine::AddAlias(const QString& alias, const QStringList& params)
{
    if (alias.trimmed().isEmpty())
        throw DbError("별칭 이름이 비어 있습니다.");
    // Loads first, so a duplicate that differs only in case is refused.
    if (find(alias))
        throw DbError(QString("별칭 '%1'이(가) 이미 있습니다.").arg(alias));
    // Every parameter is checked before anything is appended, so a refused call changes nothing.
    for (const QString& p : params)
        if (!p.contains('='))
            throw DbError(QString("별칭의 매개변수 '%1'에 '='이 없습니다.").arg(p));
    aliases_ << Alias{alias, params};
    unsaved_ << alias;
}

void Engine::SaveConfig()
{
    // Forces the lazy load, so `find` below sees the added aliases.
    find(QString());
    if (unsaved_.isEmpty())
        return;
    const QFileInfo info(path_);
    if (!disk::MakeFolder(info.absolutePath()))
        throw DbError(QString("설정 폴더를 만들 수 없습니다: %1").arg(info.absolutePath()));
    // One write for everything: a failure leaves the configuration as it was, never an alias
    // without its path.
    QList<IniEntry> entries;
    for (const QString& name : std::as_const(unsaved_)) {
        const Alias* a = find(name);
        for (const QString& p : a->params) {
            // Splits at the first '=' only, so "PATH=a=b" gives key "PATH" and value "a=b";
            // `AddAlias` ensured an '=' exists.
            const int eq = int(p.indexOf('='));
            entries.append({a->name, p.left(eq), p.mid(eq + 1)});
        }
    }
    try {
        IniFile(path_).WriteEntries(entries);
        // Cleared only after a successful write, so a failed save can be retried with the same
        // aliases.
        unsaved_.clear();
    } catch (const IniWriteError& e) {
        throw DbError(QString("엔진 설정을 저장할 수 없습니다: %1").arg(QString::fromStdString(e.what())));
    }
}

}
