/*
 * Points VELONA_ENGINE_CONFIG at engine.ini in a temporary folder and, on destruction, restores
 * the variable's earlier value or unsets it; hadPrevious_ tells an unset variable from an empty
 * one.
 */
#include "support/TempEngineConfig.h"

#include <stdexcept>

TempEngineConfig::TempEngineConfig()
    : previous_(qgetenv("VELONA_ENGINE_CONFIG")), hadPrevious_(qEnvironmentVariableIsSet("VELONA_ENGINE_CONFIG"))
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary engine configuration folder");
    setPath(dir_.filePath("engine.ini"));
}

TempEngineConfig::~TempEngineConfig()
{
    if (hadPrevious_)
        qputenv("VELONA_ENGINE_CONFIG", previous_);
    else
        qunsetenv("VELONA_ENGINE_CONFIG");
}

void TempEngineConfig::setPath(const QString& path)
{
    path_ = path;
    qputenv("VELONA_ENGINE_CONFIG", path.toLocal8Bit());
}
