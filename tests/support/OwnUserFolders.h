#pragma once
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Gives this process a home and XDG folders of its own for its lifetime, so that nothing a test or a
// benchmark does (trash, settings, locks, caches) reaches the real user's folders or the working
// directory. A process that a test starts (a probe, a rerun under Xvfb) shares its parent's folders.
class OwnUserFolders {
public:
    OwnUserFolders()
    {
        if (qEnvironmentVariableIsSet("VELONA_OWN_USER_FOLDERS"))
            return;
        const QString root = dir_.path();
        qputenv("VELONA_OWN_USER_FOLDERS", QFile::encodeName(root));
        const struct {
            const char* name;
            const char* folder;
        } folders[] = {{"HOME", "home"},
                       {"XDG_CONFIG_HOME", "home/.config"},
                       {"XDG_DATA_HOME", "home/.local/share"},
                       {"XDG_CACHE_HOME", "home/.cache"},
                       {"XDG_STATE_HOME", "home/.local/state"},
                       {"XDG_RUNTIME_DIR", "runtime"}};
        for (const auto& f : folders) {
            const QString path = root + '/' + f.folder;
            QDir().mkpath(path);
            qputenv(f.name, QFile::encodeName(path));
        }
        QFile::setPermissions(root + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private:
    QTemporaryDir dir_;
};
