#pragma once
#include "shell/DownloadForm.h"

// "유틸리티 다운로드": fetches the update utility vlutil.exe beside the program. Only a file with the
// digest pinned in the settings is put in place, and made executable only then.
class TFrmDownload : public TDownloadForm {
    Q_OBJECT
public:
    explicit TFrmDownload(QWidget* owner = nullptr);

protected:
    bool Download() override;
};
