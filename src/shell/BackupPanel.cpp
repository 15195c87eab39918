/*
 * Builds the panel that the backup and restore forms share and feeds it from the archive layer's
 * progress callback. The constructor lays out the path label, the two gauges and the file list,
 * but only creates the status bar. addButtons must be called afterwards: it adds the button row
 * and then the status bar, which keeps the bar at the bottom. writeArchive passes
 * backup::WriteBackup the alias data folder, the clock's current time and progress as its
 * callback, then shows the archive path. The free helpers join a form's message to a notice and
 * switch the wait cursor.
 */
#include "shell/BackupPanel.h"

#include "common/DataAlias.h"
#include "data/uDm.h"
#include "platform/SystemClock.h"
#include "shell/BackupArchive.h"

#include <QApplication>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
// A total of 0 counts as finished instead of dividing by zero. For example, percent(0, 0) is 100
// and percent(250, 1000) is 25. The product done*100 stays in qint64, so large byte counts do not
// overflow before the division.
int percent(qint64 done, qint64 total) { return total > 0 ? int(done * 100 / total) : 100; }
}

TBackupPanel::TBackupPanel(const QString& listCaption, bool showPath, QWidget* parent) : QWidget(parent)
{
    // The layout is kept in layout_ because addButtons appends to it later.
    auto* layout = layout_ = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Label8 = new QLabel(this);
    Label8->setObjectName("Label8");
    // Without showPath the label still exists, only hidden, so setArchivePath can always write to
    // it.
    if (showPath)
        form->addRow("저장경로", Label8);
    else
        Label8->hide();
    Gauge2 = new QProgressBar(this);
    Gauge2->setObjectName("Gauge2");
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName("Gauge1");
    form->addRow("전체", Gauge2);
    form->addRow("파일", Gauge1);
    layout->addLayout(form);
    layout->addWidget(new QLabel(listCaption, this));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    layout->addWidget(ListBox1);
    // The status bar is not added to the layout here; addButtons places it below the button row.
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    clear();
}

// Each phase touches only its own controls. The events processed at the end let the window repaint
// and take input between callbacks.
void TBackupPanel::progress(const archive::Progress& p)
{
    switch (p.phase) {
    case archive::Progress::Phase::FileBegins:
        ListBox1->addItem(p.fileName);
        // The verb comes from extracting_, which the form sets with setExtracting before it
        // starts.
        setStatus(" " + p.fileName + (extracting_ ? " 파일 압축해제 중..." : " 파일 압축중..."));
        break;
    case archive::Progress::Phase::Bytes:
        Gauge1->setValue(percent(p.fileBytesDone, p.fileBytesTotal));
        Gauge2->setValue(percent(p.bytesDone, p.bytesTotal));
        break;
    case archive::Progress::Phase::Saving:
        setStatus("압축 파일 저장 중입니다.  잠시만 기다려 주세요.");
        break;
    }
    QApplication::processEvents();
}

void TBackupPanel::clear()
{
    ListBox1->clear();
    Gauge1->setValue(0);
    Gauge2->setValue(0);
    setStatus({});
}

void TBackupPanel::addButtons(const QList<QPushButton*>& buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    layout_->addLayout(row);
    layout_->addWidget(StatusBar1);
}

archive::Result TBackupPanel::writeArchive(const QString& backupFolder, const QString& prefix)
{
    QString path;
    // WriteBackup fills path as soon as the path is known, so the label shows the archive even
    // when the result reports a failure.
    archive::Result r = backup::WriteBackup(BackupDataFolder(), backupFolder, Clock().Now(), prefix, Dm, &path,
                                            [this](const archive::Progress& p) { progress(p); });
    setArchivePath(path);
    setStatus({});
    return r;
}

QString BackupDataFolder() { return GetAliasDataPath("beauty"); }

void TBackupPanel::setArchivePath(const QString& path) { Label8->setText(QDir::toNativeSeparators(path)); }

void TBackupPanel::setStatus(const QString& text)
{
    if (text.isEmpty())
        StatusBar1->clearMessage();
    else
        StatusBar1->showMessage(text);
}

// An empty notice returns the message alone. With the default separator, "done" and "x" give
// "done\r\rx".
QString WithNotice(const QString& message, const QString& notice, const QString& separator)
{
    return notice.isEmpty() ? message : message + separator + notice;
}

// Qt stacks override cursors, so each SetBusyCursor(true) needs a matching SetBusyCursor(false).
void SetBusyCursor(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
