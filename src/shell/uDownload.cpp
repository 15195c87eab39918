#include "shell/uDownload.h"

#include "platform/Dialogs.h"
#include "platform/ProgramFolder.h"
#include "shell/Downloads.h"

#include <QFile>

TFrmDownload::TFrmDownload(QWidget* owner)
    : TDownloadForm(QStringLiteral("유틸리티 다운로드"),
                    QStringLiteral("프로그램 업데이트 유틸리티를 받습니다.\n\"다운로드\"를 누르세요."), false, owner)
{
    setObjectName("FrmDownload");
}

bool TFrmDownload::Download()
{
    const QString sha256 = downloads::PinnedSha256("vlutil.exe");
    if (sha256.isEmpty()) {
        Dialogs::Error(QStringLiteral("받을 파일을 확인할 값(SHA-256)이 설정되어 있지 않아 받지 않습니다.\r\r구입처에 문의하세요."));
        return false;
    }
    const QString target = ProgramFile("vlutil.exe");
    QString error;
    if (!Fetch(downloads::HostUrl(downloads::DownloadHost, "/upfile/vlutil.exe"), target, sha256, &error)) {
        ShowFailure(error, QStringLiteral("서버에 파일이 없거나, 서버에 연결할 수 없습니다."));
        return false;
    }
    QFile::setPermissions(target, QFile::permissions(target) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    Dialogs::ShowMessage(QStringLiteral("받기가  완료 되었습니다."));
    return true;
}
