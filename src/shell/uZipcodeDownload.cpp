/*
 * Replaces the post-code data. FetchListed writes the server's Zipcode.DB into a temporary folder
 * inside the data folder, and ImportZipcodeTable takes that file into the database. After that the
 * user is logged out and told to start the program again. A failed fetch or import shows why and
 * returns false.
 */
#include "shell/uZipcodeDownload.h"

#include "common/UserRights.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "shell/Downloads.h"

#include <QDir>
#include <QTemporaryDir>

TFrmZipcodeDownload::TFrmZipcodeDownload(QWidget* owner)
    : TDownloadForm(QStringLiteral("우편번호 다운로드"),
                    QStringLiteral("새 우편번호 자료를 받아 지금의 자료와 바꿉니다.\n\"다운로드\"를 누르세요."), false,
                    owner)
{
    setObjectName("FrmZipcodeDownload");
}

bool TFrmZipcodeDownload::Download()
{
    const QString folder = Dm->Database.Folder();
    // The table arrives apart from every file of the data folder and is gone once it was taken in.
    const QTemporaryDir arrival(QDir(folder).filePath("Zipcode-XXXXXX"));
    const QString file = arrival.filePath("Zipcode.DB");
    const release::Result result = FetchListed("zipcode/Zipcode.DB", file);
    if (!result.Ok()) {
        ShowFailure(result, QStringLiteral("서버에 파일[Zipcode.DB]이 없거나, 서버에 연결할 수 없습니다."));
        return false;
    }
    try {
        downloads::ImportZipcodeTable(Dm->Database, file);
    } catch (const std::exception& e) {
        // The error text also goes to the status line, prefixed by " >> ", before the error
        // dialog.
        IdHTTP1Status(" >> " + Dialogs::ErrorText(e));
        Dialogs::ShowError(e);
        return false;
    }
    LoggedIn = false;
    Dialogs::ShowMessage(QStringLiteral("받기가 완료 되었습니다.프로그램을 다시 실행하세요"));
    // Old post-code files are removed only after the import has succeeded.
    downloads::RemoveOldPostCodeFiles(folder);
    return true;
}
