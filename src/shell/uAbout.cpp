/*
 * Builds the about box by hand: a gradient picture label holds two grid layouts, one with the
 * supplier's links and details and one with facts about the PC. The labels stay empty until
 * FormActivate fills them from CollectSystemInfo and the loaded seller info, and event() triggers
 * that on each show and activation. An event filter on the picture closes the dialog on a left
 * click that lands on no child widget.
 */
#include "shell/uAbout.h"

#include "common/SellerInfo.h"
#include "common/mUrlLabel.h"
#include "platform/SystemInfo.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QVBoxLayout>

QString MemoryText(qint64 kilobytes)
{
    // Integer division drops the remainder: 1048575 KB gives 1023 MB, and 1023 KB gives 0, which
    // prints just " MB".
    const qint64 megabytes = kilobytes / 1024;
    QLocale grouped = QLocale::c();
    grouped.setNumberOptions({});  // "#,###": thousands separated by ','
    // Example: 2048000 KB gives 2000, shown as "2,000 MB".
    return (megabytes == 0 ? QString() : grouped.toString(megabytes)) + " MB";
}

namespace {

QFrame* Rule(QWidget* parent)
{
    // A sunken horizontal line that separates the sections.
    auto* rule = new QFrame(parent);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    return rule;
}

}

TFrmAbout::TFrmAbout(QWidget* owner) : QDialog(owner)
{
    setObjectName("FrmAbout");
    setWindowTitle(QStringLiteral("프로그램 정보"));
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    // The selector limits the gradient to the picture itself, so the child labels keep their own
    // background.
    Image1->setStyleSheet("QLabel#Image1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
                          " stop:0 #fcf4f8, stop:1 #e2c4d4); }");
    // The picture's clicks pass through eventFilter, which closes the box.
    Image1->installEventFilter(this);
    // The picture fills the dialog with no margins, so its gradient covers the whole window.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Image1);

    auto* layout = new QVBoxLayout(Image1);
    layout->setContentsMargins(24, 20, 24, 20);
    auto* dealer = new QGridLayout;
    dspHome = new TmUrlLabel(Image1);
    dspEmail = new TmUrlLabel(Image1);
    dspName = new QLabel(Image1);
    dspTel = new QLabel(Image1);
    // Each pair is a caption and the label it heads; the loop puts them in columns 0 and 1 of one
    // row each.
    const QList<QPair<QString, QLabel*>> dealerLines{{"HomePage :", dspHome},
                                                     {"Email   :", dspEmail},
                                                     {"판 매 처 :", dspName},
                                                     {"전화 번호:", dspTel}};
    for (int row = 0; row < dealerLines.size(); ++row) {
        dealer->addWidget(new QLabel(dealerLines[row].first, Image1), row, 0);
        dealer->addWidget(dealerLines[row].second, row, 1, Qt::AlignLeft);
    }
    // The value column takes the spare width.
    dealer->setColumnStretch(1, 1);
    layout->addLayout(dealer);
    layout->addSpacing(12);
    layout->addWidget(new QLabel(QStringLiteral("이 프로그램은 다음 사용자가 사용중입니다."), Image1));
    layout->addWidget(Rule(Image1));
    auto* pc = new QGridLayout;
    Label6 = new QLabel(Image1);
    Label7 = new QLabel(Image1);
    Label15 = new QLabel(Image1);
    Label8 = new QLabel(Image1);
    const QList<QPair<QString, QLabel*>> pcLines{
        {"운영체제:", Label6}, {"사 용 자:", Label7}, {"회  사:", Label15}, {"메모리:", Label8}};
    for (int row = 0; row < pcLines.size(); ++row) {
        pc->addWidget(new QLabel(pcLines[row].first, Image1), row, 0);
        // System values can be long, so they wrap within the value column instead of widening the
        // dialog.
        pcLines[row].second->setWordWrap(true);
        pc->addWidget(pcLines[row].second, row, 1);
    }
    pc->setColumnStretch(1, 1);
    layout->addLayout(pc);
    layout->addWidget(Rule(Image1));
    layout->addStretch();
    resize(460, 340);
}

void TFrmAbout::FormActivate()
{
    const SystemInfo info = CollectSystemInfo();
    // The platform name and the version are joined with no separator.
    Label6->setText(info.platformName + info.version);
    Label7->setText(info.owner);
    Label15->setText(info.organisation);
    Label8->setText(MemoryText(info.physicalMemoryKb));
    // The seller info is reloaded before it is read, so each activation shows the current values.
    LoadSellerInfo();
    dspHome->setText(SellerInfo.Home);
    dspHome->SetURL(SellerInfo.Home);
    dspEmail->setText(SellerInfo.Email);
    // The e-mail link gets a Mailto: prefix while its text shows the bare address.
    dspEmail->SetURL("Mailto:" + SellerInfo.Email);
    dspName->setText(SellerInfo.Name);
    dspTel->setText(SellerInfo.Tel);
}

bool TFrmAbout::event(QEvent* event)
{
    // Filled when it first shows (activation needs a window manager) and at every activation after.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

bool TFrmAbout::eventFilter(QObject* watched, QEvent* event)
{
    // Only the picture itself: a click on a label (a link) reaches it too once the label ignored it.
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // childAt is null only on the bare picture; a left release there closes the box and
        // consumes the event, and anything else goes on to QDialog.
        if (mouse->button() == Qt::LeftButton && !Image1->childAt(mouse->position().toPoint())) {
            close();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
