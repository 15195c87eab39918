#pragma once
#include <QString>

class DataFolderClaim;

// The steps of the program's start and end that the entry point and the whole-program tests share.
namespace StartUp {

// The application title: the message boxes carry it once the data store is set up, and the windows
// without a name of their own (the splash, the login, the main window of a shop without a name).
QString ApplicationTitle();

// Qt's own dialogs, buttons and calendars speak Korean like the rest of the program, whatever the
// PC's locale.
void SpeakKorean();
// Claims the data folder and creates and upgrades its tables; false, its message shown, when the
// program must end.
bool PrepareData(DataFolderClaim& claim);
// Opens the data module on the alias; false, its message shown, when it cannot.
bool OpenDataModule();
// Closes the data module as the program ends, the statistics of its file brought up to date first.
void CloseDataModule();

} // namespace StartUp
