#pragma once
#include "platform/Archive.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QProgressBar;
class QStatusBar;
class QPushButton;
class QVBoxLayout;

// The controls that the backup and restore forms share: the archive path (backup forms only), the
// gauges "전체" and "파일", the list of files taken and the status bar, all fed by one progress call.
class TBackupPanel : public QWidget {
    Q_OBJECT
public:
    TBackupPanel(const QString& listCaption, bool showPath, QWidget* parent = nullptr);

    void progress(const archive::Progress& p);
    // Everything back to empty before an operation.
    void clear();
    void setArchivePath(const QString& path);
    void setStatus(const QString& text);
    // Whether the status tells of files being extracted rather than zipped.
    void setExtracting(bool extracting) { extracting_ = extracting; }
    // A row of the form's buttons, then the status bar at the bottom.
    void addButtons(const QList<QPushButton*>& buttons);
    // Writes one archive of the data folder into the backup folder, named after now, the path shown.
    archive::Result writeArchive(const QString& backupFolder, const QString& prefix = {});

    QLabel* Label8;
    QProgressBar* Gauge2;  // the whole operation
    QProgressBar* Gauge1;  // the current file
    QListWidget* ListBox1;
    QStatusBar* StatusBar1;
    QVBoxLayout* layout;

private:
    QVBoxLayout* layout_;
    bool extracting_ = false;
};

// The data folder of the alias, as the backup and the restore use it.
QString BackupDataFolder();

// A form's message with the archive's notice after it, when there is one.
QString WithNotice(const QString& message, const QString& notice, const QString& separator = "\r\r");

// The hourglass cursor while an archive is written or extracted.
void SetBusyCursor(bool busy);
