#include "messaging/uDllDownLoad.h"

#include "messaging/SmsSettings.h"
#include "platform/Dialogs.h"
#include "platform/DiskFiles.h"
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

namespace {

// Downloads the address (a file of the host's "upfile/" folder) into <download folder>/<fileName>,
// as `manifest` lists it; otherwise nothing is left.
release::Result DownloadSmsFile(const release::Manifest& manifest, const QUrl& url, const QString& fileName,
                                const http::ProgressFn& progress, http::Stopper* stopper)
{
    const release::Entry* entry = nullptr;
    if (release::Result listed = release::Find(manifest, "upfile/" + fileName, &entry); !listed.Ok())
        return listed;
    const QString folder = SmsSettings().DownloadFolder;
    if (!disk::MakeFolder(folder))
        return {release::Result::Unreachable, QString("받은 파일을 둘 폴더를 만들 수 없습니다: %1").arg(folder), url};
    http::Options options;
    options.stopper = stopper;
    return release::Download(url, *entry, QDir(folder).filePath(fileName), progress, options);
}

}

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
    if (!running_.StopToClose())
        QDialog::reject();
}

void TFrmDllDownLoad::BitBtn1Click()
{
    if (release::MakerKey().isEmpty())
        return;
    bool accepted = false;
    if (!running_.Press(*BitBtn1, [&] { accepted = Download(); }))
        return;
    if (running_.CloseAsked())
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
    options.stopper = running_.Stopper();
    release::Manifest manifest;
    release::Result result = release::FetchManifest(release::ManifestUrl(host), &manifest, options);
    // The Xroshot library reads the address of its service from the file beside it: both or neither.
    const bool withConf = FileName == "x_msggate_r.dll";
    const release::Entry* entry = nullptr;
    if (result.Ok() && withConf)
        result = release::Find(manifest, "upfile/x_msggate.conf", &entry);
    if (result.Ok())
        result = DownloadSmsFile(manifest, address, FileName, progress, running_.Stopper());
    if (result.Ok() && withConf) {
        result = DownloadSmsFile(manifest, address.resolved(QUrl("x_msggate.conf")), "x_msggate.conf", progress,
                                 running_.Stopper());
        // Without its file the library would never know its service, nor be offered again.
        if (!result.Ok())
            QFile::remove(QDir(SmsSettings().DownloadFolder).filePath(FileName));
    }
    if (result.kind == release::Result::Stopped)
        return false;
    if (result.kind == release::Result::Unreachable)
        Dialogs::Error(QString("Error downloading URL: %1\r\r%2").arg(result.address.toDisplayString(), result.text));
    else if (!result.Ok())
        Dialogs::Error(result.text);
    return true;
}
