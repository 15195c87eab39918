#pragma once
#include <QDialog>

class QPushButton;
class TBackupPanel;

// Brings a backup archive back over the data folder, after a safety archive ("Auto_") of it.
class TFrmRestore : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRestore(QWidget* owner = nullptr);

    void suiButton1Click();  // "불러오기"
    void suiButton2Click();  // "닫기"

    TBackupPanel* Panel;
    QPushButton* suiButton1;
    QPushButton* suiButton2;
};

