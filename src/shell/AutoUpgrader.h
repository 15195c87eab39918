#pragma once
#include "common/FirstShow.h"
#include "shell/AutoUpdate.h"
#include "shell/DownloadForm.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class TFrmMain;

// "프로그램 업데이트": fetches the new program file as soon as it shows. The file must be the one the
// signed manifest lists, of a version above this one; it arrives beside the program with its execute
// bits, the running program file is copied into "backup/" (the update stops when that fails), and
// then the new file takes its place in one rename.
class TFrmUpgrade : public FirstShow<TDownloadForm> {
    Q_OBJECT
public:
    TFrmUpgrade(const UpgradeSettings& settings, const release::Entry& entry, QWidget* owner = nullptr);

protected:
    bool Download() override;
    void FirstShown() override;

private:
    UpgradeSettings settings_;
    release::Entry entry_;
};

// The automatic update of a main window: once the window has shown with a user logged in, asks the
// update host for its signed manifest without holding the window up, and when it lists the program
// file with a version above this one, offers it, installs it with TFrmUpgrade and closes the window,
// so that the program is started anew. Any failure of the check leaves the program as it is, without
// a word.
class TAutoUpgrader : public QObject {
    Q_OBJECT
public:
    TAutoUpgrader(const UpgradeSettings& settings, QWidget* mainWindow);

    // Asks the host and returns at once; `found` gets the newer version's entry, if any.
    void Check(std::function<void(const std::optional<release::Entry>&)> found);
    // Checks, then asks and installs.
    void CheckAndUpgrade();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Offer(const release::Entry& entry);

    UpgradeSettings settings_;
    QWidget* main_;
    std::unique_ptr<release::ManifestFetch> fetch_;  // the last check's, kept until the next
};

// Gives a main window its upgrader, set for the update host and this program's file.
TAutoUpgrader* StartAutoUpgrade(QWidget* mainWindow, const QString& host);
// The main form's creation: the choice is read (and asked on the first start) first; with the
// choice 1, a network address, an update host of the build and the maker's key, the main form gets
// its upgrader.
void CheckUpdateAtStart(TFrmMain& mainForm);
