/*
 * Supplies the help download to the shared download form: Download fetches the listed help file
 * into the program folder, with no extra permissions, and reports the outcome.
 */
#include "shell/uHelpDown.h"

#include "platform/Dialogs.h"
#include "platform/ProgramFolder.h"

TFrmHelpDown::TFrmHelpDown(QWidget* owner)
    : TDownloadForm(QStringLiteral("도움말 다운로드"),
                    QStringLiteral("프로그램의 도움말 파일을 받습니다.\n\"다운로드\"를 누르세요."), true, owner)
{
    setObjectName("FrmHelpDown");
}

bool TFrmHelpDown::Download()
{
    const release::Result result = FetchListed("help/velona.chm", ProgramFile("velona.chm"));
    if (!result.Ok()) {
        ShowFailure(result, QStringLiteral("서버에 파일이 없거나, 서버에 연결할 수 없습니다."));
        return false;
    }
    Dialogs::ShowMessage(QStringLiteral("받기가  완료 되었습니다."));
    return true;
}
