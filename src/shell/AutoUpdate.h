#pragma once
#include <QString>
#include <QUrl>

// Whether the program looks for a new version of itself at start: [UPDATE] AUTO of Velona.ini,
// 1 = at every start, 0 = never, missing = not chosen yet.
void WriteAutoUpdate(const QString& iniPath, int value);
// Asks the question once; Yes stores 1 and gives true, No stores 0.
bool AskAutoUpdate(const QString& iniPath);
// The stored choice; a choice not made yet is asked first, and a Yes gives 1 (a No gives -1 for
// this start and 0 from then on).
int ReadAutoUpdate(const QString& iniPath);
// The choice is read (and asked) first, so the question comes on the first start even without a
// network; true only for 1 on a PC with a network address.
bool ShouldCheckUpdate(const QString& iniPath, bool (*hasNetwork)() = nullptr);

// The program's version number, which the version listed for the program file is compared with.
inline constexpr int ProgramVersionNumber = 4;

// The update host, a setting of the build (none: no automatic update); the environment variable
// VELONA_UPDATE_HOST names another (a run against a test server).
QString DefaultUpdateHost();
inline QString UpdateHost = DefaultUpdateHost();

// What the program hands to the upgrader.
struct UpgradeSettings {
    QUrl infoUrl;        // the host's "/update/" folder and the info file, the signed manifest
    QString listedPath;  // "upfile/" and the program file, its name unchanged, as the manifest lists it
    QUrl fileUrl;        // that file on the host
    int versionNumber = ProgramVersionNumber;
    QString folder;      // the program's folder
    QString fileName;    // the program file
};
UpgradeSettings MakeUpgradeSettings(const QString& host, const QString& folder, const QString& fileName);

// Copies folder/fileName into folder/backup/ (made when missing), replacing an earlier copy only
// once the new one is complete. Throws (a Korean text) when no copy could be made.
void BackupFileCopy(const QString& folder, const QString& fileName);
