#pragma once
#include "shell/DownloadForm.h"

// "유틸리티 다운로드": fetches the update utility vlutil.exe beside the program, executable before it
// takes the old one's place.
class TFrmDownload : public TDownloadForm {
    Q_OBJECT
public:
    explicit TFrmDownload(QWidget* owner = nullptr);

protected:
    bool Download() override;
};
