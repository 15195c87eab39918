/*
 * Supplies the utility download to the shared download form. Download fetches the listed file into
 * the program folder with execute permission for owner, group and others, then reports success or
 * failure.
 */
#include "shell/uDownload.h"

#include "platform/Dialogs.h"
#include "platform/ProgramFolder.h"

#include <QFile>

TFrmDownload::TFrmDownload(QWidget* owner)
    : TDownloadForm(QStringLiteral("유틸리티 다운로드"),
                    QStringLiteral("프로그램 업데이트 유틸리티를 받습니다.\n\"다운로드\"를 누르세요."), false, owner)
{
    setObjectName("FrmDownload");
}

bool TFrmDownload::Download()
{
    const release::Result result = FetchListed("upfile/vlutil.exe", ProgramFile("vlutil.exe"),
                                               QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    if (!result.Ok()) {
        ShowFailure(result, QStringLiteral("서버에 파일이 없거나, 서버에 연결할 수 없습니다."));
        return false;
    }
    Dialogs::ShowMessage(QStringLiteral("받기가  완료 되었습니다."));
    return true;
}
