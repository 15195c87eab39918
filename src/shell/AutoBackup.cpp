/*
 * Decides at exit whether the automatic backup is due and runs it: AutoBackupOnExit reads the last
 * date and interval from the first settings row, asks AutoBackupDue, shows the backup form, and
 * writes today back only when that form reports success.
 */
#include "shell/AutoBackup.h"

#include "common/DTCalc.h"
#include "common/UserRights.h"
#include "data/uDm.h"
#include "platform/SystemClock.h"
#include "shell/uAutoBackup.h"

namespace {
const QString DateFormat = QStringLiteral("yyyy-MM-dd");
}

bool AutoBackupDue(bool loggedIn, const QDate& today, const QString& backupDate, int backupChk)
{
    if (!loggedIn)
        return false;
    // Stays 0 for an empty date, so only an interval of 0 or less makes it due.
    qint64 days = 0;
    if (!backupDate.isEmpty()) {
        const QDate last = QDate::fromString(backupDate, DateFormat);
        if (!last.isValid())
            return true;
        TDTCalc span;
        span.SetStartTime(today.startOfDay());
        span.SetEndTime(last.startOfDay());
        // Without sign, a last date after today counts like one before it; e.g. 3 days away with
        // an interval of 7 gives days 3, not due.
        days = qAbs(span.Days());
    }
    return days >= backupChk;
}

void AutoBackupOnExit(QWidget& mainForm)
{
    db::Table* setup = LoggedIn && Dm ? Dm->DbSetup : nullptr;
    if (!setup || !setup->Active() || setup->IsEmpty())
        return;
    setup->First();
    const QDate today = Clock().Now().date();
    if (!AutoBackupDue(LoggedIn, today, setup->FieldByName("BackupDate").AsString(),
                       setup->FieldByName("BackupChk").AsInteger()))
        return;
    TFrmAutoBackup form(&mainForm);
    form.exec();
    // Only a written archive counts as the last backup, so a failed one is tried again next time.
    if (!form.Succeeded())
        return;
    setup->Edit();
    setup->FieldByName("BackupDate").SetAsString(today.toString(DateFormat));
    setup->Post();
}
