/*
 * Builds the shared download dialog and relays HTTP progress into it. Without the maker key, the
 * explanation keeps only its first line followed by release::NoKeyText, and the button is
 * disabled. btnDownClick runs the subclass's Download through running_. The request options take
 * their stopper from running_, so the cancel button and the close box can stop a transfer. Fetch
 * turns the HTTP client's progress into the IdHTTP1Work calls, and FetchListed first looks the
 * path up in a freshly fetched manifest.
 */
#include "shell/DownloadForm.h"

#include "platform/Dialogs.h"
#include "platform/SystemClock.h"
#include "shell/Downloads.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

// The status panel: a text longer than the panel ends in "…" (the list above holds it whole), so
// that no status line widens the form.
class StatusPanel : public QLabel {
public:
    using QLabel::QLabel;
    // A width hint of 0 means the panel never asks the status bar for more width; the stretch
    // factor given when it is added supplies its space.
    QSize sizeHint() const override { return {0, QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        drawFrame(&painter);
        // The margin is taken off each side of the contents rectangle, and the text is elided to
        // the width of that area. A long line therefore ends in "…" instead of widening the form.
        const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(area, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};

}

TDownloadForm::TDownloadForm(const QString& caption, const QString& explanation, bool borderIcons, QWidget* parent)
    : QDialog(parent, borderIcons ? Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint
                                  : Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(caption);
    const bool keyed = !release::MakerKey().isEmpty();
    // section('\n', 0, 0) keeps the explanation up to its first newline, or the whole text when it
    // has none.
    Image1 = new QLabel(keyed ? explanation : explanation.section('\n', 0, 0) + "\n" + release::NoKeyText, this);
    Image1->setObjectName("Image1");
    Image1->setWordWrap(true);
    Image1->setMinimumHeight(90);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Image1->setStyleSheet("QLabel#Image1 { padding: 14px; color: #503040; font-size: 14px;"
                          " background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #fcf4f8, stop:1 #e2c4d4); }");
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    // A range of 0..1 at value 0 shows an empty bar until IdHTTP1WorkBegin sets the real range.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    DebugListBox = new QListWidget(this);
    DebugListBox->setObjectName("DebugListBox");
    QPalette selected = DebugListBox->palette();
    selected.setColor(QPalette::Highlight, QColor(10, 95, 137));
    selected.setColor(QPalette::HighlightedText, Qt::white);
    DebugListBox->setPalette(selected);
    // A long status line wraps within the list rather than widen it.
    DebugListBox->setWordWrap(true);
    DebugListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    btnDown = new QPushButton(QStringLiteral("다운로드"), this);
    btnDown->setAutoDefault(false);
    // The button is disabled without the key, and btnDownClick checks the key again before doing
    // anything.
    btnDown->setEnabled(keyed);
    connect(btnDown, &QPushButton::clicked, this, &TDownloadForm::btnDownClick);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    auto* state = new QLabel(QStringLiteral("상태"), this);
    state->setAlignment(Qt::AlignCenter);
    state->setFixedWidth(50);
    StatusText = new StatusPanel(this);
    StatusText->setObjectName("StatusText");
    for (QLabel* panel : {state, StatusText})
        panel->setFrameShape(QFrame::StyledPanel);
    StatusBar1->addWidget(state);
    StatusBar1->addWidget(StatusText, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Image1);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(9, 6, 9, 6);
    body->addWidget(ProgressBar1);
    body->addWidget(DebugListBox, 1);
    body->addWidget(btnDown, 0, Qt::AlignRight);
    layout->addLayout(body, 1);
    layout->addWidget(StatusBar1);
    resize(440, 360);
}

void TDownloadForm::btnDownClick()
{
    if (release::MakerKey().isEmpty())
        return;
    bool done = false;
    // Press reports whether Download actually ran. The form closes when Download returned true, or
    // when CloseAsked reports that a close was asked during the run, which reject leads to.
    const bool ran = running_.Press(*btnDown, [&] { Dialogs::Guarded([&] { done = Download(); }); });
    if (ran && (done || running_.CloseAsked()))
        close();
}

void TDownloadForm::IdHTTP1Status(const QString& text)
{
    auto* item = new QListWidgetItem(text, DebugListBox);
    // A line with ">>" after its first character tells of a failure.
    item->setForeground(text.indexOf(">>") >= 1 ? Qt::red : Qt::blue);
    DebugListBox->setCurrentItem(item);
    StatusText->setText(text);
}

void TDownloadForm::IdHTTP1WorkBegin(qint64 size)
{
    start_ = Clock().Now();
    size_ = size;
    // QProgressBar takes an int range, so the size is clamped to 1..INT_MAX. An unknown size of 0
    // gives 0..1 instead of the 0..0 range that Qt draws as a busy indicator, and a size above
    // INT_MAX gives INT_MAX.
    ProgressBar1->setRange(0, int(std::clamp<qint64>(size, 1, std::numeric_limits<int>::max())));
    ProgressBar1->setValue(0);
    // The speed is reset so the previous download's speed does not appear before any time has
    // passed.
    speed_ = 0;
}

void TDownloadForm::IdHTTP1Work(qint64 bytes)
{
    const QString text =
        downloads::ProgressText(bytes, size_, downloads::ElapsedSeconds(start_, Clock().Now()), speed_);
    StatusText->setText(QStringLiteral("Download Speed ") + text);
    // With an unknown size the bar stays at 0. The byte count is capped to the maximum because the
    // clamped maximum can be smaller than the bytes received.
    if (size_ > 0)
        ProgressBar1->setValue(int(qMin<qint64>(bytes, ProgressBar1->maximum())));
}

void TDownloadForm::IdHTTP1WorkEnd()
{
    StatusText->setText(QStringLiteral("Transfer Complete."));
    ProgressBar1->setValue(0);
    speed_ = 0;
}

http::Options TDownloadForm::options()
{
    http::Options options = downloads::RequestOptions();
    // Every request made through options() carries running_'s stopper, so a cancel reaches the
    // manifest fetch as well as the file download.
    options.stopper = running_.Stopper();
    return options;
}

release::Result TDownloadForm::FetchListed(const QString& path, const QString& target, QFileDevice::Permissions added)
{
    release::Manifest manifest;
    // The entry is dereferenced only after both the manifest fetch and Find succeed; any failure
    // returns earlier with its text added to the list.
    release::Result result = release::FetchManifest(release::ManifestUrl(downloads::DownloadHost), &manifest, options());
    const release::Entry* entry = nullptr;
    if (result.Ok())
        result = release::Find(manifest, path, &entry);
    if (!result.Ok()) {
        IdHTTP1Status(" >> " + result.text);
        return result;
    }
    return Fetch(release::FileUrl(downloads::DownloadHost, path), *entry, target, added);
}

release::Result TDownloadForm::Fetch(const QUrl& url, const release::Entry& entry, const QString& target,
                                     QFileDevice::Permissions added)
{
    http::Options options = this->options();
    options.onStatus = [this](const QString& text) { IdHTTP1Status(text); };
    bool begun = false;
    // IdHTTP1WorkBegin runs once, with the total of the first callback. IdHTTP1WorkEnd runs only
    // if progress arrived, so a failure before any byte does not overwrite the status with
    // "Transfer Complete.".
    const http::ProgressFn progress = [&](qint64 received, qint64 total) {
        if (!begun) {
            begun = true;
            IdHTTP1WorkBegin(total);
        }
        IdHTTP1Work(received);
    };
    const release::Result result = release::Download(url, entry, target, progress, options, added);
    if (begun)
        IdHTTP1WorkEnd();
    if (!result.Ok())
        IdHTTP1Status(" >> " + result.text);
    return result;
}

void TDownloadForm::ShowFailure(const release::Result& result, const QString& message)
{
    if (result.kind == release::Result::Stopped)
        return;
    // RequestOptions turns off redirects, so a redirect shows up as its status text. That text,
    // and a refusal's own reason, are shown as they are; any other failure shows the caller's
    // message.
    if (result.kind == release::Result::Refused || result.text.contains("302 Found"))
        Dialogs::Error(result.text);
    else
        Dialogs::Error(message);
}

// The close box and Escape arrive here. While a download runs, StopToClose stops it and the dialog
// does not close at this point.
void TDownloadForm::reject()
{
    if (!running_.StopToClose())
        QDialog::reject();
}
