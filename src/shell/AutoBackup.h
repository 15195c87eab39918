#pragma once
#include <QDate>
#include <QString>

class QWidget;

// Whether the automatic backup is due at exit: only while a user is logged in, when the days between
// today and the last backup date, without sign, have reached the interval (0: at every exit). An empty
// date counts as 0 days; a date that cannot be read counts as due, so the next backup mends it.
bool AutoBackupDue(bool loggedIn, const QDate& today, const QString& backupDate, int backupChk);

// Runs when the main form closes: when the backup is due, shows the automatic backup form and, when
// its archive was written, stores today as the last backup date in the settings row.
void AutoBackupOnExit(QWidget& mainForm);
