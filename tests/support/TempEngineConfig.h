#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Points the engine's configuration (VELONA_ENGINE_CONFIG) at a file in a fresh temporary folder for
// the test's lifetime; the file itself is not created.
class TempEngineConfig {
public:
    TempEngineConfig();
    ~TempEngineConfig();
    TempEngineConfig(const TempEngineConfig&) = delete;
    TempEngineConfig& operator=(const TempEngineConfig&) = delete;

    QString path() const { return path_; }
    // Points the variable at another file for the rest of the test.
    void setPath(const QString& path);

private:
    QTemporaryDir dir_;
    QString path_;
    QByteArray previous_;
    bool hadPrevious_;
};
