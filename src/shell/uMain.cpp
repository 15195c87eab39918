/*
 * Builds the program's main window and wires it to the rest of the shell. The background picture
 * is stretched over the window, three banner labels sit hidden over its top right, there is a
 * seven-label status bar, and the menu bar's actions call the uMenu procedures with this window as
 * owner. Construction builds the widgets and then the menus, and then runs FormCreate. On the
 * first show, FirstShown queues FormActivate, which closes the window when nobody is logged in and
 * otherwise fills the title, picture, status bar, banners and rights from Dm, SellerInfo and the
 * current user. Every close runs the exit backup through FormClose.
 */
#include "shell/uMain.h"

#include "common/SellerInfo.h"
#include "common/UserRights.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "shell/AutoBackup.h"
#include "shell/ShellSeams.h"
#include "shell/StartUp.h"
#include "shell/uLogin.h"
#include "shell/uMenu.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLinearGradient>
#include <QMenuBar>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>

TFrmMain* FrmMain = nullptr;

namespace {

// One status panel: its width in pixels, the alignment of its text and the text it starts with.
struct PanelLayout {
    int width;
    Qt::Alignment alignment;
    const char* text;
};

// Indexed by panel number. FormActivate and ApplyUserRights later write panels 1 to 6: user name,
// level, seller label, seller name and phone, version and data path.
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
// Pixels from the top of Image1 to the banners' top edges.
constexpr int BannerTop = 25;
// Paths appended to SellerInfo.Home, in the same order as banner1 to banner3.
constexpr std::array<const char*, 3> BannerPages{
    "/notice/notice_List3_02.asp", "/notice/notice_List3_04.asp", "/notice/notice_List3.asp"};

// One column of the gradient: the picture is stretched to the window anyway.
QPixmap BuiltInBackground()
{
    // Only the height matters for the gradient's smoothness, since the label scales the pixmap to
    // its own size.
    QPixmap pixmap(1, 500);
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
    // The first six labels have fixed widths adding up to 800 pixels. The last label gets only a
    // minimum width and a stretch factor of 1, so it takes whatever width the bar has left.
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
        // Kept so that SetText and Text can reach a panel by its index.
        panels_[i] = label;
    }
}

// The banners are children of Image1, so they paint over the background picture and are positioned
// in its coordinates.
TFrmMain::TFrmMain(QWidget* parent)
    : FirstShow(parent), Image1(new QLabel(this)), StatusBar1(new TStatusPanels(this)),
      banner1(new QLabel(Image1)), banner2(new QLabel(Image1)), banner3(new QLabel(Image1))
{
    setObjectName("FrmMain");
    setWindowTitle(StartUp::ApplicationTitle());
    resize(792, 560);
    Image1->setObjectName("Image1");
    Image1->setScaledContents(true);
    Image1->setPixmap(BuiltInBackground());
    // Overrides the minimum that a scaled pixmap would impose, so the window can shrink below the
    // picture's size.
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
        // Banners stay hidden and disabled until ShowResellerBanners turns them on. The event
        // filter routes their clicks to eventFilter.
        banners[i]->setEnabled(false);
        banners[i]->hide();
        banners[i]->installEventFilter(this);
    }
    // Places them once for the starting size; resizeEvent repeats this on every later resize.
    placeBanners();
    BuildMenus();
    FormCreate();
}

void TFrmMain::FormCreate()
{
    // Dates are written "yyyy-MM-dd" wherever the program turns them into text, so there is no
    // program-wide format to set here.
    if (StartAutoUpdate)
        StartAutoUpdate(*this);
}

void TFrmMain::FormActivate()
{
    // Closing here goes through closeEvent, so the exit backup still runs for a session that never
    // logged in.
    if (!LoggedIn) {
        close();
        return;
    }
    // The file picture replaces the built-in gradient only when it exists and loads; otherwise the
    // gradient stays.
    const QString picture = ProgramFile("pic/main.jpg");
    QPixmap pixmap;
    if (QFileInfo::exists(picture) && pixmap.load(picture))
        Image1->setPixmap(pixmap);
    // The title comes from the Sangho field of Dm->DbUser's first row, and an empty name falls
    // back to the application title. A null Dm or an inactive or empty table leaves the title as
    // it was.
    db::Table* shop = Dm ? Dm->DbUser : nullptr;
    if (shop && shop->Active() && !shop->IsEmpty()) {
        shop->First();
        const QString name = shop->FieldByName("Sangho").AsString();
        setWindowTitle(name.isEmpty() ? StartUp::ApplicationTitle() : name);
    }
    // LoadSellerInfo must come first, because the status panels and the banner check below read
    // SellerInfo.
    LoadSellerInfo();
    StatusBar1->SetText(3, QStringLiteral("판매자"));
    StatusBar1->SetText(4, SellerInfo.Name + " Tel:" + SellerInfo.Tel);
    StatusBar1->SetText(5, QStringLiteral("프로그램 버전 : ") + GetExeVersion());
    StatusBar1->SetText(6, QStringLiteral("데이터 경로 : ") + DataPath);
    ShowResellerBanners(*this, SellerInfo.Name);
    ApplyUserRights();
}

void TFrmMain::ApplyUserRights()
{
    StatusBar1->SetText(1, CurrentUserName);
    StatusBar1->SetText(2, CurrentUserLevel);
    // Only the reports item depends on the user level; every other menu item stays enabled.
    menuReports->setEnabled(Allowed(CurrentUserLevel, UserAction::AnalysisScreen));
}

void TFrmMain::BuildMenus()
{
    QMenuBar* bar = menuBar();
    // Each item calls its procedure with the main form as the owner of what it opens.
    const auto item = [this](QMenu* menu, const char* name, const char* caption, void (*show)(QWidget*)) {
        QAction* action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [this, show] { show(this); });
        return action;
    };
    QMenu* manage = bar->addMenu(QStringLiteral("관    리"));
    menuCustomer = item(manage, "menuCustomer", "회원관리", ShowCustomers);
    menuCheck = item(manage, "menuCheck", "근태관리", ShowAttendance);
    menuImport = item(manage, "menuImport", "상품관리", ShowStockIO);
    menuAccount = item(manage, "menuAccount", "출납관리", ShowCashBook);
    menuReports = item(manage, "menuReports", "분     석", ShowAnalysis);
    // After a new login the rights are applied again, so the status bar and the reports item
    // follow the new user.
    menuLogOff = item(manage, "menuLogOff", "로그오프", [](QWidget* owner) {
        ShowLogin(owner);
        static_cast<TFrmMain*>(owner)->ApplyUserRights();
    });
    menuQuit = item(manage, "menuQuit", "종     료", [](QWidget* owner) { owner->close(); });
    QMenu* basics = bar->addMenu(QStringLiteral("기초항목"));
    menuSetup = item(basics, "menuSetup", "기초 설정", ShowSetup);
    menuCompany = item(basics, "menuCompany", "거래처 등록", ShowCompanies);
    menuGoods = item(basics, "menuGoods", "상품 등록", ShowProducts);
    menuClinics = item(basics, "menuClinics", "크리닉 종류 등록", ShowClinicStyles);
    menuDamdang = item(basics, "menuDamdang", "담당자 등록", ShowStaff);
    menuUserList = item(basics, "menuUserList", "관리자 등록", ShowUserList);
    menuZipcode = item(basics, "menuZipcode", "우편번호 등록", ShowZipcodes);
    menuUser = item(basics, "menuUser", "사용자 정보", ShowShopInfo);
    QMenu* data = bar->addMenu(QStringLiteral("자료관리"));
    menuBackup = item(data, "menuBackup", "자료 백업", ShowBackup);
    meuRebuild = item(data, "meuRebuild", "자료 정리", ShowDataRebuild);
    menuEvent = item(data, "menuEvent", "금년 생일/기념 정리", ShowBirthdayUpdate);
    // A restore can change the data the user level is read from, so the rights are applied again
    // afterwards.
    menuRestore = item(data, "menuRestore", "자료 복구", [](QWidget* owner) {
        ShowRestore(owner);
        static_cast<TFrmMain*>(owner)->ApplyUserRights();
    });
    QMenu* help = bar->addMenu(QStringLiteral("도움말"));
    menuAbout = item(help, "menuAbout", "About", ShowAbout);
    menuHelp = item(help, "menuHelp", "도움말", OpenHelpFile);
    // RunUpdateUtility clears LoggedIn when it starts the utility, and in that case the window
    // closes, which also runs the exit backup.
    menuUpdate = item(help, "menuUpdate", "프로그램 업데이트", [](QWidget* owner) {
        RunUpdateUtility(owner);
        if (!LoggedIn)
            owner->close();
    });
    menuDownUtil = item(help, "menuDownUtil", "유틸리티 다운로드", ShowUtilityDownload);
    menuDownZipcode = item(help, "menuDownZipcode", "우편번호 다운로드", ShowZipcodeDownload);
}

void ShowResellerBanners(TFrmMain& mainForm, const QString& dealerName)
{
    // Any other dealer name leaves the banners hidden and disabled.
    if (dealerName != QStringLiteral("다온유통"))
        return;
    for (QLabel* banner : {mainForm.banner1, mainForm.banner2, mainForm.banner3}) {
        banner->setEnabled(true);
        banner->setVisible(true);
        // An animation runs only if a movie has been set on the label.
        if (QMovie* movie = banner->movie())
            movie->start();
    }
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event)
{
    // A released click on banner i opens SellerInfo.Home plus BannerPages[i]; for example, banner2
    // gets the second path. Returning true consumes the event.
    const std::array<QLabel*, 3> banners{banner1, banner2, banner3};
    for (int i = 0; i < 3; ++i)
        if (watched == banners[i] && event->type() == QEvent::MouseButtonRelease) {
            // The notice pages are on the dealer's own web host.
            Shell::OpenUrl(SellerInfo.Home + BannerPages[i]);
            return true;
        }
    return QMainWindow::eventFilter(watched, event);
}

void TFrmMain::FormClose() { AutoBackupOnExit(*this); }

void TFrmMain::FirstShown()
{
    // Maximised before it is first mapped, so that it comes up once at the screen's size rather than
    // at its own and then again.
    if (LoggedIn)
        Dialogs::Maximize(*this);
    // Once the show is complete, so that closing acts on a window that is up. Without a window
    // manager no activation may ever come, so the first show is the moment.
    QMetaObject::invokeMethod(this, &TFrmMain::FormActivate, Qt::QueuedConnection);
}

void TFrmMain::closeEvent(QCloseEvent* event)
{
    // Every way of closing, whether the quit item, the window frame or a failed login, runs the
    // exit backup before the close is accepted.
    FormClose();
    event->accept();
}

void TFrmMain::resizeEvent(QResizeEvent* event)
{
    // The base class runs first, and placeBanners then reads Image1's width.
    QMainWindow::resizeEvent(event);
    placeBanners();
}

void TFrmMain::placeBanners()
{
    // Each banner's left edge is measured back from Image1's right edge. At a width of 792, the
    // banners sit at x = 468, 572 and 676 with y = 25. Being 100 wide, they leave 4-pixel gaps
    // between them and 16 pixels to the right edge.
    const std::array<QLabel*, 3> banners{banner1, banner2, banner3};
    for (int i = 0; i < 3; ++i)
        banners[i]->move(Image1->width() - BannerOffsets[i], BannerTop);
}
