#pragma once
#include <QDateTime>
#include <QDialog>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QUrl;

// What the download forms share: a picture with the form's explanation, a progress bar, the list of
// the connection's status lines, the button "다운로드" and a status bar ("상태" and the current text).
// Each form says in Download() what it fetches and what it does with it; the form closes when the
// download succeeded.
class TDownloadForm : public QDialog {
    Q_OBJECT
public:
    void btnDownClick();

    // The HTTP client's events.
    void IdHTTP1Status(const QString& text);
    void IdHTTP1WorkBegin(qint64 size);
    void IdHTTP1Work(qint64 bytes);
    void IdHTTP1WorkEnd();

    QLabel* Image1;
    QProgressBar* ProgressBar1;
    QListWidget* DebugListBox;
    QPushButton* btnDown;
    QStatusBar* StatusBar1;
    QLabel* StatusText;  // the status bar's second panel

    void reject() override;

protected:
    // borderIcons: minimise and maximise beside the close box.
    TDownloadForm(const QString& caption, const QString& explanation, bool borderIcons, QWidget* parent);

    // True when the download is done and the form may close.
    virtual bool Download() = 0;

    // Fetches url into target under the form's progress; a digest, when given, must match before the
    // file is put in place. On failure the cause is added to the status lines.
    bool Fetch(const QUrl& url, const QString& target, const QString& sha256, QString* error);
    // A refused redirect shows its own text; any other failure the form's message.
    static void ShowFailure(const QString& error, const QString& message);

private:
    QDateTime start_;
    qint64 size_ = 0;
    double speed_ = 0;
    bool busy_ = false;
};
