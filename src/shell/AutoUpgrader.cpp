#include "shell/AutoUpgrader.h"

#include "common/UserRights.h"
#include "platform/Dialogs.h"
#include "platform/ProgramFolder.h"
#include "shell/Downloads.h"
#include "shell/uMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <filesystem>

namespace {

const QString NoFile = QStringLiteral("서버에 파일이 없거나, 서버에 연결할 수 없습니다.");

}

TFrmUpgrade::TFrmUpgrade(const UpgradeSettings& settings, const UpdateInfo& info, QWidget* owner)
    : TDownloadForm(QStringLiteral("프로그램 업데이트"),
                    QStringLiteral("새 버전의 프로그램을 받아 지금의 프로그램과 바꿉니다.\n지금의 프로그램은 \"backup\" 폴더에 남습니다."),
                    false, owner),
      settings_(settings), info_(info)
{
    setObjectName("FrmUpgrade");
}

void TFrmUpgrade::showEvent(QShowEvent* event)
{
    TDownloadForm::showEvent(event);
    if (started_)
        return;
    started_ = true;
    QTimer::singleShot(0, this, &TDownloadForm::btnDownClick);
}

bool TFrmUpgrade::Download()
{
    const QDir folder(settings_.folder);
    const QString program = folder.filePath(settings_.fileName);
    const QString arrived = program + ".update";
    QString error;
    if (!Fetch(settings_.fileUrl, arrived, info_.sha256, &error)) {
        ShowFailure(error, NoFile);
        return false;
    }
    struct Remove {
        QString file;
        ~Remove() { QFile::remove(file); }
    } remove{arrived};
    try {
        BackupFileCopy(settings_.folder, settings_.fileName);
    } catch (const std::exception& e) {
        IdHTTP1Status(" >> " + Dialogs::ErrorText(e));
        Dialogs::Error(Dialogs::ErrorText(e) + QStringLiteral("\r\r업데이트를 멈췄습니다. 지금의 프로그램은 그대로 있습니다."));
        return false;
    }
    const QFile::Permissions permissions = QFile::permissions(program) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    std::error_code failed;
    std::filesystem::rename(QFile::encodeName(arrived).toStdString(), QFile::encodeName(program).toStdString(), failed);
    if (failed) {
        Dialogs::Error(QStringLiteral("새 프로그램 파일로 바꾸지 못했습니다: %1").arg(program));
        return false;
    }
    QFile::setPermissions(program, permissions);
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
    if (watched == main_ && event->type() == QEvent::Show && !started_) {
        started_ = true;
        // After the window's own first show: a login cancelled there closes it without a check.
        QTimer::singleShot(0, this, [this] {
            if (LoggedIn && main_->isVisible())
                CheckAndUpgrade();
        });
    }
    return QObject::eventFilter(watched, event);
}

std::optional<UpdateInfo> TAutoUpgrader::Check() const
{
    const QString pinned = downloads::PinnedSha256(InfoFileName(settings_.fileName));
    if (pinned.isEmpty())
        return std::nullopt;
    http::Options options = downloads::RequestOptions();
    options.sha256 = pinned;
    options.timeoutMs = 10000;
    QByteArray text;
    QString error;
    if (!http::DownloadBytes(settings_.infoUrl, &text, &error, options))
        return std::nullopt;
    const std::optional<UpdateInfo> info = ParseUpdateInfo(text);
    if (!info || info->version <= settings_.versionNumber)
        return std::nullopt;
    return info;
}

void TAutoUpgrader::CheckAndUpgrade()
{
    const std::optional<UpdateInfo> info = Check();
    // The window may have closed (or the user logged off) while the host was asked.
    if (!info || !LoggedIn || !main_->isVisible())
        return;
    if (!Dialogs::Confirm(QStringLiteral("새 버전의 프로그램이 있습니다.\r\r지금 업데이트 하시겠습니까?")))
        return;
    TFrmUpgrade form(settings_, *info, main_);
    form.exec();
    // Installed: the program file is free for the next start, and no backup runs at this exit.
    if (!LoggedIn)
        main_->close();
}

TAutoUpgrader* StartAutoUpgrade(QWidget* mainWindow, const QString& host)
{
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return new TAutoUpgrader(MakeUpgradeSettings(host, ProgramFolder(), program), mainWindow);
}

void CheckUpdateAtStart(TFrmMain& mainForm)
{
    if (!UpdateHost.isEmpty() && ShouldCheckUpdate(ProgramFile("Velona.ini")))
        StartAutoUpgrade(&mainForm, UpdateHost);
}
