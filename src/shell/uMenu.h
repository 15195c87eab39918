#pragma once
#include <QWidget>

// What each item of the main menu opens: every form is owned by the main form, shown modally and
// freed when it closes (also when it raises). Items whose forms are not in the program yet open
// nothing.
void ShowCustomers(QWidget* owner);
void ShowAttendance(QWidget* owner);
void ShowStockIO(QWidget* owner);
void ShowCashBook(QWidget* owner);
void ShowAnalysis(QWidget* owner);
void ShowSetup(QWidget* owner);
void ShowCompanies(QWidget* owner);
void ShowProducts(QWidget* owner);
void ShowClinicStyles(QWidget* owner);
void ShowStaff(QWidget* owner);
void ShowUserList(QWidget* owner);
void ShowZipcodes(QWidget* owner);
void ShowShopInfo(QWidget* owner);
void ShowBackup(QWidget* owner);
void ShowDataRebuild(QWidget* owner);
void ShowBirthdayUpdate(QWidget* owner);
void ShowRestore(QWidget* owner);
void ShowAbout(QWidget* owner);
void OpenHelpFile(QWidget* owner);
// Starts the update utility (clearing the logged-in state), or offers its download.
void RunUpdateUtility(QWidget* owner);
void ShowUtilityDownload(QWidget* owner);
void ShowZipcodeDownload(QWidget* owner);
