#include "messaging/uDllDownLoad.h"

#include "messaging/SmsLibraries.h"
#include "messaging/SmsSettings.h"
#include "platform/Dialogs.h"
#include "platform/Release.h"

#include <QDir>
#include <QFile>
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
    const bool keyed = !release::MakerKey().isEmpty();
    Label1 = new QLabel(keyed ? QString("필요한 DLL 파일이 없습니다.")
                              : QString("필요한 DLL 파일이 없습니다.\n") + release::NoKeyText,
                        this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    BitBtn1 = new QPushButton("DLL 전송받기", this);
    BitBtn1->setEnabled(keyed);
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
    if (busy_) {
        closing_ = true;
        stopper_.Stop();
        return;
    }
    QDialog::reject();
}

void TFrmDllDownLoad::BitBtn1Click()
{
    if (busy_) {
        stopper_.Stop();
        return;
    }
    if (release::MakerKey().isEmpty())
        return;
    busy_ = true;
    stopper_ = {};
    BitBtn1->setText("취소");
    const bool accepted = Download();
    busy_ = false;
    BitBtn1->setText("DLL 전송받기");
    if (closing_)
        QDialog::reject();
    else if (accepted)
        accept();
}

// True unless it was stopped: a failed download still counts as accepted, so the load is tried again.
bool TFrmDllDownLoad::Download()
{
    const auto progress = [this](qint64 received, qint64 total) {
        ProgressBar1->setMaximum(int(qMin<qint64>(total, INT_MAX)));
        ProgressBar1->setValue(int(qMin<qint64>(received, ProgressBar1->maximum())));
    };
    const QUrl address(Address);
    const QString host = address.authority();
    http::Options options;
    options.stopper = &stopper_;
    release::Manifest manifest;
    QUrl current = release::ManifestUrl(host);  // what a failure names
    release::Result result = release::FetchManifest(current, &manifest, options);
    // The Xroshot library reads the address of its service from the file beside it: both or neither.
    const bool withConf = FileName == "x_msggate_r.dll";
    const release::Entry* entry = nullptr;
    if (result.ok() && withConf)
        result = release::Find(manifest, "upfile/x_msggate.conf", &entry);
    if (result.ok()) {
        current = address;
        result = DownloadSmsFile(manifest, current, FileName, progress, &stopper_);
    }
    if (result.ok() && withConf) {
        current = address.resolved(QUrl("x_msggate.conf"));
        result = DownloadSmsFile(manifest, current, "x_msggate.conf", progress, &stopper_);
        // Without its file the library would never know its service, nor be offered again.
        if (!result.ok())
            QFile::remove(QDir(SmsSettings().DownloadFolder).filePath(FileName));
    }
    if (result.kind == release::Result::Stopped)
        return false;
    if (result.kind == release::Result::Unreachable)
        Dialogs::Error(QString("Error downloading URL: %1\r\r%2").arg(current.toDisplayString(), result.text));
    else if (!result.ok())
        Dialogs::Error(result.text);
    return true;
}
