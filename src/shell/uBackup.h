#pragma once
#include <QDialog>

class QPushButton;
class TBackupPanel;

// The manual backup: "저장" zips the data folder into the backup folder.
class TFrmBackup : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBackup(QWidget* owner = nullptr);

    void suiButton1Click();  // "저장"
    void suiButton2Click();  // "닫기"

    TBackupPanel* Panel;
    QPushButton* suiButton1;
    QPushButton* suiButton2;
};

