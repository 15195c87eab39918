/*
 * Checks for and installs a newer program file. TAutoUpgrader waits for the main window's first
 * show, fetches the signed manifest and, for a newer entry, confirms with the user and opens
 * TFrmUpgrade. That form downloads beside the program, backs up the running file, renames the new
 * one over it and clears LoggedIn, the flag Offer reads to close the window. CheckUpdateAtStart
 * decides whether an upgrader is made at all.
 */
#include "shell/AutoUpgrader.h"

#include "common/UserRights.h"
#include "platform/Dialogs.h"
#include "platform/DiskFiles.h"
#include "platform/ProgramFolder.h"
#include "shell/Downloads.h"
#include "shell/uMain.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTimer>

#include <filesystem>

namespace {

const QString NoFile = QStringLiteral("서버에 파일이 없거나, 서버에 연결할 수 없습니다.");
const QString NotNewer = QStringLiteral("받을 프로그램이 지금의 버전보다 새 버전이 아니어서 바꾸지 않습니다.");

}

TFrmUpgrade::TFrmUpgrade(const UpgradeSettings& settings, const release::Entry& entry, QWidget* owner)
    : FirstShow(QStringLiteral("프로그램 업데이트"),
                QStringLiteral("새 버전의 프로그램을 받아 지금의 프로그램과 바꿉니다.\n지금의 프로그램은 \"backup\" 폴더에 남습니다."),
                false, owner),
      settings_(settings), entry_(entry)
{
    setObjectName("FrmUpgrade");
}

void TFrmUpgrade::FirstShown()
{
    // Zero delay queues btnDownClick on the event loop, so the download starts after showing has
    // finished rather than inside it.
    QTimer::singleShot(0, this, &TDownloadForm::btnDownClick);
}

bool TFrmUpgrade::Download()
{
    // Checked again here because the form takes whatever entry it is given; e.g. an entry at
    // version 4 against versionNumber 4 stops.
    if (entry_.version <= settings_.versionNumber) {
        IdHTTP1Status(" >> " + NotNewer);
        Dialogs::Error(NotNewer);
        return false;
    }
    const QDir folder(settings_.folder);
    const QString program = folder.filePath(settings_.fileName);
    // Downloaded beside the program so that the final rename stays within one folder.
    const QString arrived = program + ".update";
    const release::Result result =
        Fetch(settings_.fileUrl, entry_, arrived, QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    if (!result.Ok()) {
        ShowFailure(result, NoFile);
        return false;
    }
    // Deletes the side file on every return from here on; after a successful rename nothing has
    // that name any more, so the removal finds nothing.
    struct Remove {
        QString file;
        ~Remove() { QFile::remove(file); }
    } remove{arrived};
    try {
        // Taken before anything touches the program file, so a failure here leaves the old program
        // in place.
        BackupFileCopy(settings_.folder, settings_.fileName);
    } catch (const std::exception& e) {
        IdHTTP1Status(" >> " + Dialogs::ErrorText(e));
        Dialogs::Error(Dialogs::ErrorText(e) + QStringLiteral("\r\r업데이트를 멈췄습니다. 지금의 프로그램은 그대로 있습니다."));
        return false;
    }
    // Executable already: whenever the process ends, the program file is the old one or the new one.
    std::error_code failed;
    std::filesystem::rename(QFile::encodeName(arrived).toStdString(), QFile::encodeName(program).toStdString(), failed);
    if (failed) {
        Dialogs::Error(QStringLiteral("새 프로그램 파일로 바꾸지 못했습니다: %1").arg(program));
        return false;
    }
    disk::SyncFolder(settings_.folder);
    LoggedIn = false;
    Dialogs::ShowMessage(QStringLiteral("업데이트가 끝났습니다.\r\r프로그램을 다시 실행하세요."));
    return true;
}

TAutoUpgrader::TAutoUpgrader(const UpgradeSettings& settings, QWidget* mainWindow)
    : QObject(mainWindow), settings_(settings), main_(mainWindow)
{
    main_->installEventFilter(this);
}

bool TAutoUpgrader::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == main_ && event->type() == QEvent::Show) {
        // Removed at once so that only the first Show schedules a check.
        main_->removeEventFilter(this);
        // After the window's own first show: a login cancelled there closes it without a check.
        QTimer::singleShot(0, this, [this] {
            if (LoggedIn && main_->isVisible())
                CheckAndUpgrade();
        });
    }
    return QObject::eventFilter(watched, event);
}

void TAutoUpgrader::Check(std::function<void(const std::optional<release::Entry>&)> found)
{
    // Without the maker's key, found gets nullopt synchronously, before Check returns; otherwise
    // it is called later from the fetch's callback.
    if (release::MakerKey().isEmpty()) {
        found(std::nullopt);
        return;
    }
    http::Options options = downloads::RequestOptions();
    options.timeoutMs = 10000;
    // Held in fetch_ so the request outlives this call; a later Check replaces the earlier fetch.
    fetch_ = std::make_unique<release::ManifestFetch>(
        settings_.infoUrl, options, [this, found](const release::Result& result, const release::Manifest& manifest) {
            // A failed fetch, a manifest without listedPath, or an equal or lower version all end
            // in nullopt.
            const release::Entry* entry = result.Ok() ? manifest.Find(settings_.listedPath) : nullptr;
            if (entry && entry->version > settings_.versionNumber)
                found(*entry);
            else
                found(std::nullopt);
        });
}

void TAutoUpgrader::CheckAndUpgrade()
{
    Check([this](const std::optional<release::Entry>& entry) {
        if (entry)
            Offer(*entry);
    });
}

void TAutoUpgrader::Offer(const release::Entry& entry)
{
    // The window may have closed (or the user logged off) while the host was asked.
    if (!LoggedIn || !main_->isVisible())
        return;
    if (!Dialogs::Confirm(QStringLiteral("새 버전의 프로그램이 있습니다.\r\r지금 업데이트 하시겠습니까?")))
        return;
    TFrmUpgrade form(settings_, entry, main_);
    form.exec();
    // Installed: the program file is free for the next start, and no backup runs at this exit.
    if (!LoggedIn)
        main_->close();
}

TAutoUpgrader* StartAutoUpgrade(QWidget* mainWindow, const QString& host)
{
    // The window becomes the upgrader's QObject parent, so the upgrader is deleted with the window
    // and the caller need not keep the pointer.
    return new TAutoUpgrader(MakeUpgradeSettings(host, ProgramFolder(), release::ProgramFileName()), mainWindow);
}

void CheckUpdateAtStart(TFrmMain& mainForm)
{
    // The returned upgrader is not kept here; the main form owns it.
    if (ShouldCheckUpdate(PcSettingsFile()) && !UpdateHost.isEmpty() && !release::MakerKey().isEmpty())
        StartAutoUpgrade(&mainForm, UpdateHost);
}
