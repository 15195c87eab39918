#pragma once
#include "shell/DownloadForm.h"

// "우편번호 다운로드": fetches the post-code table and takes it into the database in place of the
// old one; the program is to be started again afterwards.
class TFrmZipcodeDownload : public TDownloadForm {
    Q_OBJECT
public:
    explicit TFrmZipcodeDownload(QWidget* owner = nullptr);

protected:
    bool Download() override;
};
