/*
 * Builds the main customer screen. A customer grid sits beside a right panel with the photo,
 * read-only details, editable money fields, the memo and prepaid packages, and tabs below show
 * visits, sales and used packages, all bound to the shared data module's datasets. Toolbar buttons
 * and the same keys on every grid start inserts, edits, deletes, searches, visits, prepaid and
 * payment entries and reservations; deletes go through database helpers followed by a reread. An
 * event filter collects digits from a keyboard-type card reader, so that the row-chosen Enter
 * opens that customer's visit or offers to register the number. A one-minute timer and each window
 * activation recolour the reservation button, and closing releases devices and then saves the grid
 * layouts and panel width.
 */
#include "customers/uCustomer.h"

#include "common/BoxText.h"
#include "common/ClosingSettings.h"
#include "common/DataSource.h"
#include "common/DbEdit.h"
#include "common/DbGrid.h"
#include "common/FocusColor.h"
#include "common/FormKeys.h"
#include "common/ListForm.h"
#include "common/ReadOnlyBox.h"
#include "common/ShowModal.h"
#include "common/TextHelpers.h"
#include "common/UserRights.h"
#include "customers/CustomerLines.h"
#include "customers/CustomerPhoto.h"
#include "customers/Reservations.h"
#include "customers/uGloval.h"
#include "customers/uGoFind.h"
#include "customers/uGoInput.h"
#include "customers/uMessage.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemClock.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "sales/uClinic.h"

#include <QColor>
#include <QDate>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// This is the right panel's minimum width and also the floor for the width restored in
// LoadGridLayout.
constexpr int RightPanelWidth = 496;
const QColor GridColor(255, 204, 255);  // the grid that has the focus

db::Table& customer() { return *Dm->DbGomast; }

// True while the dataset holds unposted changes, whether an existing row is being edited or a new
// one inserted.
bool editing(const db::DataSet& ds)
{
    return ds.State() == db::DataSetState::Edit || ds.State() == db::DataSetState::Insert;
}

// Runs a form seam on a row the screen put into insert or edit state; a row left open is dropped.
void runOn(db::DataSet& ds, const Seam<void()>& form)
{
    form();
    if (editing(ds))
        ds.Cancel();
}

// Changes the customer row and posts it; a refused post is shown and dropped.
template <class Change>
bool postCustomer(Change&& change)
{
    // Edit, the change and Post all run inside Guarded, so a failure in any of them reaches the
    // cancel below instead of leaving the row open.
    const bool posted = Dialogs::Guarded([&] {
        customer().Edit();
        change();
        customer().Post();
    });
    // The row is cancelled only when it is still open; a failure before Edit leaves nothing to
    // drop.
    if (!posted && editing(customer()))
        customer().Cancel();
    return posted;
}

// The device steps the screen runs by itself: nothing until their devices are wired.
void deviceStep(const Seam<void()>& step)
{
    if (step)
        step();
}

}

TFrmCustomer::TFrmCustomer(QWidget* parent) : FirstShow(parent)
{
    setWindowTitle("고객관리");
    auto* layout = new QVBoxLayout(this);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    // Makes a flat, text-only button that never takes focus, so keys keep going to the focused
    // grid; a null slot leaves the button unconnected.
    auto button = [this, bar](const QString& caption, const QString& hint, void (TFrmCustomer::*slot)()) {
        auto* b = new QToolButton;
        b->setText(caption);
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolTip(hint);
        bar->addWidget(b);
        if (slot)
            connect(b, &QToolButton::clicked, this, slot);
        return b;
    };
    btnInsert = button("신규", "단축키 : INSERT", &TFrmCustomer::btnInsertClick);
    btnEdit = button("수정", "단축키 :  F1", &TFrmCustomer::btnEditClick);
    btnDelete = button("삭제", "단축키 :  DELETE", &TFrmCustomer::btnDeleteClick);
    btnFind = button("찾기", "단축키 :  SPACE BAR", &TFrmCustomer::btnFindClick);
    btnClinic = button("크/판", "단축키 :  ENTER\n크리닉,  상품판매", &TFrmCustomer::btnClinicClick);
    btnRegistry = button("등록", "단축키 : F2\n클리닉 선불 등록", &TFrmCustomer::btnRegistryClick);
    btnPreInpay = button("정액", "단축키 : F3\n정액 선불 등록", &TFrmCustomer::btnPreInpayClick);
    btnYeyak = button("예약", "단축키 : F4", &TFrmCustomer::btnYeyakClick);
    btnInpay = button("입금", QString(), &TFrmCustomer::btnInpayClick);
    // Read, issue and init have no handler and are disabled below; close only rejects the dialog.
    btnRead = button("읽기", QString(), nullptr);
    btnIssue = button("발급", QString(), nullptr);
    btnInit = button("초기화", QString(), nullptr);
    btnClose = button("닫기", QString(), nullptr);
    connect(btnClose, &QAbstractButton::clicked, this, &QDialog::reject);
    for (QAbstractButton* b : {btnRead, btnIssue, btnInit})
        b->setEnabled(false);
    bar->addSpacing(8);
    bar->addWidget(new QLabel("등록수:"));
    LbCount = new QLabel("0");
    bar->addWidget(LbCount);
    bar->addStretch();
    layout->addLayout(bar);

    Splitter = new QSplitter;
    Splitter->setChildrenCollapsible(false);
    DBGrid1 = new DbGrid;
    DBGrid1->SetDataSource(Dm->DsGomast);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* popup = new QMenu(this);
    connect(popup->addAction("문자 전송"), &QAction::triggered, this, &TFrmCustomer::menuSmsClick);
    // The click position is mapped from the viewport to global coordinates, so the menu opens at
    // the cursor.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& p) { popup->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    Splitter->addWidget(DBGrid1);

    pnRight = new QWidget;
    pnRight->setMinimumWidth(RightPanelWidth);
    auto* right = new QVBoxLayout(pnRight);
    right->setContentsMargins(4, 0, 0, 0);
    auto* top = new QHBoxLayout;
    Image = new QLabel;
    Image->setFrameShape(QFrame::Box);
    Image->setFixedSize(120, 150);
    Image->setScaledContents(true);
    top->addWidget(Image, 0, Qt::AlignTop);
    auto* photoButtons = new QVBoxLayout;
    auto photoButton = [this, photoButtons](const QString& caption, void (TFrmCustomer::*slot)()) {
        auto* b = new QPushButton(caption);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setMaximumWidth(48);
        photoButtons->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    btnPic = photoButton("사진", &TFrmCustomer::btnPicClick);
    btnPicDelete = photoButton("삭제", &TFrmCustomer::btnPicDeleteClick);
    btnCam = photoButton("캠", &TFrmCustomer::btnCamClick);
    photoButtons->addStretch();
    top->addLayout(photoButtons);

    // The customer's details, two to a row beside and under the photo.
    auto* details = new QGridLayout;
    details->setVerticalSpacing(3);
    // Puts the caption in `column` and its box in the next column. Rows 0–2 and 4 span three
    // columns, so their box reaches across where row 3 holds a second pair.
    auto place = [details](QWidget* label, QWidget* box, int row, int column, int span = 1) {
        details->addWidget(label, row, column);
        details->addWidget(box, row, column + 1, 1, span);
    };
    // Each read-only box is recorded in shown_ with its field name, and showCustomer walks that
    // list to refill every box on each row change.
    auto shownBox = [this](const QString& field) {
        auto* e = ReadOnlyBox(nullptr);
        shown_ << qMakePair(e, field);
        return e;
    };
    Label3 = new QLabel("성명");
    Label5 = new QLabel("자택전화");
    place(Label3, shownBox("Name"), 0, 0, 3);
    place(Label5, shownBox("Tel1"), 1, 0, 3);
    place(new QLabel("휴대폰"), shownBox("Handphone"), 2, 0, 3);
    place(new QLabel("생일"), shownBox("ybirthDay"), 3, 0);
    place(new QLabel("기념일"), shownBox("yMarryday"), 3, 2);
    place(new QLabel("담당자"), shownBox("Damdang"), 4, 0, 3);
    top->addLayout(details, 1);
    right->addLayout(top);

    auto* more = new QGridLayout;
    more->setVerticalSpacing(3);
    more->addWidget(new QLabel("자택주소"), 0, 0);
    more->addWidget(shownBox("Juso11"), 0, 1, 1, 3);
    more->addWidget(shownBox("Juso12"), 0, 4, 1, 2);
    // Takings, points and receivable are typed here and posted with the customer row.
    auto moneyBox = [this, more](const QString& caption, const QString& field, int column) {
        // The box is bound to its customer field, and on Updated the row is put into edit and
        // posted through postCustomer, so a refused post is shown and dropped.
        auto* e = new DbEdit(*Dm->DbGomast, field);
        e->setAlignment(Qt::AlignRight);
        more->addWidget(new QLabel(caption), 1, column);
        more->addWidget(e, 1, column + 1);
        connect(e, &DbEdit::Updated, this, [] { postCustomer([] {}); });
        return e;
    };
    EdOutpay = moneyBox("매출금액", "Outpay", 0);
    EdBonusJanPay = moneyBox("적립금액", "BonusJanPay", 2);
    EdMiPay = moneyBox("미수금액", "MiPay", 4);
    right->addLayout(more);

    auto* memoBox = new QPlainTextEdit;
    memoBox->setReadOnly(true);
    memoBox->setFocusPolicy(Qt::NoFocus);
    memoBox->setFixedHeight(48);
    // Shows the current customer's memo, refreshed on every row change and once at construction;
    // it is empty when the table is closed or empty.
    const auto showMemo = [memoBox] {
        memoBox->setPlainText(customer().Active() && !customer().IsEmpty() ? customer().FieldByName("Memo").AsString()
                                                                           : QString());
    };
    connect(Dm->DsGomast, &TDataSource::DataChange, memoBox, showMemo);
    showMemo();
    right->addWidget(memoBox);
    DBGrid2 = new DbGrid;
    DBGrid2->SetDataSource(Dm->DsRegistry);
    right->addWidget(DBGrid2, 1);
    Splitter->addWidget(pnRight);
    Splitter->setStretchFactor(0, 1);
    Splitter->setStretchFactor(1, 0);

    PageControl = new QTabWidget;
    auto* clinicTab = new QWidget;
    auto* clinicLayout = new QHBoxLayout(clinicTab);
    clinicLayout->setContentsMargins(0, 0, 0, 0);
    DBGrid3 = new DbGrid;
    DBGrid3->SetDataSource(Dm->DsClinic);
    clinicLayout->addWidget(DBGrid3, 1);
    Memo = new QPlainTextEdit;
    Memo->setReadOnly(true);
    Memo->setStyleSheet("color: white; background: black;");
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setMaximumBlockCount(1000);  // a day's trace keeps its last lines
    Memo->setVisible(false);
    clinicLayout->addWidget(Memo);
    PageControl->addTab(clinicTab, "크리닉 내역");
    DBGrid4 = new DbGrid;
    DBGrid4->SetDataSource(Dm->DsSales);
    PageControl->addTab(DBGrid4, "판매 내역");
    DBGrid5 = new DbGrid;
    DBGrid5->SetDataSource(Dm->DsUsedRegistry);
    PageControl->addTab(DBGrid5, "등록 만료 내역");

    // The customer area keeps its height; the tabs take what the window has besides.
    layout->addWidget(Splitter, 0);
    layout->addWidget(PageControl, 1);

    TabAfter(DBGrid5, {btnRead, btnIssue, btnInit, btnPic, btnPicDelete, btnCam});

    auto* keys = new FormKeys(this);
    for (DbGrid* g : {DBGrid1, DBGrid2, DBGrid3, DBGrid4, DBGrid5}) {
        g->SetReadOnly(true);
        connect(g, &DbGrid::RowChosen, this, [this, g] {
            focusedGrid_ = g;
            gridEnter();
        });
        for (const auto& [key, action] : {std::pair(Qt::Key_Insert, &TFrmCustomer::btnInsertClick),
                                          std::pair(Qt::Key_F1, &TFrmCustomer::btnEditClick),
                                          std::pair(Qt::Key_Space, &TFrmCustomer::btnFindClick),
                                          std::pair(Qt::Key_F2, &TFrmCustomer::btnRegistryClick),
                                          std::pair(Qt::Key_F3, &TFrmCustomer::btnPreInpayClick),
                                          std::pair(Qt::Key_F4, &TFrmCustomer::btnYeyakClick),
                                          std::pair(Qt::Key_F5, &TFrmCustomer::btnInpayClick)})
            keys->OnKey(g, key, [this, action] { (this->*action)(); });
        // Delete is mapped apart from the other keys so that it obeys the button's enabled state,
        // which FormActivate ties to the user level.
        keys->OnKey(g, Qt::Key_Delete, [this] {
            if (btnDelete->isEnabled())
                btnDeleteClick();
        });
        keys->OnKey(g, Qt::Key_Escape, [this] { reject(); });
        // After the keys: asked first, it sees every key of the grid.
        g->installEventFilter(this);
        ColorWhileFocused(*g, GridColor);
    }
    // Clicking the 성명 caption shows the trace memo and clicking 자택전화 hides it; see eventFilter.
    Label3->installEventFilter(this);
    Label5->installEventFilter(this);

    // A second data source on the customer table is used here only to redraw the photo when the
    // row changes.
    DsImgView = new TDataSource(Dm->DbGomast, this);
    connect(DsImgView, &TDataSource::DataChange, this, &TFrmCustomer::showPhoto);
    connect(Dm->DsGomast, &TDataSource::DataChange, this, &TFrmCustomer::showCustomer);

    Timer1 = new QTimer(this);
    // The reservation alert is checked again every 60 seconds, in addition to each window
    // activation.
    Timer1->setInterval(60000);
    connect(Timer1, &QTimer::timeout, this, &TFrmCustomer::CheckReservationAlert);
    Timer1->start();

    ReadFlag = 0;
    InpayFlag = 0;
    CardReadBuffer.clear();
    FrmCustomer = this;  // the devices set up next belong to this screen
    deviceStep(CustomerSeams::SetupReader);
    // Fills the panel and photo for the row already current when the screen opens.
    showCustomer();
    showPhoto();
}

TFrmCustomer::~TFrmCustomer()
{
    // The global is cleared, so code that goes through it finds no screen once this one is
    // destroyed.
    FrmCustomer = nullptr;
}

QString TFrmCustomer::reader() const
{
    // The reader type comes from the setup table and is empty when setup has no row, which matches
    // none of the reader branches.
    return Dm->DbSetup->IsEmpty() ? QString() : Dm->DbSetup->FieldByName("Reader").AsString();
}

void TFrmCustomer::trace(const QString& line)
{
    // Trace lines are kept only while the memo is visible; lines traced while it is hidden are not
    // stored.
    if (Memo->isVisible())
        Memo->appendPlainText(line);
}

void TFrmCustomer::showCustomer()
{
    const bool any = customer().Active() && !customer().IsEmpty();
    for (const auto& [box, field] : shown_)
        box->setText(any ? customer().FieldByName(field).DisplayText() : QString());
    // A money box the user has modified keeps its text. The others reload from the row, or clear
    // when there is no row.
    for (DbEdit* box : {EdOutpay, EdBonusJanPay, EdMiPay})
        if (!box->isModified())
            any ? box->Load() : box->clear();
    LbCount->setText(QString::number(customer().Active() ? customer().RecordCount() : 0));
}

void TFrmCustomer::showPhoto()
{
    const QString path =
        customer().Active() && !customer().IsEmpty() ? PhotoPath(customer().FieldByName("Imgpath").AsString()) : QString();
    QPixmap picture;
    if (!path.isEmpty() && QFile::exists(path))
        picture.load(path);
    Image->setPixmap(picture);
}

void TFrmCustomer::FormActivate()
{
    CheckReservationAlert();
    // Delete is disabled for the "기능제한" level, checked again on each activation; btnDeleteClick
    // repeats the check itself.
    btnDelete->setEnabled(CurrentUserLevel != "기능제한");
}

void TFrmCustomer::FirstShown()
{
    // LoadGridLayout reads the splitter's width, so the window is maximized before it runs.
    Dialogs::Maximize(*this);
    LoadGridLayout();
    DBGrid1->setFocus();
    FormActivate();
}

bool TFrmCustomer::event(QEvent* e)
{
    // WasShown keeps activations before the first show from running FormActivate; FirstShown calls
    // it itself.
    if (e->type() == QEvent::WindowActivate && WasShown())
        FormActivate();
    return QDialog::event(e);
}

void TFrmCustomer::done(int result)
{
    // The ports are let go first: a layout that cannot be saved must not keep them open.
    deviceStep(CustomerSeams::CloseDevices);
    SaveClosingSettings([this] { SaveGridLayout(); });
    QDialog::done(result);
}

void TFrmCustomer::CheckReservationAlert()
{
    // yhour goes to the alert as the lead in minutes. 0, which is also used when setup is empty,
    // counts as 30.
    const int lead = Dm->DbSetup->IsEmpty() ? 0 : Dm->DbSetup->FieldByName("yhour").AsInteger();
    btnYeyak->setStyleSheet(ReservationDue(Clock().Now(), lead) ? "background: red;"
                                                                               : "background: white;");
}

void TFrmCustomer::LoadGridLayout()
{
    int stored = 0;
    if (QFile::exists(PcSettingsFile())) {
        DBGrid1->RestoreLayout("DBGRID1");
        DBGrid2->RestoreLayout("DBGRID2");
        // WWIDTH is the right panel width that SaveGridLayout writes; it reads 0 when it is
        // absent.
        stored = IniFile(PcSettingsFile()).ReadInteger("WWIDTH", "0", 0);
    }
    // The package grid scrolls within the panel: the customer list keeps the rest of the screen.
    const int width = std::max(RightPanelWidth, stored);
    // Example: a stored 0 and a splitter 1200 wide give width 496 and sizes {704, 496}. A splitter
    // narrower than width + 200 is sized as if 200 were left for the list.
    const int total = std::max(Splitter->width(), width + 200);
    Splitter->setSizes({total - width, width});
    // The width is kept so that SaveGridLayout can write it when the splitter reports no size for
    // the panel.
    pnRight->setProperty("designWidth", width);
}

void TFrmCustomer::SaveGridLayout()
{
    DBGrid1->SaveLayout("DBGRID1");
    DBGrid2->SaveLayout("DBGRID2");
    const int width = Splitter->sizes().value(1);
    IniFile(PcSettingsFile()).WriteInteger("WWIDTH", "0", width > 0 ? width : pnRight->property("designWidth").toInt());
}

void TFrmCustomer::ForceForeground()
{
    // Changing window flags on a visible window hides it, hence show() after each change.
    // Stay-on-top is set only briefly, and raise and activate then bring the window forward.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show();
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    show();
    raise();
    activateWindow();
}

bool TFrmCustomer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && (watched == Label3 || watched == Label5)) {
        // Returning false lets the label still receive the click.
        Memo->setVisible(watched == Label3);
        return false;
    }
    auto* grid = qobject_cast<DbGrid*>(watched);
    if (!grid)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        focusedGrid_ = grid;
        break;
    case QEvent::KeyPress: {
        // A card reader that types the card's digits into the grid, ended by Enter.
        const int key = static_cast<QKeyEvent*>(event)->key();
        const QString r = reader();
        // A key press also marks the grid as focused, so the Enter that ends a read reaches
        // gridEnter through this grid.
        focusedGrid_ = grid;
        // Only the two keyboard reader types collect digits. Qt::Key_0 to Qt::Key_9 are
        // consecutive, so key − Key_0 gives the digit.
        if ((r == "KBWEDGE" || r == "KBTYPE") && key >= Qt::Key_0 && key <= Qt::Key_9)
            CardReadBuffer += QChar('0' + (key - Qt::Key_0));
        break;
    }
    default:
        break;
    }
    // No event is consumed here, so the grid still handles every key it gets.
    return QDialog::eventFilter(watched, event);
}

void TFrmCustomer::gridEnter()
{
    const QString r = reader();
    // Without a keyboard reader, or with no collected digits, choosing a row opens a visit for the
    // current customer.
    if ((r != "KBWEDGE" && r != "KBTYPE") || CardReadBuffer.isEmpty()) {
        btnClinicClick();
        return;
    }
    // ReadStart is taken as 1-based and ReadEnd as a length. Example: buffer "00123456789", start
    // 3 and length 6 give "123456"; a start of 0 or less counts from the first digit.
    const int start = Dm->DbSetup->FieldByName("ReadStart").AsInteger();
    const int length = Dm->DbSetup->FieldByName("ReadEnd").AsInteger();
    // The buffer holds the read until its visit has closed.
    visitOrNumber(CardReadBuffer.mid(std::max(0, start - 1), length));
    CardReadBuffer.clear();
    // The read's Enter is the grid's as well: it reports its current row as activated.
    if (focusedGrid_)
        emit focusedGrid_->activated(focusedGrid_->currentIndex());
}

void TFrmCustomer::visitOrNumber(const QString& number)
{
    // The customer-number index is set before FindKey, which looks the number up on it; an unknown
    // number asks whether to register a new customer with it.
    customer().SetIndexName("IGONO");
    if (customer().FindKey({number}))
        btnClinicClick();
    else if (Dialogs::Confirm("등록되어 있지  않은 고객입니다.\r\r신규로 등록할 까요?.."))
        NewCustomerWithNumber(number);
}

void TFrmCustomer::btnInsertClick()
{
    QString name;
    // The prompt takes the name as the customer's 성명 box would, before anything is written.
    if (InputLine("신규고객등록", "성명을 입력하세요", name, customer().FieldByName("Name").Size())) {
        // The name is looked up on the name index, and a duplicate goes on only after
        // confirmation; a cancelled prompt adds nothing.
        customer().SetIndexName("INAME");
        if (!customer().FindKey({name}) || Dialogs::Confirm("같은 이름이 이미 있습니다.\r\r 등록하시겠습니까?"))
            NewCustomer(name);
    }
    DBGrid1->setFocus();
}

void TFrmCustomer::btnEditClick()
{
    // The edit follows the grid last focused or chosen. The package grid edits the prepaid row,
    // the customer grid (or no grid yet) opens the customer form, and the other grids do nothing.
    if (focusedGrid_ == DBGrid2) {
        db::Table& pkg = *Dm->DbRegistry;
        if (!pkg.IsEmpty()) {
            pkg.Edit();
            // The package row is put into edit before the prepaid form runs, and whatever the form
            // leaves unposted is cancelled.
            CustomerSeams::EditPrepaid(pkg.FieldByName("GDate").AsString());
            if (editing(pkg))
                pkg.Cancel();
            // Only the TP3700 reader gets a terminal card update after a package edit.
            if (reader() == "TP3700")
                deviceStep(CustomerSeams::TerminalCardUpdate);
        }
    } else if (focusedGrid_ == DBGrid1 || focusedGrid_ == nullptr) {
        if (!customer().IsEmpty()) {
            customer().Edit();
            ShowModal(FrmGoInput, this);
        }
    }
    DBGrid1->setFocus();
}

void TFrmCustomer::btnDeleteClick()
{
    if (CurrentUserLevel == "기능제한")
        return;
    // When no grid has been focused yet, the delete targets the customer grid.
    DbGrid* grid = focusedGrid_ ? focusedGrid_ : DBGrid1;
    if (grid != DBGrid1) {
        deleteDetailRow(grid);
        return;
    }
    if (customer().IsEmpty() || !Dialogs::Confirm("고객의 모든정보가 삭제됩니다.\r\r삭제할 까요?"))
        return;
    try {
        // The reread runs only after the helper returns; a thrown error skips it and is shown
        // instead.
        DeleteCustomer(Dm->Database, CurrentCustomer(customer()));
        Dm->Reread();
    } catch (const std::exception& e) {
        Dialogs::ShowError("고객을 삭제하지 못했습니다. 아무것도 바뀌지 않았습니다.", e);
    }
}

void TFrmCustomer::deleteDetailRow(DbGrid* grid)
{
    // Member pointers map each detail grid to its line kind and question, because the static table
    // is shared by every instance of the screen.
    static const struct {
        DbGrid* TFrmCustomer::*grid;
        CustomerLine line;
        const char* question;
    } kinds[] = {
        {&TFrmCustomer::DBGrid2, CustomerLine::Package, "등록된 내용이 삭제됩니다.\r\r삭제할 까요?"},
        {&TFrmCustomer::DBGrid3, CustomerLine::Visit, "시술한  내역이 삭제됩니다.\r\r삭제할 까요?"},
        {&TFrmCustomer::DBGrid4, CustomerLine::Sale, "상품판매  내용이 삭제됩니다.\r\r삭제할 까요?"},
        {&TFrmCustomer::DBGrid5, CustomerLine::UsedPackage, "등록 만료  내역이 삭제됩니다.\r\r삭제할 까요?"},
    };
    db::DataSet* rows = grid->DataSet();
    // Nothing is deleted without a row in the grid and a current customer.
    if (!rows || rows->IsEmpty() || customer().IsEmpty())
        return;
    // The customer grid is handled by the caller, so a grid missing from this table ends the loop
    // with nothing done.
    for (const auto& kind : kinds) {
        if (this->*kind.grid != grid)
            continue;
        if (!Dialogs::Confirm(kind.question))
            return;
        // The line is taken by its row number before anything writes and moves the tables.
        const LineDelete plan = PlanLineDelete(*rows, kind.line, CurrentCustomer(customer()));
        try {
            WriteLineDelete(Dm->Database, plan);
            Dm->Reread();
        } catch (const std::exception& e) {
            Dialogs::ShowError("삭제하지 못했습니다. 아무것도 바뀌지 않았습니다.", e);
        }
        return;
    }
}

void TFrmCustomer::btnFindClick()
{
    TFrmGoFind form(this);
    form.exec();
    DBGrid1->setFocus();
}

void TFrmCustomer::btnClinicClick()
{
    if (!customer().IsEmpty()) {
        GreetCustomer();
        TFrmClinic visit(this);
        // The visit is dated from the clock's current date.
        visit.SetVisitDate(Clock().Now().date());
        visit.exec();
    }
    DBGrid1->setFocus();
    // The inpay and read flags are traced before the card step.
    trace(InpayFlag == 1 ? "Inpay : True" : "Inpay : False");
    trace(ReadFlag == 1 ? "ReadFlag : True" : "ReadFlag : False");
    deviceStep(CustomerSeams::CardStep);
    // Runs after every visit attempt, even with no customer, and moves used-up packages as of
    // today.
    MoveUsedRegistry();
}

void TFrmCustomer::MoveUsedRegistry()
{
    // The qualifier calls the free function rather than this member. The tables are reread only
    // when Guarded returns true.
    if (Dialogs::Guarded([] { ::MoveUsedRegistry(Dm->Database, Clock().Now().date()); }))
        Dm->Reread();
}

void TFrmCustomer::afterSale()
{
    DBGrid1->setFocus();
    deviceStep(CustomerSeams::CardStep);
}

void TFrmCustomer::btnRegistryClick()
{
    if (!customer().IsEmpty()) {
        db::Table& pkg = *Dm->DbRegistry;
        // Starts a new package row tied to the current customer's Gono; runOn cancels it if the
        // prepaid form leaves it unposted.
        pkg.Append();
        pkg.FieldByName("Gono").SetAsString(customer().FieldByName("Gono").AsString());
        runOn(pkg, CustomerSeams::OpenPrepaid);
    }
    afterSale();
}

void TFrmCustomer::btnPreInpayClick()
{
    if (!customer().IsEmpty()) {
        db::Table& sale = *Dm->DbSales;
        sale.Append();
        // A fixed-amount sale starts with kind 정액, zero amounts and cash as its payment, ready for
        // the form to fill in.
        sale.FieldByName("Gjong").SetAsString("정액");
        sale.FieldByName("Gono").SetAsString(customer().FieldByName("Gono").AsString());
        sale.FieldByName("Inpay").SetAsFloat(0);
        sale.FieldByName("BonusPoint").SetAsFloat(0);
        sale.FieldByName("DamdangPay").SetAsFloat(0);
        sale.FieldByName("PayGubun").SetAsString("현금");
        runOn(sale, CustomerSeams::OpenPreInPay);
    }
    afterSale();
}

void TFrmCustomer::btnInpayClick()
{
    if (!customer().IsEmpty()) {
        db::Table& sale = *Dm->DbSales;
        sale.Append();
        sale.FieldByName("Gono").SetAsString(customer().FieldByName("Gono").AsString());
        // Same start as the fixed-amount sale, but with kind 입금 and no DamdangPay default.
        sale.FieldByName("Gjong").SetAsString("입금");
        sale.FieldByName("Inpay").SetAsFloat(0);
        sale.FieldByName("BonusPoint").SetAsFloat(0);
        sale.FieldByName("PayGubun").SetAsString("현금");
        runOn(sale, CustomerSeams::OpenInPay);
    }
    afterSale();
}

void TFrmCustomer::btnYeyakClick()
{
    CustomerSeams::OpenYeyak();
    DBGrid1->setFocus();
}

void TFrmCustomer::btnPicClick()
{
    if (customer().IsEmpty())
        return;
    // The filter offers jpg, jpeg and bmp files, and SavePhoto still checks the file's actual
    // format.
    const QString file = Dialogs::GetOpenFileName("사진", QString(), "그림 (*.jpg *.jpeg *.bmp)");
    if (file.isEmpty())
        return;
    const QString gono = customer().FieldByName("Gono").AsString();
    if (const QString error = SavePhoto(file, gono); !error.isEmpty()) {
        Dialogs::Error(error);
        return;
    }
    // Imgpath gets the same name PhotoFileName gave SavePhoto for the file, and the photo is
    // redrawn from it.
    postCustomer([&] { customer().FieldByName("Imgpath").SetAsString(PhotoFileName(gono)); });
    showPhoto();
}

void TFrmCustomer::btnCamClick()
{
    // CAMDRV in the per-PC settings picks the capture device and is -1 when not set; the photo is
    // redrawn once capture returns.
    CustomerSeams::OpenCapture(IniFile(PcSettingsFile()).ReadInteger("CAMDRV", "0", -1));
    showPhoto();
}

void TFrmCustomer::btnPicDeleteClick()
{
    if (customer().IsEmpty())
        return;
    const QString path = PhotoPath(customer().FieldByName("Imgpath").AsString());
    if (path.isEmpty() || !QFile::exists(path) || !Dialogs::Confirm("고객의 사진를 삭제합니다.\r\r삭제 할까요?"))
        return;
    // The row is cleared first and the file is removed only after that post succeeds, so a refused
    // post keeps both the row and the file.
    if (!postCustomer([] { customer().FieldByName("Imgpath").SetAsString(QString()); }))
        return;
    QFile::remove(path);
    Image->setPixmap(QPixmap());
}

void TFrmCustomer::menuSmsClick()
{
    QString area, exchange, last4, name;
    if (!customer().IsEmpty()) {
        // A handphone number that cannot be split leaves all three parts empty; with no customer,
        // the SMS form gets only empty values.
        if (!SplitPhoneNumber(customer().FieldByName("Handphone").AsString(), area, exchange, last4))
            area = exchange = last4 = QString();
        name = customer().FieldByName("Name").AsString().trimmed();
    }
    CustomerSeams::OpenSms(area, exchange, last4, name);
}
