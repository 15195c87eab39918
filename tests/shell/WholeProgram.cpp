/*
 * Runs the whole shop program inside a test process and walks its windows. ShopProgram points
 * every host at an address where nothing answers and starts the program on its own data folder. It
 * logs in as the master user with the initial password and can fill the folder with sample rows.
 * From a trigger, ProgramWalk visits each window that opens: it tabs around it and presses each
 * button and popup item with Enter, a key of its own or a click. It recurses into what opens down
 * to buttonDepth_, checks texts, fit and title, and closes the window by Esc or by its close box,
 * gathering faults as text. It also stands in for the user at the program's message, input and
 * file boxes, and QtWarnings collects Qt's warnings for its lifetime through a message handler
 * shared by the process.
 */
#include "WholeProgram.h"

#include "common/Password.h"
#include "common/UserRights.h"
#include "data/uDm.h"
#include "messaging/SmsSettings.h"
#include "platform/IniFile.h"
#include "platform/db/Database.h"
#include "shell/AutoUpdate.h"
#include "shell/DataFolderClaim.h"
#include "shell/Downloads.h"
#include "shell/StartUp.h"
#include "shell/uLogin.h"
#include "shell/uMain.h"
#include "shell/Wiring.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMutex>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QPixmap>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

// Nothing answers on loopback's discard port: every download and look-up fails at once.
constexpr const char* NowhereHost = "127.0.0.1:9";

// Waits the given milliseconds while processing events, so windows that were just shown, and
// timers, get to run.
void Settle(int ms = 20) { QTest::qWait(ms); }

QList<QWidget*> OpenWindows()
{
    QList<QWidget*> open;
    // Tooltips and the desktop widget are top-level widgets but not windows a user works in.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() != Qt::ToolTip && w->windowType() != Qt::Desktop)
            open << w;
    return open;
}

// Drops accelerator ampersands and spaces, so labels compare alike however they are marked and
// spaced.
QString Bare(QString text) { return text.remove('&').remove(' '); }

bool HasHangul(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        // These are the Unicode blocks of Hangul syllables and of Hangul compatibility jamo.
        return (c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3) || (c.unicode() >= 0x3131 && c.unicode() <= 0x318E);
    });
}

bool InEnglish(const QString& text)
{
    static const QRegularExpression word("[A-Za-z]{2,}");
    // A text is English when it has no Hangul and a run of at least two Latin letters. So "OK" is
    // English, "A4" is not, and a mixed Korean text never is.
    return !HasHangul(text) && word.match(text).hasMatch();
}

QString WindowName(QWidget* w)
{
    const QString title = w->windowTitle().isEmpty() ? QString() : " \"" + w->windowTitle() + '"';
    // Uses the object name, or else the class name, followed by the title in quotes when there is
    // one.
    return (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName()) + title;
}

// The title the window system shows for the window.
QString ShownTitle(QWidget* w)
{
    // Only under X11 is the window system asked for the title it shows. Elsewhere the widget's own
    // title stands in, so the title check there compares a title with itself.
    if (QGuiApplication::platformName() != "xcb")
        return w->windowTitle();
    QProcess p;
    p.start("xdotool", {"getwindowname", QString::number(w->winId())});
    p.waitForFinished(5000);
    // The last character dropped is the newline that ends the tool's output.
    return QString::fromUtf8(p.readAllStandardOutput()).chopped(1);
}

bool ClosesItsWindow(QAbstractButton* b)
{
    // A button is taken to close its window when its bare label is one of these words or its
    // object name ends in one of these, in any case. That includes the payment buttons that finish
    // a form.
    static const QRegularExpression closer("^(닫기|종료|취소|확인|저장|나가기|선택|적용|로그인|현금|카드|외상|적립금)$");
    static const QRegularExpression closerName("(?i)(close|cancel|exit|quit|btnok)$");
    return closer.match(Bare(b->text())).hasMatch() || closerName.match(b->objectName()).hasMatch();
}

// The buttons a user can press on the window, the tab pages' included; those that close it last.
QList<QAbstractButton*> Buttons(QWidget* window)
{
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        // Only push and tool buttons of this very window are kept. Those that Qt builds into tab
        // bars, spin boxes, calendars and scroll bars, and those named with qt_, are left out.
        if (b->window() != window || b->objectName().startsWith("qt_"))
            continue;
        if (!qobject_cast<QPushButton*>(b) && !qobject_cast<QToolButton*>(b))
            continue;
        const QWidget* p = b->parentWidget();
        if (qobject_cast<const QTabBar*>(p) || p->inherits("QAbstractSpinBox") || p->inherits("QCalendarWidget")
            || p->inherits("QScrollBar"))
            continue;
        buttons << b;
    }
    // The stable partition moves the closers to the end and keeps the found order within each
    // group, so every other button is pressed before one that may close the window.
    std::stable_partition(buttons.begin(), buttons.end(), [](QAbstractButton* b) { return !ClosesItsWindow(b); });
    return buttons;
}

// Brings the tab page that holds `w` to the front.
void ShowTabOf(QWidget* w)
{
    // A widget whose parent is the stack inside a tab widget is a tab page. Each such page on the
    // way up is brought to the front, so nested tabs open too.
    for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(p->parentWidget()))
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                tabs->setCurrentWidget(p);
}

QString ButtonLabel(QAbstractButton* b)
{
    const QString text = Bare(b->text());
    // Buttons with only an icon are named by their object name.
    return text.isEmpty() ? b->objectName() : text;
}

// What a user works with on the window: buttons, boxes that take typing, lists and grids; not the
// pieces that Qt builds into them.
QList<QWidget*> Controls(QWidget* window)
{
    QList<QWidget*> controls;
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (c->window() != window || !c->isVisible() || !c->isEnabled() || c->objectName().startsWith("qt_"))
            continue;
        bool part = false;
        // A widget inside a line edit, spin box, combo box, calendar, scroll bar, item view or tab
        // bar, up to the window, is a piece of that control and not a control of its own.
        for (QWidget* p = c->parentWidget(); p && p != window && !part; p = p->parentWidget())
            part = qobject_cast<QTabBar*>(p) || qobject_cast<QLineEdit*>(p) || p->inherits("QAbstractSpinBox") || p->inherits("QComboBox")
                   || p->inherits("QCalendarWidget") || p->inherits("QScrollBar") || p->inherits("QAbstractItemView");
        const auto* line = qobject_cast<QLineEdit*>(c);
        const auto* plain = qobject_cast<QPlainTextEdit*>(c);
        const auto* rich = qobject_cast<QTextEdit*>(c);
        // Read-only text boxes are left out because nothing can be typed into them.
        if (!part
            && (qobject_cast<QAbstractButton*>(c) || qobject_cast<QComboBox*>(c) || qobject_cast<QAbstractSpinBox*>(c)
                || qobject_cast<QAbstractItemView*>(c) || (line && !line->isReadOnly())
                || (plain && !plain->isReadOnly()) || (rich && !rich->isReadOnly())))
            controls << c;
    }
    return controls;
}

QString ControlLabel(QWidget* c)
{
    if (auto* b = qobject_cast<QAbstractButton*>(c))
        return ButtonLabel(b);
    return c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName();
}

// The buttons of the window that `act` pressed, in order, by their labels; only the first press of
// each counts.
QStringList PressedBy(QWidget* window, const std::function<void()>& act)
{
    QStringList pressed;
    {
        // Destroying this context object at the end of the block disconnects every lambda, so no
        // later press writes into the list after it is returned.
        QObject watch;
        for (QAbstractButton* b : Buttons(window))
            QObject::connect(b, &QAbstractButton::pressed, &watch, [&pressed, b] {
                if (!pressed.contains(ButtonLabel(b)))
                    pressed << ButtonLabel(b);
            });
        act();
    }
    return pressed;
}

// The handler may be called from any thread, so the shared list is guarded by this lock.
QMutex warningsLock;
QStringList warnings;
QtMessageHandler previousHandler = nullptr;

void KeepWarning(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // The test machine has no printer of its own: the print preview's page set-up says so.
    const bool noPrinterHere = text.startsWith("QPageSetupDialog: Cannot be used on non-native printers");
    if (type != QtDebugMsg && type != QtInfoMsg && !noPrinterHere) {
        const QMutexLocker lock(&warningsLock);
        warnings << text;
    }
    // Each message still reaches the handler that was installed before, so output goes on as
    // usual.
    if (previousHandler)
        previousHandler(type, context, text);
}

}

// --- the program ---------------------------------------------------------------------------------

ShopProgram::ShopProgram(const QDateTime& now) : clock(now)
{
    // The environment is set for whatever reads these names again, in addition to the globals set
    // below.
    for (const char* name : {"VELONA_MAKER_HOST", "VELONA_UPDATE_HOST", "VELONA_DLL_HOST"})
        qputenv(name, NowhereHost);
    // The hosts were read from the environment when the process started.
    downloads::DownloadHost = UpdateHost = SmsSettings().DllHost = NowhereHost;
    qputenv("VELONA_TIME_SERVER", "127.0.0.1");
    LoginTimeServer = DefaultLoginTimeServer();
    // A 50 ms timeout makes the login's time check fail at once against the address where nothing
    // answers.
    LoginTimeServer.timeoutMs = 50;
    // The shop answered the first start's question of updates long ago.
    IniFile(program_.file("Velona.ini")).WriteInteger("UPDATE", "AUTO", 0);
}

ShopProgram::~ShopProgram()
{
    // Resets the globals the program shares, so the next ShopProgram in the process starts with
    // none.
    delete FrmMain;
    FrmMain = nullptr;
    delete Dm;
    Dm = nullptr;
    LoggedIn = false;
}

bool ShopProgram::start()
{
    // The program's own start-up steps run in this order: language, wiring, a claim on the data
    // folder, then the data itself. The claim is held in claim_ until quit.
    StartUp::SpeakKorean();
    WireSeams();
    claim_ = std::make_unique<DataFolderClaim>();
    return StartUp::PrepareData(*claim_);
}

bool ShopProgram::logIn()
{
    // The data module and the main form are made only once, so a later logIn reuses them.
    if (!Dm && !StartUp::OpenDataModule())
        return false;
    if (!FrmMain)
        FrmMain = new TFrmMain;
    TFrmLogIn login;
    // The single shot fires inside login.exec()'s event loop, fills the user and password boxes
    // and presses OK, and exec returns once the dialog closes.
    QTimer::singleShot(0, &login, [&login] {
        login.findChild<QComboBox*>("edtUser")->setEditText(QStringLiteral("마스터"));
        login.findChild<QLineEdit*>("edtPasswd")->setText(QString::fromUtf8(InitialPassword));
        login.findChild<QPushButton*>("btnOk")->click();
    });
    login.exec();
    // The main form is shown whether or not the login succeeded; the result comes from LoggedIn.
    FrmMain->show();
    Settle(100);
    return LoggedIn;
}

void ShopProgram::quit()
{
    // The main form is closed before it is deleted so its close handling runs. Then the data
    // module is closed and the folder's claim released, in that order.
    if (FrmMain)
        FrmMain->close();
    delete FrmMain;
    FrmMain = nullptr;
    StartUp::CloseDataModule();
    claim_.reset();
}

QString ShopProgram::dataFolder() const { return program_.file("Data"); }

QAction* ShopProgram::menuItem(const QString& text) const
{
    // Looks only at the items directly under the menu bar's menus, compared without ampersands and
    // spaces, and returns the first match or null.
    for (QAction* top : FrmMain->menuBar()->actions())
        if (QMenu* menu = top->menu())
            for (QAction* a : menu->actions())
                if (Bare(a->text()) == Bare(text))
                    return a;
    return nullptr;
}

void ShopProgram::addShopRows()
{
    // The rows go in through a connection of their own, opened on the data folder.
    db::Database database;
    database.Open(dataFolder());
    const auto rows = [&](const QString& table, const QStringList& columns, const QList<QVariantList>& values) {
        // One ? per column, for example 17 for the Gomast columns, so each row's values bind in
        // order.
        const QString marks = QStringList(columns.size(), "?").join(',');
        for (const QVariantList& row : values)
            database.Exec(QString("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(','), marks), row);
    };
    rows("Gomast", {"Gono", "Name", "Sex", "BirthDay", "bEm", "Handphone", "Tel1", "Tel2", "Juso11", "Incount", "Outpay",
                    "MiPay", "BonusJanPay", "FirstDate", "LastDate", "Damdang", "Email"},
         {{"00001", "남궁하늘빛", "여", "1985-03-04", "양", "010-1234-5678", "02-555-1234", "02-3456-7890", "서울시 강남구 역삼동", 2,
           12345678, 0, 1234567, "2025-11-02", "2026-02-20", "이수진", "sky@example.com"},
          {"00002", "황보서연희", "여", "1990-07-15", "음", "010-2222-3333", "", "031-8000-2000", "서울시 서초구 방배동", 1, 50000,
           10000, 0, "2026-01-10", "2026-01-10", "최민아", ""},
          {"00003", "제갈도윤석", "남", "1978-12-01", "양", "011-987-6543", "031-700-1000", "", "경기도 성남시 분당구", 0, 0, 0,
           0, "", "", "", ""}});
    rows("Damdang", {"code", "Name", "InDate", "Tel", "HandPhone", "Juso1", "Status"},
         {{1, "이수진", "2020-04-01", "02-555-0001", "010-5555-0001", "서울시 강남구", 1},
          {2, "최민아", "2022-09-12", "02-555-0002", "010-5555-0002", "서울특별시 송파구 올림픽로 300", 1},
          {3, "정유리", "2019-01-07", "02-555-0003", "010-5555-0003", "서울시 마포구", 0}});
    rows("Clinicstyle", {"code", "Name", "Pay", "Su", "SetPay", "Damdang"},
         {{1, "필링", 300000, 10, 35000, 10}, {2, "바디 관리", 500000, 10, 60000, 15}, {3, "수분 관리", 0, 1, 30000, 5}});
    rows("Clinic", {"Gono", "GDate", "GTime", "GWeek", "GMonth", "Gjong", "Code", "ClinicName", "OutPay", "InPay", "MiPay",
                    "BonusPoint", "PayGubun", "Damdang", "DamdangPay", "Bigo"},
         {{"00001", "2025-11-02", "11:00", "일", "2025-11", "후불", "1", "필링", 12345678, 12345678, 0, 617284, "현금", "이수진",
           1234567, "피부가 예민하여 저자극 제품만 사용하고, 다음 방문 때는 필링 강도를 한 단계 낮춤"},
          {"00001", "2026-02-20", "15:30", "금", "2026-02", "후불", "3", "수분 관리", 30000, 30000, 0, 1500, "카드",
           "이수진", 1500, ""},
          {"00002", "2026-01-10", "10:00", "토", "2026-01", "후불", "2", "바디 관리", 60000, 50000, 10000, 0, "외상",
           "최민아", 9000, "첫 방문"}});
    rows("Registry", {"Gono", "GDate", "GTime", "GWeek", "GMonth", "Code", "ClinicName", "OutCnt", "JanCnt", "Damdang",
                      "OutPay", "InPay", "MiPay", "PayGubun"},
         {{"00001", "2025-11-02", "11:10", "일", "2025-11", 1, "필링", 10, 7, "이수진", 300000, 300000, 0, "현금"},
          {"00001", "2026-01-05", "12:00", "월", "2026-01", 2, "바디 관리", 10, 9, "최민아", 12345678, 12345678, 0, "카드"},
          {"00002", "2026-01-10", "10:20", "토", "2026-01", 1, "필링", 10, 10, "최민아", 300000, 300000, 0, "현금"}});
    rows("UsedRegistry", {"Gono", "GDate", "RDate", "Code", "ClinicName", "OutCnt", "JanCnt", "OutPay", "InPay", "PayGubun"},
         {{"00001", "2025-10-01", "2025-01-03", 3, "수분 관리", 5, 0, 120000, 120000, "현금"},
          {"00002", "2025-12-24", "2025-06-01", 1, "필링", 10, 0, 280000, 280000, "카드"}});
    rows("Company", {"Code", "Sangho", "SaNo", "Name", "Tel", "Damdang", "JanPay"},
         {{1, "주식회사한빛코스메틱유통", "123-45-67890", "한상우", "02-333-1000", "김과장", 12345678},
          {2, "스킨랩", "220-81-12345", "오민석", "031-444-2000", "이대리", 0},
          {3, "코스메틱월드", "105-22-33333", "서지훈", "02-777-3000", "박실장", 42000}});
    rows("Sangpum", {"Code", "BarCode", "Name", "OutPay", "LastInPay", "Jaego", "Jukjung", "prnstatus"},
         {{1, "8801234567893", "아쿠아 수분 크림 대용량 리필 세트", 12345678, 22000, 12, 3, 0},
          {2, "8809876543217", "클렌징 폼", 18000, 8000, 30, 5, 0},
          {3, "8801111222236", "선크림", 28000, 13000, 2, 4, 1}});
    rows("SangpumIn", {"GDate", "GMonth", "Companycode", "CompanyName", "SangpumCode", "BarCode", "SangpumName", "Su",
                       "Danga", "SumPay"},
         {{"2026-02-02", "2026-02", 1, "주식회사한빛코스메틱유통", 1, "8801234567893", "아쿠아 수분 크림 대용량", 10, 22000,
           220000},
          {"2026-02-15", "2026-02", 2, "스킨랩", 2, "8809876543217", "클렌징 폼", 20, 8000, 160000}});
    rows("SangpumOut", {"GDate", "GMonth", "Code", "BarCode", "SangpumName", "Su"},
         {{"2026-02-20", "2026-02", 1, "8801234567893", "수분 크림", 1}, {"2026-02-25", "2026-02", 3, "8801111222236", "선크림", 2}});
    rows("Sales", {"Gono", "GDate", "GMonth", "Code", "Gjong", "Barcode", "SangpumName", "OutPay", "InPay", "MiPay",
                   "BonusPoint", "Paygubun", "Damdang"},
         {{"00001", "2026-02-20", "2026-02", 1, "후불", "8801234567893", "아쿠아 수분 크림 대용량", 12345678, 12345678, 0,
           617284, "현금", "이수진"},
          {"00002", "2026-01-10", "2026-01", 2, "후불", "8809876543217", "클렌징 폼", 18000, 18000, 0, 900, "카드",
           "최민아"}});
    rows("InoutChk", {"Code", "Name", "Gdate", "Gweek", "GMonth", "GInTime", "GOutTime", "WorkTime", "GInStatus",
                      "GOutStatus"},
         {{1, "이수진", "2026-02-27", "금", "2026-02", "2026-02-27 09:55:00", "2026-02-27 19:05:00", 9.1, "정상", "정상"},
          {2, "최민아", "2026-02-27", "금", "2026-02", "2026-02-27 10:20:00", "2026-02-27 19:00:00", 8.6, "지각", "정상"}});
    rows("Basic", {"FulltimeIn", "FulltimeOut", "HalfTimeIn", "HalfTimeOut"}, {{"10:00", "19:00", "10:00", "14:00"}});
    rows("GAEJUNG", {"GaejungCode", "GaejungName", "InorOut"},
         {{"0001", "매출입금", "입금"}, {"0002", "재료비", "출금"}, {"0003", "임대료", "출금"}});
    rows("Account", {"GDate", "GaejungCode", "GaejungName", "InOutText", "Inpay", "Outpay", "Janpay"},
         {{"2026-02-27", "0001", "매출입금", "카드 매출", 12345678, 0, 12345678},
          {"2026-02-28", "0002", "재료비", "수분 크림 입고", 0, 40000, 12305678},
          {"2026-03-01", "0003", "임대료", "3월분 임대료 및 관리비 정산", 0, 1100000, 11205678}});
    rows("Yeyak", {"Name", "Tel", "Handphone", "GDate", "ClinicName", "Damdang", "YDate", "YTime", "YWeek", "Bigo"},
         {{"남궁하늘빛", "02-555-1234", "010-1234-5678", "2026-02-28", "필링", "이수진", "2026-03-02", "14:00", "월", ""},
          {"황보서연희", "", "010-2222-3333", "2026-03-01", "바디 관리", "최민아", "2026-03-03", "11:30", "화",
           "첫 방문, 수분 관리 추가 예정"}});
    rows("Zipcode", {"Zipcode", "Sido", "Gugun", "Dong", "Bunji"},
         {{"135080", "서울", "강남구", "역삼동", ""}, {"137060", "서울", "서초구", "방배동", ""},
          {"463020", "경기", "성남시 분당구", "정자동", ""}});
    rows("User", {"Sangho", "SaNo", "Uptae", "Jongmok", "Name", "Post", "Juso1", "Tel"},
         {{"벨로나 피부관리실", "123-12-12345", "서비스", "피부미용", "김원장", "135-080", "서울시 강남구 역삼동", "02-555-9999"}});
    rows("Emoticon", {"Gubun", "aText"}, {{0, "즐거운 하루 되세요"}, {0, "예약 잊지 마세요"}, {1, "♥"}});
    rows("Barcode", {"Barcode", "Danga", "SangpumName"}, {{"8801234567893", "45,000", "수분 크림"}, {"8809876543217", "18,000", "클렌징 폼"}});
}

// --- the walk ---------------------------------------------------------------------------------------

ProgramWalk::ProgramWalk(int buttonDepth) : buttonDepth_(buttonDepth) { Dialogs::SetHandler(this); }

ProgramWalk::~ProgramWalk() { Dialogs::SetHandler(nullptr); }

void ProgramWalk::fault(const QString& where, const QString& what)
{
    // The same place and fault are listed once, however often a retry meets them.
    if (const QString f = where + ": " + what; !faults_.contains(f))
        faults_ << f;
}

Dialogs::Answer ProgramWalk::Message(const QString& text, Dialogs::Kind, Dialogs::Buttons buttons)
{
    messages_ << current_ + ": " + text;
    checkText(text, current_ + " (message)");
    // Every message is recorded under the current place. A yes/no question is answered No, so
    // nothing is confirmed by the walk, and anything other than a lone OK is cancelled.
    switch (buttons) {
    case Dialogs::Buttons::Ok: return Dialogs::Answer::Ok;
    case Dialogs::Buttons::YesNo: return Dialogs::Answer::No;
    default: return Dialogs::Answer::Cancel;
    }
}

bool ProgramWalk::Input(const QString& caption, const QString& prompt, QString&, bool)
{
    messages_ << current_ + ": " + caption + " / " + prompt;
    checkText(caption, current_ + " (input box)");
    checkText(prompt, current_ + " (input box)");
    // Input boxes are cancelled and file boxes get an empty name, so the walk never types a value
    // or chooses a file.
    return false;
}

QString ProgramWalk::FileName(Dialogs::FileChoice, const QString& caption, const QString&, const QString&)
{
    messages_ << current_ + ": " + caption;
    checkText(caption, current_ + " (file box)");
    return {};
}

void ProgramWalk::checkText(const QString& text, const QString& where)
{
    // A text saying that something is not set up is a fault wherever it shows.
    if (text.contains(QStringLiteral("설정되어 있지 않습니다")))
        fault(where, "\"" + text + "\"");
    const QString plain = text.trimmed();
    const auto isData = [&] {
        return std::any_of(dataPatterns.begin(), dataPatterns.end(),
                           [&](const QRegularExpression& p) { return p.match(plain).hasMatch(); });
    };
    // English text is a fault unless englishAllowed lists it or one of dataPatterns matches it as
    // data.
    if (InEnglish(plain) && !englishAllowed.contains(plain) && !isData())
        fault(where, "in English: \"" + plain + "\"");
}

void ProgramWalk::check(QWidget* window, const QString& name)
{
    const QRect screen = window->screen()->geometry();
    // The frame geometry includes the window's decorations, and all of it must lie within its
    // screen.
    if (!screen.contains(window->frameGeometry()))
        fault(name, QString("does not fit the screen: %1x%2 at %3,%4")
                        .arg(window->frameGeometry().width())
                        .arg(window->frameGeometry().height())
                        .arg(window->frameGeometry().x())
                        .arg(window->frameGeometry().y()));
    // Popups have no caption of their own, so their title is not checked.
    if (window->windowType() != Qt::Popup) {
        // A window without a caption is named by the window system after the program.
        const QString own = window->windowTitle().isEmpty() ? QGuiApplication::applicationDisplayName()
                                                              : window->windowTitle();
        if (const QString shown = ShownTitle(window); shown != own)
            fault(name, "its title shows as \"" + shown + "\"");
        checkText(window->windowTitle(), name + " (title)");
    }
    const auto shows = [window](QWidget* w) { return w->window() == window && w->isVisible(); };
    for (QLabel* l : window->findChildren<QLabel*>())
        if (shows(l))
            checkText(Qt::mightBeRichText(l->text()) ? QTextDocumentFragment::fromHtml(l->text()).toPlainText() : l->text(),
                      name + " (label)");
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (shows(b))
            checkText(b->text().remove('&'), name + " (button)");
    for (QGroupBox* g : window->findChildren<QGroupBox*>())
        if (shows(g))
            checkText(g->title(), name + " (group)");
    for (QTabBar* t : window->findChildren<QTabBar*>())
        if (shows(t))
            for (int i = 0; i < t->count(); ++i)
                checkText(t->tabText(i).remove('&'), name + " (tab)");
    for (QHeaderView* h : window->findChildren<QHeaderView*>())
        if (shows(h) && h->orientation() == Qt::Horizontal && h->model())
            for (int i = 0; i < h->count(); ++i)
                if (!h->isSectionHidden(i))
                    checkText(h->model()->headerData(i, Qt::Horizontal).toString(), name + " (column)");
    // Popup menu items are checked even when no menu is open.
    for (QMenu* m : window->findChildren<QMenu*>())
        for (QAction* a : m->actions())
            checkText(a->text().remove('&'), name + " (popup)");
    // alsoCheck lets the caller add checks of its own, such as one on grid columns; each text it
    // returns becomes a fault.
    if (alsoCheck)
        for (const QString& f : alsoCheck(window))
            fault(name, f);
}

void ProgramWalk::run(const QString& where, const std::function<void()>& trigger, int depth)
{
    // Each try notes the open windows, starts a 10 ms poll that visits each new window it finds,
    // then runs the trigger. After a short wait, the windows still left are visited. A visit that
    // ends with buttons unpressed, because the window closed first, runs the trigger again.
    // clicked_ remembers by window name what was pressed, so each try goes on with the rest, up to
    // 16 tries.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QList<QWidget*> before = OpenWindows();
        QSet<QWidget*> seen;
        bool unfinished = false;
        const auto visitNew = [&] {
            for (QWidget* w : OpenWindows())
                if (!before.contains(w) && !seen.contains(w)) {
                    seen.insert(w);
                    if (!visit(w, where, depth))
                        unfinished = true;
                    // One window per call: the poll's next tick, or the loop below, takes the next
                    // one.
                    return true;
                }
            return false;
        };
        // A modal window is visited from within its own loop, where the poll fires once it shows.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, visitNew);
        poll.start();
        current_ = where;
        trigger();
        // Nested runs set current_ to their own place, so it is set back here.
        current_ = where;  // the messages that follow are this place's again, after the nested walks
        Settle();
        poll.stop();
        while (visitNew()) {
        }
        if (!unfinished)
            return;
    }
    fault(where, "its windows close before all their buttons were reached");
}

void ProgramWalk::closeByCloseBox(const QString& where, const std::function<void()>& trigger)
{
    // With buttonDepth_ at 0 and depth 1, the windows opened are visited without pressing buttons,
    // and each is closed by its close box instead of Esc. Both settings are put back afterwards.
    const int depth = buttonDepth_;
    buttonDepth_ = 0;
    closeBox_ = true;
    run(where + " (close box)", trigger, 1);
    closeBox_ = false;
    buttonDepth_ = depth;
}

bool ProgramWalk::visit(QWidget* window, const QString& where, int depth)
{
    // Held by QPointer because the wait, or a pressed button, may delete the window.
    QPointer<QWidget> w(window);
    Settle(30);
    if (!w || !w->isVisible())
        return true;
    const QString name = where + " > " + WindowName(w);
    windows_ << name;
    // Remembers where the focus started in this window, for pressKey to start there again.
    firstFocus_[w] = QApplication::focusWidget();
    if (const QString shots = qEnvironmentVariable("VELONA_WALK_SHOTS"); !shots.isEmpty())
        w->screen()->grabWindow(0).save(QString("%1/%2-%3.png").arg(shots).arg(QCoreApplication::applicationPid()).arg(windows_.size(), 3, 10, QChar('0')));
    bool complete = true;
    // Buttons are pressed only down to buttonDepth_; deeper windows are only checked and closed.
    if (depth <= buttonDepth_)
        complete = clickAll(w, name, depth);
    if (w && w->isVisible()) {
        check(w, name);
        close(w, name);
    }
    return complete;
}

bool ProgramWalk::clickAll(QWidget* window, const QString& name, int depth)
{
    QPointer<QWidget> w(window);
    QSet<QString>& done = clicked_[name];
    // Qt's own windows (the print preview, the printer's) keep Qt's keys.
    const bool ours = window->windowType() != Qt::Popup && window->metaObject()->className()[0] != 'Q';
    // This key marks the Tab round as done, so a retry of the same window does not repeat it.
    if (ours && !done.contains("tab|")) {
        done.insert("tab|");
        run(name + " (Tab)", [this, w, name] {
            if (w)
                tabAround(w, name);
        }, depth + 1);
    }
    // Held by QPointer because pressing one button may delete the others.
    QList<QPointer<QAbstractButton>> buttons;
    for (QAbstractButton* b : Buttons(window))
        buttons << b;
    for (const QPointer<QAbstractButton>& b : buttons) {
        if (!w || !w->isVisible())
            return false;
        if (!b)
            continue;
        // Keyed by object name and label, so two buttons with the same label but different names
        // are both pressed.
        const QString key = b->objectName() + '|' + ButtonLabel(b);
        if (done.contains(key))
            continue;
        // A button on a hidden tab page shows once its page is in front; one still hidden is
        // skipped.
        ShowTabOf(b);
        if (!b->isVisible())
            continue;
        const QString where = name + " [" + ButtonLabel(b) + "]";
        // The caller's presses filter may skip a place; skipped buttons are not marked done.
        if (presses && !presses(where))
            continue;
        if (!b->isEnabled()) {
            // Left for later, when another button may have enabled it.
            const QStringList pressed = PressedBy(w, [&b] { QTest::keyClick(b, Qt::Key_Return); });
            if (!pressed.isEmpty())
                fault(where, "disabled, Enter on it presses " + pressed.join(", "));
            continue;
        }
        done.insert(key);
        // The window is checked before each press, since the press may close it.
        check(w, name);
        run(where, [this, w, b, where] {
            if (w && b)
                press(w, b, where);
        }, depth + 1);
    }
    // Popup menu items are triggered directly and keyed by their text, with the same filter, done
    // set and recursion as buttons.
    for (QMenu* menu : window->findChildren<QMenu*>()) {
        for (QPointer<QAction> a : menu->actions()) {
            if (!w || !w->isVisible())
                return false;
            if (!a || a->isSeparator() || a->menu() || !a->isEnabled())
                continue;
            const QString key = "popup|" + a->text();
            const QString where = name + " {" + Bare(a->text()) + "}";
            if (done.contains(key) || (presses && !presses(where)))
                continue;
            done.insert(key);
            run(where, [a] {
                if (a)
                    a->trigger();
            }, depth + 1);
        }
    }
    // True only when the window stayed open through every button and item.
    return true;
}

void ProgramWalk::press(QWidget* window, QAbstractButton* button, const QString& where)
{
    QPointer<QAbstractButton> b(button);
    // The window the user works in has the keyboard, as a click on it gives it.
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        if (!QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 2000))
            fault(where, "its window does not take the keyboard");
    }
    // A button outside the Tab chain is pressed by its own key when keys names one for this title
    // and label, and is clicked otherwise.
    if (!(b->focusPolicy() & Qt::TabFocus)) {
        const int key = keys.value(window->windowTitle() + '|' + ButtonLabel(b));
        if (key && key != Qt::Key_unknown)
            pressKey(window, key, where);
        else
            // Meant for the mouse, or reached by nothing (which the Tab round says): what it opens is walked.
            b->click();
        return;
    }
    // When Tab cannot reach the button, focus is set on it directly; a button that still refuses
    // focus cannot be pressed by Enter.
    if (!tabTo(window, b, where))
        b->setFocus(Qt::TabFocusReason);
    if (!b->hasFocus()) {
        fault(where, "does not take the focus");
        return;
    }
    const QString label = ButtonLabel(b);
    const QStringList pressed = PressedBy(window, [&b] { QTest::keyClick(b, Qt::Key_Return); });
    // The first button that Enter presses must be this one. Nothing pressed, or another button
    // pressed first, is a fault.
    if (pressed.value(0) != label)
        fault(where, pressed.isEmpty() ? "Enter on it does nothing" : "Enter on it presses " + pressed.join(", "));
}

void ProgramWalk::pressKey(QWidget* window, int key, const QString& where)
{
    QWidget* start = firstFocus_.value(window);
    // The key is first tried where the focus started in this window.
    if (start && start->isVisible() && start->isEnabled())
        start->setFocus(Qt::OtherFocusReason);
    QWidget* target = QApplication::focusWidget() && QApplication::focusWidget()->window() == window
                          ? QApplication::focusWidget()
                          : window;
    // Where the focus starts, or else in a grid, whose keys a list's buttons are.
    QList<QPointer<QWidget>> targets{target};
    for (QAbstractItemView* grid : window->findChildren<QAbstractItemView*>())
        if (grid->window() == window && grid->isVisible() && grid != target)
            targets << grid;
    // A widget that does not handle the key ignores the event, and the application passes an
    // ignored key event on to its parents. So isAccepted tells whether anything up to the window
    // took it, and the first target that does ends the search.
    for (const QPointer<QWidget>& t : targets) {
        if (!t)
            continue;
        t->setFocus(Qt::OtherFocusReason);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(t, &press);
        if (press.isAccepted())
            return;
    }
    fault(where, "its key " + QKeySequence(key).toString() + " does nothing where the focus starts nor in a grid");
}

bool ProgramWalk::tabOnce(QWidget* window, const QString& where)
{
    QWidget* from = QApplication::focusWidget();
    // Tab starts from the focused widget of this window, or else from the window itself.
    if (!from || from->window() != window)
        from = window;
    QTest::keyClick(from, Qt::Key_Tab);
    // Tab from the window itself counts as a step; otherwise any move of the focus does.
    if (from == window || QApplication::focusWidget() != from)
        return true;
    // Where Tab is taken for the control's own use, Ctrl+Tab leaves it.
    QTest::keyClick(from, Qt::Key_Tab, Qt::ControlModifier);
    if (QApplication::focusWidget() != from)
        return true;
    // The control keeps the focus against both keys, so the Tab round stops here.
    fault(where, QString("Tab and Ctrl+Tab stay in %1 %2").arg(from->metaObject()->className(), from->objectName()));
    return false;
}

void ProgramWalk::tabAround(QWidget* window, const QString& where)
{
    QPointer<QWidget> w(window);
    const QList<QWidget*> controls = Controls(window);
    // A window of one tab stop has nowhere else for Tab to go.
    const bool stops = std::count_if(controls.begin(), controls.end(),
                                     [](QWidget* c) { return c->focusPolicy() & Qt::TabFocus; }) > 1;
    // On a busy machine a window shown a moment ago may not have its focus yet.
    if (stops && QTest::qWaitForWindowActive(window))
        QTest::qWaitFor([&] {
            const QWidget* f = QApplication::focusWidget();
            return !w || (f && f->window() == w);
        });
    if (!w)
        return;
    QList<QPointer<QWidget>> reached;
    QWidget* start = QApplication::focusWidget();
    if (start && start->window() == window)
        reached << start;
    // Tabs at most 200 times, recording each control reached, and stops when the focus comes back
    // to where it started or leaves the window.
    for (int step = 0; stops && step < 200 && w && w->isVisible() && tabOnce(w, where); ++step) {
        QWidget* now = QApplication::focusWidget();
        if (!now || now->window() != w || now == start)
            break;
        reached << now;
        if (!start)
            start = now;
    }
    if (!w || !w->isVisible())
        return;
    for (QWidget* c : controls) {
        // Tab reaches one radio button of a group, the arrows the others.
        const auto* radio = qobject_cast<QRadioButton*>(c);
        // A control counts as reached by Tab when it has the focus itself, holds a reached child,
        // is a reached widget's focus proxy, or is a radio button beside a reached one. When the
        // window has a single stop, that stop counts as reached.
        const bool byTab = (!stops && c->focusPolicy() & Qt::TabFocus)
                           || std::any_of(reached.begin(), reached.end(), [c, radio](const QPointer<QWidget>& r) {
                                  return r && (r == c || c->isAncestorOf(r) || r->focusProxy() == c
                                               || (radio && qobject_cast<QRadioButton*>(r.data())
                                                   && r->parentWidget() == c->parentWidget()));
                              });
        // A control neither reached nor given a key in keys for this title and label is a fault.
        if (!byTab && !keys.contains(w->windowTitle() + '|' + ControlLabel(c)))
            fault(where + " [" + ControlLabel(c) + "]", "neither Tab nor a key of its own reaches it");
    }
}

bool ProgramWalk::tabTo(QWidget* window, QWidget* target, const QString& where)
{
    QPointer<QWidget> w(window);
    QPointer<QWidget> t(target);
    // Around the window once or twice: the focus may start anywhere and skip the hidden pages.
    for (int step = 0; step < 160 && w && t && w->isVisible(); ++step) {
        if (t->hasFocus())
            return true;
        if (!tabOnce(w, where))
            return false;
    }
    if (t && !t->hasFocus())
        fault(where, "Tab never reaches it");
    return t && t->hasFocus();
}

void ProgramWalk::close(QWidget* window, const QString& name)
{
    QPointer<QWidget> w(window);
    if (closeBox_) {
        // With the close box, close() is called as the title bar's box would call it; otherwise
        // Esc goes to the widget that has the focus.
        w->close();
    } else {
        QWidget* target = w->focusWidget() ? w->focusWidget() : w.data();
        QTest::keyClick(target, Qt::Key_Escape);
    }
    Settle();
    if (!w || !w->isVisible())
        return;
    fault(name, closeBox_ ? "its close box does not close it" : "Esc does not close it");
    if (!closeBox_) {
        w->close();
        Settle();
        if (w && w->isVisible())
            fault(name, "its close box does not close it either");
    }
    if (w && w->isVisible()) {
        // As a last resort a dialog is rejected, which ends its exec loop, and any other window is
        // hidden, so the walk is not held up.
        if (auto* d = qobject_cast<QDialog*>(w.data()))
            d->QDialog::done(QDialog::Rejected);
        else
            w->hide();
        Settle();
    }
}

// --- Qt's warnings -------------------------------------------------------------------------------------

QtWarnings::QtWarnings()
{
    // Clears the warnings kept before and installs the handler, keeping the previous one to chain
    // to and to put back.
    const QMutexLocker lock(&warningsLock);
    warnings.clear();
    previousHandler = qInstallMessageHandler(KeepWarning);
}

// Puts the earlier handler back; the kept warnings stay until the next QtWarnings clears them.
QtWarnings::~QtWarnings() { qInstallMessageHandler(previousHandler); }

QStringList QtWarnings::seen() const
{
    const QMutexLocker lock(&warningsLock);
    // Returns a copy taken under the lock, so the caller's list does not change as new warnings
    // come in.
    return warnings;
}
