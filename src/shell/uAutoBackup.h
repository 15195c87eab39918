#pragma once
#include "common/FirstShow.h"

#include <QDialog>

class QPushButton;
class TBackupPanel;

// The automatic backup at exit: zips the data folder as soon as it shows, then waits for "종료".
class TFrmAutoBackup : public FirstShow<QDialog> {
    Q_OBJECT
public:
    explicit TFrmAutoBackup(QWidget* owner = nullptr);

    void FormActivate();
    void suiButton1Click();  // "종료"
    // Whether the archive was written (the last backup date is stored only then).
    bool Succeeded() const { return succeeded_; }

    TBackupPanel* Panel;
    QPushButton* suiButton1;

protected:
    void FirstShown() override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool finished_ = false;
    bool succeeded_ = false;
};
