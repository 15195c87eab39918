/*
 * Resolves files beside the program: a process-wide override folder, made absolute when set, takes
 * precedence over the executable's folder, and each file name is joined onto whichever folder
 * applies.
 */
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString& overrideFolder()
{
    static QString folder;
    return folder;
}
}

QString ProgramFolder()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    return QCoreApplication::applicationDirPath();
}

void SetProgramFolder(const QString& path)
{
    overrideFolder() = path.isEmpty() ? QString() : QDir(path).absolutePath();
}

QString ProgramFile(const QString& name)
{
    return QDir(ProgramFolder()).filePath(name);
}

QString PcSettingsFile()
{
    return ProgramFile("Velona.ini");
}
