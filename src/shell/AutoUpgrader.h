#pragma once
#include "shell/AutoUpdate.h"
#include "shell/DownloadForm.h"

#include <QObject>

class TFrmMain;

// "프로그램 업데이트": fetches the new program file as soon as it shows. The file must have the info
// file's digest; the running program file is copied into "backup/" first (the update stops when
// that fails), then the new file takes its place and is made executable.
class TFrmUpgrade : public TDownloadForm {
    Q_OBJECT
public:
    TFrmUpgrade(const UpgradeSettings& settings, const UpdateInfo& info, QWidget* owner = nullptr);

protected:
    bool Download() override;
    void showEvent(QShowEvent* event) override;

private:
    UpgradeSettings settings_;
    UpdateInfo info_;
    bool started_ = false;
};

// The automatic update of a main window: once the window has shown with a user logged in, asks the
// update host's info file (whose digest is pinned in the settings) for a version above this one,
// offers it, installs it with TFrmUpgrade and closes the window, so that the program is started
// anew. Any failure of the check leaves the program as it is, without a word.
class TAutoUpgrader : public QObject {
    Q_OBJECT
public:
    TAutoUpgrader(const UpgradeSettings& settings, QWidget* mainWindow);

    // The newer version that the host offers, if any.
    std::optional<UpdateInfo> Check() const;
    // Checks, asks and installs.
    void CheckAndUpgrade();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    UpgradeSettings settings_;
    QWidget* main_;
    bool started_ = false;
};

// Gives a main window its upgrader, set for the update host and this program's file.
TAutoUpgrader* StartAutoUpgrade(QWidget* mainWindow, const QString& host);
// The main form's creation: with an update host of the build, the choice 1 and a network address,
// the main form gets its upgrader.
void CheckUpdateAtStart(TFrmMain& mainForm);
