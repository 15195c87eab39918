/*
 * Shows a frameless splash window of 375 by 250 pixels, centred on the primary screen. It starts
 * with a built-in gradient bearing the application title. Each time it is shown, showEvent calls
 * FormActivate, which swaps in pic/splash.jpg when that file exists and loads.
 */
#include "shell/uSplash.h"

#include "platform/ProgramFolder.h"
#include "shell/StartUp.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

TFrmSplash* FrmSplash = nullptr;

namespace {
const QSize SplashSize(375, 250);

QPixmap BuiltInPicture()
{
    QPixmap pixmap(SplashSize);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, 0, SplashSize.height());
    gradient.setColorAt(0, QColor(250, 232, 240));
    gradient.setColorAt(1, QColor(214, 160, 190));
    painter.fillRect(pixmap.rect(), gradient);
    QFont font = painter.font();
    font.setPixelSize(36);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(90, 40, 70));
    // The title is drawn centred, so a long title is clipped at the picture's edges rather than
    // wrapped.
    painter.drawText(pixmap.rect(), Qt::AlignCenter, StartUp::ApplicationTitle());
    return pixmap;
}
}

TFrmSplash::TFrmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), picture_(new QLabel(this))
{
    setObjectName("FrmSplash");
    setWindowTitle(StartUp::ApplicationTitle());
    setFixedSize(SplashSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picture_);
    picture_->setScaledContents(true);
    picture_->setPixmap(BuiltInPicture());
    // Centres the window on the primary screen. For a 1920 by 1080 screen, (959, 539) minus (187,
    // 124) moves it to (772, 415). Without a primary screen, the window keeps its default
    // position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TFrmSplash::FormActivate()
{
    const QString file = ProgramFile("pic/splash.jpg");
    QPixmap pixmap;
    if (QFileInfo::exists(file) && pixmap.load(file))
        picture_->setPixmap(pixmap);
}

void TFrmSplash::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs on every show, so the file is read again each time.
    FormActivate();
}
