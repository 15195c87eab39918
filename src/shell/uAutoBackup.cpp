/*
 * Runs the backup at exit without the user starting it. FirstShown defers FormActivate past the
 * first paint, and FormActivate writes the archive, shows the outcome and enables "종료". Until
 * finished_ is set, closeEvent and reject refuse to close, so neither the window system nor Escape
 * interrupts the work.
 */
#include "shell/uAutoBackup.h"

#include "data/uDm.h"
#include "shell/BackupArchive.h"
#include "shell/BackupPanel.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TFrmAutoBackup::TFrmAutoBackup(QWidget* owner) : FirstShow(owner)
{
    setObjectName("FrmAutoBackup");
    setWindowTitle("자료 백업");
    // No border icons: only "종료" closes it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    Panel = new TBackupPanel("압축파일", true, this);
    layout->addWidget(Panel);
    suiButton1 = new QPushButton("종료", this);
    suiButton1->setEnabled(false);
    Panel->addButtons({suiButton1});
    connect(suiButton1, &QPushButton::clicked, this, &TFrmAutoBackup::suiButton1Click);
}

void TFrmAutoBackup::FirstShown()
{
    // After the first paint, so the form is on screen while it works.
    QTimer::singleShot(0, this, &TFrmAutoBackup::FormActivate);
}

void TFrmAutoBackup::FormActivate()
{
    SetBusyCursor(true);
    Panel->clear();
    const archive::Result r = Panel->writeArchive(backup::BackupFolderOf(Dm));
    // Succeeded reads this after exec; a failed archive leaves it false but still lets the dialog
    // close once finished.
    succeeded_ = r.ok;
    // The status text starts with a space on both paths.
    Panel->setStatus(r.ok ? " " + WithNotice(backup::ZippedMessage(r.fileCount), r.notice, " ")
                          : " 백업하지 못했습니다. " + r.error);
    SetBusyCursor(false);
    finished_ = true;
    suiButton1->setEnabled(true);
    suiButton1->show();
}

void TFrmAutoBackup::suiButton1Click() { accept(); }

void TFrmAutoBackup::closeEvent(QCloseEvent* event)
{
    if (finished_)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void TFrmAutoBackup::reject()
{
    if (finished_)
        QDialog::reject();
}
