#include "shell/uMain.h"

#include "common/SellerInfo.h"
#include "data/uDm.h"
#include "platform/ProgramFolder.h"
#include "shell/AutoBackup.h"
#include "shell/ShellSeams.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLinearGradient>
#include <QMenuBar>
#include <QPainter>

TFrmMain* FrmMain = nullptr;

namespace {

struct PanelLayout {
    int width;
    Qt::Alignment alignment;
    const char* text;
};

constexpr std::array<PanelLayout, TStatusPanels::Count> Panels{{
    {100, Qt::AlignCenter, "관리자"},
    {100, Qt::AlignLeft, ""},
    {100, Qt::AlignLeft, ""},
    {50, Qt::AlignLeft, ""},
    {250, Qt::AlignLeft, ""},
    {200, Qt::AlignCenter, "프로그램 버전"},
    {50, Qt::AlignLeft, ""},
}};

// Banners of 100 by 45 at the top right, their left edges this far from the window's right edge.
constexpr std::array<int, 3> BannerOffsets{324, 220, 116};
constexpr int BannerTop = 25;

QPixmap BuiltInBackground()
{
    QPixmap pixmap(792, 500);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, 0, pixmap.height());
    gradient.setColorAt(0, QColor(252, 244, 248));
    gradient.setColorAt(1, QColor(226, 196, 212));
    painter.fillRect(pixmap.rect(), gradient);
    return pixmap;
}

}

TStatusPanels::TStatusPanels(QWidget* parent) : QStatusBar(parent)
{
    setObjectName("StatusBar1");
    for (int i = 0; i < Count; ++i) {
        auto* label = new QLabel(QString::fromUtf8(Panels[i].text), this);
        label->setObjectName(QString("Panel%1").arg(i));
        label->setAlignment(Panels[i].alignment | Qt::AlignVCenter);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        const bool last = i == Count - 1;
        if (last)
            label->setMinimumWidth(Panels[i].width);
        else
            label->setFixedWidth(Panels[i].width);
        addPermanentWidget(label, last ? 1 : 0);
        panels_[i] = label;
    }
}

TFrmMain::TFrmMain(QWidget* parent)
    : QMainWindow(parent), Image1(new QLabel(this)), StatusBar1(new TStatusPanels(this)),
      banner1(new QLabel(Image1)), banner2(new QLabel(Image1)), banner3(new QLabel(Image1))
{
    setObjectName("FrmMain");
    resize(792, 560);
    Image1->setObjectName("Image1");
    Image1->setScaledContents(true);
    Image1->setPixmap(BuiltInBackground());
    Image1->setMinimumSize(1, 1);
    setCentralWidget(Image1);
    setStatusBar(StatusBar1);
    menuBar()->setObjectName("MainMenu1");
    const std::array<QLabel*, 3> banners{banner1, banner2, banner3};
    for (int i = 0; i < 3; ++i) {
        banners[i]->setObjectName(QString("banner%1").arg(i + 1));
        banners[i]->setFixedSize(100, 45);
        banners[i]->setScaledContents(true);
        banners[i]->setCursor(Qt::PointingHandCursor);
        banners[i]->setEnabled(false);
        banners[i]->hide();
    }
    placeBanners();
    if (Seams().BuildMenus)
        Seams().BuildMenus(*this);
    FormCreate();
}

void TFrmMain::FormCreate()
{
    // Dates are written "yyyy-MM-dd" wherever the program turns them into text, so there is no
    // program-wide format to set here.
    if (Seams().StartAutoUpdate)
        Seams().StartAutoUpdate(*this);
}

void TFrmMain::FormActivate()
{
    activateHooked_ = false;
    const ShellSeams& seams = Seams();
    if (!(seams.LoggedIn && seams.LoggedIn())) {
        close();
        return;
    }
    const QString picture = ProgramFile("pic/main.jpg");
    QPixmap pixmap;
    if (QFileInfo::exists(picture) && pixmap.load(picture))
        Image1->setPixmap(pixmap);
    setWindowState(windowState() | Qt::WindowMaximized);
    db::Table* shop = Dm ? Dm->DbUser : nullptr;
    if (shop && shop->Active() && !shop->IsEmpty()) {
        shop->First();
        setWindowTitle(shop->FieldByName("Sangho").AsString());
    }
    LoadSellerInfo();
    StatusBar1->SetText(3, QStringLiteral("판매자"));
    StatusBar1->SetText(4, SellerInfo.Name + " Tel:" + SellerInfo.Tel);
    StatusBar1->SetText(5, QStringLiteral("프로그램 버전 : ") + GetExeVersion());
    StatusBar1->SetText(6, QStringLiteral("데이터 경로 : ") + DataPath);
    if (seams.ShowResellerBanners)
        seams.ShowResellerBanners(*this, SellerInfo.Name);
    if (seams.ApplyUserRights)
        seams.ApplyUserRights(*this);
}

void TFrmMain::FormClose() { AutoBackupOnExit(*this); }

bool TFrmMain::event(QEvent* event)
{
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate && activateHooked_)
        FormActivate();
    return handled;
}

void TFrmMain::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TFrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    placeBanners();
}

void TFrmMain::placeBanners()
{
    const std::array<QLabel*, 3> banners{banner1, banner2, banner3};
    for (int i = 0; i < 3; ++i)
        banners[i]->move(Image1->width() - BannerOffsets[i], BannerTop);
}
