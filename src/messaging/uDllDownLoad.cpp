#include "messaging/uDllDownLoad.h"

#include "messaging/SmsLibraries.h"
#include "platform/Dialogs.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

TFrmDllDownLoad::TFrmDllDownLoad(QWidget* owner) : QDialog(owner)
{
    setObjectName("FrmDllDownLoad");
    setWindowTitle("DLL 다운받기");
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel("필요한 DLL 파일이 없습니다.", this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    BitBtn1 = new QPushButton("DLL 전송받기", this);
    layout->addWidget(Label1);
    layout->addWidget(ProgressBar1);
    layout->addWidget(BitBtn1, 0, Qt::AlignRight);
    setMinimumWidth(320);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmDllDownLoad::BitBtn1Click);
}

void TFrmDllDownLoad::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The owning form is still being created: centre on the screen instead of its corner.
    if (!parentWidget() || !parentWidget()->isVisible())
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
}

void TFrmDllDownLoad::reject()
{
    if (!busy_)
        QDialog::reject();
}

void TFrmDllDownLoad::BitBtn1Click()
{
    if (busy_)
        return;
    busy_ = true;
    BitBtn1->setEnabled(false);
    const auto progress = [this](qint64 received, qint64 total) {
        ProgressBar1->setMaximum(int(qMin<qint64>(total, INT_MAX)));
        ProgressBar1->setValue(int(qMin<qint64>(received, ProgressBar1->maximum())));
    };
    QString error;
    const QUrl address(Address);
    bool ok = DownloadSmsFile(address, FileName, PinnedSmsDigest(FileName), progress, &error);
    // The Xroshot library reads the address of its service from the file beside it.
    if (ok && FileName == "x_msggate_r.dll")
        ok = DownloadSmsFile(address.resolved(QUrl("x_msggate.conf")), "x_msggate.conf", std::nullopt, progress, &error);
    busy_ = false;
    if (!ok)
        Dialogs::Error(error);
    accept();
}
