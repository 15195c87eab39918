/*
 * Shows a service's page in a modal window with back, stop, reload, print and close buttons, and
 * the hovered link in a status bar. Post loads an address with a POST request. The exported entry
 * builds one window on the stack, posts to it and runs it until it is closed. The printer is held
 * in printer_ from the print dialog's OK until printFinished releases it. done stops any load
 * before the dialog ends.
 */
#include "messaging/uDspWeb.h"

#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWebEngineHttpRequest>
#include <QWebEnginePage>
#include <QWebEngineView>

// Points at the newest window; the destructor clears it only while it still points at that window.
TFrmDspWeb* FrmDspWeb = nullptr;

TFrmDspWeb::TFrmDspWeb(QWidget* owner) : QDialog(owner)
{
    setObjectName("FrmDspWeb");
    setWindowTitle(QString());
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    BitBtn5 = new QPushButton("뒤로", this);
    BitBtn2 = new QPushButton("중지", this);
    BitBtn3 = new QPushButton("새로고침", this);
    BitBtn4 = new QPushButton("출력", this);
    BitBtn1 = new QPushButton("닫기", this);
    auto* toolbar = new QHBoxLayout;
    // Auto-default is off, so no toolbar button becomes the dialog's default button for Enter.
    for (QPushButton* b : {BitBtn5, BitBtn2, BitBtn3, BitBtn4, BitBtn1}) {
        b->setAutoDefault(false);
        toolbar->addWidget(b);
    }
    toolbar->addStretch(1);
    toolbar->setContentsMargins(4, 0, 4, 0);

    xWeb = new QWebEngineView(this);
    StatusBar1 = new QStatusBar(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(toolbar);
    layout->addWidget(xWeb, 1);
    layout->addWidget(StatusBar1);
    resize(851, 675);

    connect(BitBtn5, &QPushButton::clicked, this, &TFrmDspWeb::BitBtn5Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmDspWeb::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrmDspWeb::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFrmDspWeb::BitBtn4Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmDspWeb::BitBtn1Click);
    // The engine reports no status text of its own; the hovered link is what it tells.
    connect(xWeb->page(), &QWebEnginePage::linkHovered, this, &TFrmDspWeb::xWebStatusTextChange);
    // Releasing the printer here is what lets a new print start, since BitBtn4Click refuses while
    // printer_ is set.
    connect(xWeb, &QWebEngineView::printFinished, this, [this](bool) { printer_.reset(); });
    FrmDspWeb = this;
}

TFrmDspWeb::~TFrmDspWeb()
{
    // A print still running writes to the printer until the view has gone.
    delete xWeb;
    if (FrmDspWeb == this)
        FrmDspWeb = nullptr;
}

void TFrmDspWeb::Post(const QUrl& url, const QByteArray& contentType, const QByteArray& body)
{
    QWebEngineHttpRequest request(url, QWebEngineHttpRequest::Post);
    request.setHeader("Content-Type", contentType);
    request.setPostData(body);
    xWeb->load(request);
}

// With no page to go back to, the engine does nothing.
void TFrmDspWeb::BitBtn5Click() { xWeb->back(); }

void TFrmDspWeb::BitBtn2Click() { xWeb->stop(); }

void TFrmDspWeb::BitBtn3Click() { xWeb->reload(); }

// A failed print is not reported: the page stays as it was.
void TFrmDspWeb::BitBtn4Click()
{
    // Only one print at a time: a click while printer_ is held does nothing.
    if (printer_)
        return;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The printer moves into printer_ only after OK, so a cancelled dialog frees it here and
    // leaves printer_ empty.
    printer_ = std::move(printer);
    xWeb->print(printer_.get());
}

void TFrmDspWeb::BitBtn1Click() { close(); }

void TFrmDspWeb::xWebStatusTextChange(const QString& text) { StatusBar1->showMessage(text); }

void TFrmDspWeb::done(int result)
{
    // Stopping first halts any pending load or POST, whichever way the dialog ends.
    xWeb->stop();
    QDialog::done(result);
}

void VelonaOpenPostedPage(QWidget* owner, const QUrl& url, const QByteArray& contentType, const QByteArray& body)
{
    // The window lives on the stack: exec blocks until it closes, and returning destroys it, which
    // clears FrmDspWeb.
    TFrmDspWeb window(owner);
    window.Post(url, contentType, body);
    window.exec();
}
