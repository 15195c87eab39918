#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace db {

// The engine and its configuration: aliases, each a name with parameters in a fixed order
// ("TYPE=STANDARD", "PATH=…", …), kept in a small ini file per user.
class Engine {
public:
    // The file that VELONA_ENGINE_CONFIG names, else "velona/engine.ini" in the user's configuration folder.
    static QString DefaultConfigPath();

    explicit Engine(QString configPath = DefaultConfigPath());

    // True when the database library starts and the configuration can be read.
    bool Init();
    const QString& ConfigPath() const { return path_; }

    // Alias names as the configuration holds them.
    QStringList AliasNames() const;
    // The alias's parameters as "NAME=VALUE" lines in their order; throws DbError for an unknown alias.
    QStringList AliasParams(const QString& alias) const;
    // Adds an alias with "NAME=VALUE" parameters to the configuration in memory; throws DbError when it exists.
    void AddAlias(const QString& alias, const QStringList& params);
    // Writes the aliases added since the last save; throws DbError when the file cannot be written.
    void SaveConfig();

private:
    struct Alias {
        QString name;
        QStringList params;
    };
    const Alias* find(const QString& alias) const;
    void load();

    QString path_;
    QList<Alias> aliases_;
    QStringList unsaved_;
    bool loaded_ = false;
};

}
