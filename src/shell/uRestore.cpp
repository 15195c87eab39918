/*
 * Restores a chosen backup archive over the data folder. The user must confirm and pick a zip from
 * the backup folder. A safety archive with the prefix "Auto_" of the current data is then written,
 * and a failure there stops everything. The restore runs with its progress shown in the panel, and
 * its result decides the message. When the data was restored but not reopened, or the restore got
 * stuck, LoggedIn is cleared.
 */
#include "shell/uRestore.h"

#include "common/UserRights.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "shell/BackupArchive.h"
#include "shell/BackupPanel.h"

#include <QPushButton>
#include <QVBoxLayout>

TFrmRestore::TFrmRestore(QWidget* owner) : QDialog(owner)
{
    setObjectName("FrmRestore");
    setWindowTitle("백업 자료 불러오기");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    Panel = new TBackupPanel("복구파일", false, this);
    layout->addWidget(Panel);
    suiButton1 = new QPushButton("불러오기", this);
    suiButton2 = new QPushButton("닫기", this);
    Panel->addButtons({suiButton1, suiButton2});
    connect(suiButton1, &QPushButton::clicked, this, &TFrmRestore::suiButton1Click);
    connect(suiButton2, &QPushButton::clicked, this, &TFrmRestore::suiButton2Click);
}

void TFrmRestore::suiButton1Click()
{
    if (Dialogs::MessageDlg("기존의 사용중인 모든 자료가 삭제됩니다.\r\r복구 하시겠습니까?.", Dialogs::Kind::Confirmation,
                            Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes)
        return;
    const QString backupFolder = backup::BackupFolderOf(Dm);
    // The user starts in the backup folder, and only zip files are offered; cancelling the dialog
    // returns an empty name and stops here.
    const QString chosen = Dialogs::GetOpenFileName(windowTitle(), backupFolder, "*.ZIP (*.zip *.ZIP)");
    if (chosen.isEmpty())
        return;
    SetBusyCursor(true);
    // The panel is reset and put into archive-writing mode so that the safety copy's progress
    // shows.
    Panel->clear();
    Panel->setExtracting(false);
    const archive::Result safety = Panel->writeArchive(backupFolder, "Auto_");
    if (!safety.ok) {
        // Without the safety copy the shop's data would have no way back.
        SetBusyCursor(false);
        Dialogs::Error("현재 자료를 백업하지 못해 복구를 중단합니다.\r" + safety.error);
        return;
    }
    // The close button is disabled while files are being replaced, so the dialog cannot be closed
    // mid-restore.
    suiButton2->setEnabled(false);
    Panel->clear();
    Panel->setExtracting(true);
    const backup::RestoreResult r = backup::RestoreBackup(chosen, BackupDataFolder(), Dm,
                                                          [this](const archive::Progress& p) { Panel->progress(p); });
    Panel->setStatus({});
    suiButton2->setEnabled(true);
    SetBusyCursor(false);
    switch (r.end) {
    case backup::RestoreEnd::Restored:
        // The message shows the number of restored files, followed by any notices from the safety
        // archive and the restore.
        Dialogs::ShowMessage(WithNotice(WithNotice("압축 풀기 완료 : " + QString::number(r.fileCount), safety.notice), r.notice));
        break;
    case backup::RestoreEnd::Refused:
        // The shop's tables are open as before: the user works on and the exit's backup runs.
        Dialogs::Error(backup::RestoreRefusedMessage() + "\r\r" + r.error);
        break;
    case backup::RestoreEnd::RestoredNotOpened:
        Dialogs::Error(backup::RestoreFailedMessage() + "\r\r" + r.error);
        LoggedIn = false;
        break;
    case backup::RestoreEnd::Stuck:
        Dialogs::Error(r.error);
        LoggedIn = false;
        break;
    }
}

void TFrmRestore::suiButton2Click() { close(); }
