#pragma once

class DataFolderClaim;

// The steps of the program's start and end that the entry point and the whole-program tests share.
namespace StartUp {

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
