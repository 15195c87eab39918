/*
 * The manual backup dialog: "저장" writes the archive of the data folder through the shared backup
 * panel and reports the result in a message box, and "닫기" closes it.
 */
#include "shell/uBackup.h"

#include "platform/Dialogs.h"
#include "shell/BackupArchive.h"
#include "shell/BackupPanel.h"
#include "data/uDm.h"

#include <QPushButton>
#include <QVBoxLayout>

TFrmBackup::TFrmBackup(QWidget* owner) : QDialog(owner)
{
    setObjectName("FrmBackup");
    setWindowTitle("자료 백업");
    auto* layout = new QVBoxLayout(this);
    Panel = new TBackupPanel("압축파일", true, this);
    layout->addWidget(Panel);
    suiButton1 = new QPushButton("저장", this);
    suiButton2 = new QPushButton("닫기", this);
    Panel->addButtons({suiButton1, suiButton2});
    connect(suiButton1, &QPushButton::clicked, this, &TFrmBackup::suiButton1Click);
    connect(suiButton2, &QPushButton::clicked, this, &TFrmBackup::suiButton2Click);
}

void TFrmBackup::suiButton1Click()
{
    // "닫기" is disabled during the write so the dialog cannot close mid-archive; it comes back on
    // after either outcome.
    suiButton2->setEnabled(false);
    SetBusyCursor(true);
    Panel->clear();
    const archive::Result r = Panel->writeArchive(backup::BackupFolderOf(Dm));
    SetBusyCursor(false);
    if (r.ok)
        Dialogs::ShowMessage(WithNotice(backup::ZippedMessage(r.fileCount), r.notice));
    else
        Dialogs::Error("백업하지 못했습니다.\r" + r.error);
    suiButton2->setEnabled(true);
}

void TFrmBackup::suiButton2Click() { close(); }
