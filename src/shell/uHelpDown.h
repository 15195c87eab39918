#pragma once
#include "shell/DownloadForm.h"

// "도움말 다운로드": fetches the help file velona.chm beside the program.
class TFrmHelpDown : public TDownloadForm {
    Q_OBJECT
public:
    explicit TFrmHelpDown(QWidget* owner = nullptr);

protected:
    bool Download() override;
};
