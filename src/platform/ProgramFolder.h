#pragma once
#include <QString>

// "Beside the program": the executable's folder, or the folder a test points it at.
QString ProgramFolder();
// Points ProgramFolder() at another folder (tests); an empty path restores the executable's folder.
void SetProgramFolder(const QString& path);
// ProgramFolder() joined with a relative name, with '/' separators.
QString ProgramFile(const QString& name);
// This PC's settings file, "Velona.ini" beside the program: what the screens keep between runs, the
// ports and printers of this PC, the version of the shop's tables.
QString PcSettingsFile();
