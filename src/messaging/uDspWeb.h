#pragma once
#include <QDialog>

#include <memory>

class QPrinter;
class QPushButton;
class QStatusBar;
class QUrl;
class QWebEngineView;

// The program's own page window: a service's page with back, stop, reload, print and close, and the
// hovered link in the status bar. Closing stops any load before the window goes.
class TFrmDspWeb : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDspWeb(QWidget* owner = nullptr);
    ~TFrmDspWeb() override;

    // Starts loading the address with a POST of the body, sent as the given content type.
    void Post(const QUrl& url, const QByteArray& contentType, const QByteArray& body);

    void BitBtn5Click();  // "뒤로"
    void BitBtn2Click();  // "중지"
    void BitBtn3Click();  // "새로고침"
    void BitBtn4Click();  // "출력"
    void BitBtn1Click();  // "닫기"
    void xWebStatusTextChange(const QString& text);

    QPushButton *BitBtn5, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn1;
    QWebEngineView* xWeb;
    QStatusBar* StatusBar1;

protected:
    void done(int result) override;

private:
    // Lives from the print dialog's OK until the page has been printed.
    std::unique_ptr<QPrinter> printer_;
};

// Set while a TFrmDspWeb exists.
extern TFrmDspWeb* FrmDspWeb;

// The window's library entry, looked up by this name: shows the page posted with the body, modal to
// the owner, until it is closed.
extern "C" Q_DECL_EXPORT void VelonaOpenPostedPage(QWidget* owner, const QUrl& url, const QByteArray& contentType,
                                                   const QByteArray& body);
