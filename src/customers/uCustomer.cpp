#include "customers/uCustomer.h"

#include "platform/SystemClock.h"
#include "sales/uClinic.h"
#include "common/DataSource.h"
#include "common/DbGrid.h"
#include "common/TextHelpers.h"
#include "customers/CustomerPhoto.h"
#include "customers/uGloval.h"
#include "customers/uGoFind.h"
#include "customers/uGoInput.h"
#include "customers/uMessage.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemClock.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "sales/uClinic.h"

#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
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
#include <QVBoxLayout>

namespace {

constexpr int RightPanelWidth = 496;
const char* const GridColor = "background: rgb(255, 204, 255);";

QString iniPath() { return ProgramFile("Velona.ini"); }
QString today() { return Clock().now().date().toString("yyyy-MM-dd"); }
db::Table& customer() { return *Dm->DbGomast; }

bool editing(const db::DataSet& ds)
{
    return ds.State() == db::DataSetState::Edit || ds.State() == db::DataSetState::Insert;
}

// Runs a form seam on a row the screen put into insert or edit state; a row left open is dropped.
void runOn(db::DataSet& ds, const std::function<void()>& form)
{
    if (form)
        form();
    if (editing(ds))
        ds.Cancel();
}

// Writes several rows as one: a failure leaves every table as before and is shown.
template <class F>
bool inTransaction(F&& work)
{
    try {
        db::Transaction transaction(Dm->Database);
        work();
        transaction.Commit();
        return true;
    } catch (const db::DbError& e) {
        for (db::Table* t : {Dm->DbGomast, Dm->DbClinic, Dm->DbSales, Dm->DbRegistry, Dm->DbUsedRegistry,
                             Dm->DbSangpum})
            if (editing(*t))
                t->Cancel();
        Dm->Database.InvalidateAll();
        Dm->DbGomast->Refresh();
        Dialogs::Error("저장하지 못했습니다. 아무것도 바뀌지 않았습니다.\r\r" + e.message());
        return false;
    }
}

void subtract(db::Table& t, const QString& field, double amount)
{
    t.FieldByName(field).SetAsFloat(t.FieldByName(field).AsFloat() - amount);
}

}

void DeleteCustomer()
{
    const QString gono = customer().FieldByName("Gono").AsString();
    try {
        db::Transaction transaction(Dm->Database);
        db::Query& q = *Dm->QrTotal;
        for (const char* table : {"Clinic.DB", "Sales.DB", "Registry.DB", "UsedRegistry.DB"}) {
            q.SetSQL(QString("DELETE FROM \"%1\" WHERE Gono = :Gono").arg(table));
            q.ParamByName("Gono").SetAsString(gono);
            q.ExecSQL();
        }
        customer().Delete();
        transaction.Commit();
    } catch (const db::DbError&) {
        Dm->Database.InvalidateAll();
        customer().Refresh();
        throw;
    }
}

void MoveUsedRegistry()
{
    db::Query& q = *Dm->QrTotal;
    db::Transaction transaction(Dm->Database);
    q.SetSQL("INSERT INTO \"UsedRegistry.DB\" (Gono, GDate, RDate, RTime, RWeek, RMonth, Code, ClinicName, OutCnt, "
             "JanCnt, Damdang, Damdangpay, OutPay, InPay, MiPay, PayGubun) "
             "SELECT Gono, :Today, GDate, GTime, GWeek, GMonth, Code, ClinicName, OutCnt, JanCnt, Damdang, "
             "Damdangpay, OutPay, InPay, MiPay, PayGubun FROM \"Registry.DB\" WHERE JanCnt < 1");
    q.ParamByName("Today").SetAsString(today());
    q.ExecSQL();
    q.SetSQL("DELETE FROM \"Registry.DB\" WHERE JanCnt < 1");
    q.ExecSQL();
    transaction.Commit();
    Dm->DbRegistry->Refresh();
    Dm->DbUsedRegistry->Refresh();
}

bool ReservationDue(const QDateTime& now, int leadMinutes)
{
    const QDateTime end = now.addSecs(60LL * (leadMinutes == 0 ? 30 : leadMinutes));
    db::Query& q = *Dm->QrYeyakChk;
    q.SetSQL("SELECT * FROM \"Yeyak.DB\" WHERE YDate = :YDate AND YTime >= :Start AND YTime < :End");
    q.ParamByName("YDate").SetAsString(end.date().toString("yyyy-MM-dd"));
    q.ParamByName("Start").SetAsString(now.toString("HH:mm"));
    q.ParamByName("End").SetAsString(end.toString("HH:mm"));
    q.Open();
    const bool due = !q.IsEmpty();
    q.Close();
    return due;
}

TFrmCustomer::TFrmCustomer(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("고객관리");
    auto* layout = new QVBoxLayout(this);

    auto* bar = new QHBoxLayout;
    auto button = [this, bar](const QString& caption, const QString& hint, void (TFrmCustomer::*slot)()) {
        auto* b = new QPushButton(caption);
        b->setFlat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolTip(hint);
        bar->addWidget(b);
        if (slot)
            connect(b, &QPushButton::clicked, this, slot);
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
    btnRead = button("읽기", QString(), nullptr);
    btnIssue = button("발급", QString(), nullptr);
    btnInit = button("초기화", QString(), nullptr);
    btnClose = button("닫기", QString(), nullptr);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton* b : {btnRead, btnIssue, btnInit})
        b->setEnabled(false);
    bar->addWidget(new QLabel("등록수:"));
    LbCount = new QLabel("0");
    bar->addWidget(LbCount);
    bar->addStretch();
    layout->addLayout(bar);

    Splitter = new QSplitter;
    DBGrid1 = new DbGrid;
    DBGrid1->SetDataSource(Dm->DsGomast);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* popup = new QMenu(this);
    connect(popup->addAction("문자 전송"), &QAction::triggered, this, &TFrmCustomer::menuSmsClick);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& p) { popup->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    Splitter->addWidget(DBGrid1);

    pnRight = new QWidget;
    auto* right = new QVBoxLayout(pnRight);
    auto* photoRow = new QHBoxLayout;
    Image = new QLabel;
    Image->setFrameShape(QFrame::Box);
    Image->setFixedSize(120, 150);
    Image->setScaledContents(true);
    photoRow->addWidget(Image);
    auto* photoButtons = new QVBoxLayout;
    btnPic = new QPushButton("사진");
    btnPicDelete = new QPushButton("삭제");
    btnCam = new QPushButton("캠");
    for (QPushButton* b : {btnPic, btnPicDelete, btnCam}) {
        b->setFocusPolicy(Qt::NoFocus);
        photoButtons->addWidget(b);
    }
    photoButtons->addStretch();
    photoRow->addLayout(photoButtons);
    connect(btnPic, &QPushButton::clicked, this, &TFrmCustomer::btnPicClick);
    connect(btnPicDelete, &QPushButton::clicked, this, &TFrmCustomer::btnPicDeleteClick);
    connect(btnCam, &QPushButton::clicked, this, &TFrmCustomer::btnCamClick);

    auto* details = new QFormLayout;
    auto shownBox = [this, details](QLabel* label, const QString& field) {
        auto* e = new QLineEdit;
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        details->addRow(label, e);
        shown_ << qMakePair(e, field);
        return e;
    };
    Label3 = new QLabel("성명");
    Label5 = new QLabel("자택전화");
    shownBox(Label3, "Name");
    shownBox(Label5, "Tel1");
    shownBox(new QLabel("휴대폰"), "Handphone");
    shownBox(new QLabel("자택주소"), "Juso11");
    shownBox(new QLabel(""), "Juso12");
    shownBox(new QLabel("생일"), "ybirthDay");
    shownBox(new QLabel("기념일"), "yMarryday");
    shownBox(new QLabel("담당자"), "Damdang");
    auto moneyBox = [this, details](const QString& caption, const QString& field) {
        auto* e = new QLineEdit;
        details->addRow(caption, e);
        shown_ << qMakePair(e, field);
        connect(e, &QLineEdit::editingFinished, this, [e, field] {
            if (!e->isModified() || customer().IsEmpty())
                return;
            e->setModified(false);
            try {
                customer().Edit();
                customer().FieldByName(field).SetAsString(RemoveStr(e->text(), ","));
                customer().Post();
            } catch (const db::DbError& err) {
                customer().Cancel();
                Dialogs::Error(err.message());
            }
        });
        return e;
    };
    EdOutpay = moneyBox("매출금액", "Outpay");
    EdBonusJanPay = moneyBox("적립금액", "BonusJanPay");
    EdMiPay = moneyBox("미수금액", "MiPay");
    auto* memoBox = new QPlainTextEdit;
    memoBox->setReadOnly(true);
    memoBox->setFocusPolicy(Qt::NoFocus);
    memoBox->setMaximumHeight(60);
    connect(Dm->DsGomast, &TDataSource::DataChange, memoBox,
            [memoBox] { memoBox->setPlainText(customer().Active() ? customer().FieldByName("Memo").AsString() : ""); });
    auto* top = new QHBoxLayout;
    top->addLayout(photoRow);
    top->addLayout(details, 1);
    right->addLayout(top);
    right->addWidget(memoBox);
    DBGrid2 = new DbGrid;
    DBGrid2->SetDataSource(Dm->DsRegistry);
    right->addWidget(DBGrid2, 1);
    Splitter->addWidget(pnRight);
    Splitter->setStretchFactor(0, 1);
    layout->addWidget(Splitter, 1);

    PageControl = new QTabWidget;
    auto* clinicTab = new QWidget;
    auto* clinicLayout = new QHBoxLayout(clinicTab);
    DBGrid3 = new DbGrid;
    DBGrid3->SetDataSource(Dm->DsClinic);
    clinicLayout->addWidget(DBGrid3, 1);
    Memo = new QPlainTextEdit;
    Memo->setReadOnly(true);
    Memo->setStyleSheet("color: white; background: black;");
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setVisible(false);
    clinicLayout->addWidget(Memo);
    PageControl->addTab(clinicTab, "크리닉 내역");
    DBGrid4 = new DbGrid;
    DBGrid4->SetDataSource(Dm->DsSales);
    PageControl->addTab(DBGrid4, "판매 내역");
    DBGrid5 = new DbGrid;
    DBGrid5->SetDataSource(Dm->DsUsedRegistry);
    PageControl->addTab(DBGrid5, "등록 만료 내역");
    layout->addWidget(PageControl);

    for (DbGrid* g : {DBGrid1, DBGrid2, DBGrid3, DBGrid4, DBGrid5}) {
        g->SetReadOnly(true);
        g->installEventFilter(this);
    }
    Label3->installEventFilter(this);
    Label5->installEventFilter(this);

    DsImgView = new TDataSource(Dm->DbGomast, this);
    connect(DsImgView, &TDataSource::DataChange, this, &TFrmCustomer::showPhoto);
    connect(Dm->DsGomast, &TDataSource::DataChange, this, &TFrmCustomer::showCustomer);

    Timer1 = new QTimer(this);
    Timer1->setInterval(60000);
    connect(Timer1, &QTimer::timeout, this, &TFrmCustomer::CheckReservationAlert);
    Timer1->start();

    ReadFlag = 0;
    InpayFlag = 0;
    CardReadBuffer.clear();
    if (CustomerSeams.SetupReader)
        CustomerSeams.SetupReader();
    showCustomer();
    showPhoto();
    FrmCustomer = this;
}

TFrmCustomer::~TFrmCustomer()
{
    FrmCustomer = nullptr;
}

QString TFrmCustomer::reader() const
{
    return Dm->DbSetup->IsEmpty() ? QString() : Dm->DbSetup->FieldByName("Reader").AsString();
}

void TFrmCustomer::trace(const QString& line)
{
    if (Memo->isVisible())
        Memo->appendPlainText(line);
}

void TFrmCustomer::showCustomer()
{
    const bool any = customer().Active() && !customer().IsEmpty();
    for (const auto& [box, field] : shown_)
        if (!box->hasFocus())
            box->setText(any ? customer().FieldByName(field).DisplayText() : QString());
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

bool TFrmCustomer::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) {
        CheckReservationAlert();
        btnDelete->setEnabled(CurrentUserLevel != "기능제한");
        if (!activated_) {
            activated_ = true;
            setWindowState(windowState() | Qt::WindowMaximized);
            LoadGridLayout();
        }
    }
    return QDialog::event(e);
}

void TFrmCustomer::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    PageControl->setFixedHeight(std::max(100, height() - 470));
}

void TFrmCustomer::done(int result)
{
    SaveGridLayout();
    if (CustomerSeams.CloseDevices)
        CustomerSeams.CloseDevices();
    QDialog::done(result);
}

void TFrmCustomer::CheckReservationAlert()
{
    const int lead = Dm->DbSetup->IsEmpty() ? 0 : Dm->DbSetup->FieldByName("yhour").AsInteger();
    btnYeyak->setStyleSheet(ReservationDue(Clock().now(), lead) ? "background: red;"
                                                                               : "background: white;");
}

void TFrmCustomer::LoadGridLayout()
{
    if (!QFile::exists(iniPath()))
        return;
    DBGrid1->RestoreLayout("DBGRID1");
    DBGrid2->RestoreLayout("DBGRID2");
    const int width = std::max(RightPanelWidth, IniFile(iniPath()).ReadInteger("WWIDTH", "0", RightPanelWidth));
    const int total = std::max(Splitter->width(), width + 200);
    Splitter->setSizes({total - width, width});
    pnRight->setProperty("designWidth", width);
}

void TFrmCustomer::SaveGridLayout()
{
    DBGrid1->SaveLayout("DBGRID1");
    DBGrid2->SaveLayout("DBGRID2");
    const int width = Splitter->sizes().value(1);
    IniFile(iniPath()).WriteInteger("WWIDTH", "0", width > 0 ? width : pnRight->property("designWidth").toInt());
}

void TFrmCustomer::ForceForeground()
{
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
        Memo->setVisible(watched == Label3);
        return false;
    }
    auto* grid = qobject_cast<DbGrid*>(watched);
    if (!grid)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        focusedGrid_ = grid;
        grid->setStyleSheet(GridColor);
        break;
    case QEvent::FocusOut:
        grid->setStyleSheet(QString());
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        focusedGrid_ = grid;
        if (gridKeyPress(key))
            return true;
        switch (key->key()) {
        case Qt::Key_Insert: case Qt::Key_F1: case Qt::Key_Delete: case Qt::Key_Space: case Qt::Key_F2:
        case Qt::Key_F3: case Qt::Key_F4: case Qt::Key_F5: case Qt::Key_Escape:
            gridKeyDown(key->key());
            return true;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmCustomer::gridKeyDown(int key)
{
    switch (key) {
    case Qt::Key_Insert: btnInsertClick(); break;
    case Qt::Key_F1: btnEditClick(); break;
    case Qt::Key_Delete:
        if (btnDelete->isEnabled())
            btnDeleteClick();
        break;
    case Qt::Key_Space: btnFindClick(); break;
    case Qt::Key_F2: btnRegistryClick(); break;
    case Qt::Key_F3: btnPreInpayClick(); break;
    case Qt::Key_F4: btnYeyakClick(); break;
    case Qt::Key_F5: btnInpayClick(); break;
    case Qt::Key_Escape: reject(); break;
    default: break;
    }
}

bool TFrmCustomer::gridKeyPress(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString r = reader();
    if (r != "KBWEDGE" && r != "KBTYPE") {
        if (enter)
            btnClinicClick();
        return enter;
    }
    if (event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9) {
        CardReadBuffer += QChar('0' + (event->key() - Qt::Key_0));
        return false;
    }
    if (!enter)
        return false;
    if (CardReadBuffer.isEmpty()) {
        btnClinicClick();
        return true;
    }
    const int start = Dm->DbSetup->FieldByName("ReadStart").AsInteger();
    const int length = Dm->DbSetup->FieldByName("ReadEnd").AsInteger();
    const QString number = CardReadBuffer.mid(std::max(0, start - 1), length);
    CardReadBuffer.clear();
    visitOrNumber(number);
    return true;
}

void TFrmCustomer::visitOrNumber(const QString& number)
{
    customer().SetIndexName("IGONO");
    if (customer().FindKey({number}))
        btnClinicClick();
    else if (Dialogs::Confirm("등록되어 있지  않은 고객입니다.\r\r신규로 등록할 까요?.."))
        NewCustomerWithNumber(number);
}

void TFrmCustomer::btnInsertClick()
{
    QString name;
    if (Dialogs::InputQuery("신규고객등록", "성명을 입력하세요", name)) {
        customer().SetIndexName("INAME");
        if (!customer().FindKey({name}) || Dialogs::Confirm("같은 이름이 이미 있습니다.\r\r 등록하시겠습니까?"))
            NewCustomer(name);
    }
    DBGrid1->setFocus();
}

void TFrmCustomer::btnEditClick()
{
    if (focusedGrid_ == DBGrid2) {
        db::Table& pkg = *Dm->DbRegistry;
        if (!pkg.IsEmpty()) {
            pkg.Edit();
            const QString gdate = pkg.FieldByName("GDate").AsString();
            runOn(pkg, [gdate] {
                if (CustomerSeams.EditPrepaid)
                    CustomerSeams.EditPrepaid(gdate);
            });
            if (reader() == "TP3700" && CustomerSeams.TerminalCardUpdate)
                CustomerSeams.TerminalCardUpdate();
        }
    } else if (focusedGrid_ == DBGrid1 || focusedGrid_ == nullptr) {
        if (!customer().IsEmpty()) {
            customer().Edit();
            TFrmGoInput form(this);
            FrmGoInput = &form;
            form.exec();
            FrmGoInput = nullptr;
        }
    }
    DBGrid1->setFocus();
}

void TFrmCustomer::btnDeleteClick()
{
    if (CurrentUserLevel == "기능제한")
        return;
    DbGrid* grid = focusedGrid_ ? focusedGrid_ : DBGrid1;
    if (grid != DBGrid1) {
        deleteDetailRow(grid);
        return;
    }
    if (customer().IsEmpty() || !Dialogs::Confirm("고객의 모든정보가 삭제됩니다.\r\r삭제할 까요?"))
        return;
    try {
        DeleteCustomer();
    } catch (const db::DbError& e) {
        Dialogs::Error("고객을 삭제하지 못했습니다. 아무것도 바뀌지 않았습니다.\r\r" + e.message());
    }
}

void TFrmCustomer::deleteDetailRow(DbGrid* grid)
{
    db::DataSet* rows = grid->DataSet();
    if (!rows || rows->IsEmpty())
        return;
    db::Table& c = customer();
    if (grid == DBGrid2) {
        if (!Dialogs::Confirm("등록된 내용이 삭제됩니다.\r\r삭제할 까요?"))
            return;
        inTransaction([&] {
            c.Edit();
            subtract(c, "Outpay", rows->FieldByName("OutPay").AsFloat());
            subtract(c, "MiPay", rows->FieldByName("MiPay").AsFloat());
            c.Post();
            rows->Delete();
        });
    } else if (grid == DBGrid3) {
        if (!Dialogs::Confirm("시술한  내역이 삭제됩니다.\r\r삭제할 까요?"))
            return;
        inTransaction([&] {
            const QString kind = rows->FieldByName("Gjong").AsString();
            c.Edit();
            if (kind != "정액")
                subtract(c, "Outpay", rows->FieldByName("OutPay").AsFloat());
            subtract(c, "BonusJanPay", rows->FieldByName("BonusPoint").AsFloat());
            subtract(c, "MiPay", rows->FieldByName("MiPay").AsFloat());
            c.Post();
            // A use goes back to the customer's first package of that treatment kind.
            db::Table& pkg = *Dm->DbRegistry;
            if (kind == "선불" && pkg.Locate("Code", {rows->FieldByName("Code").AsString()})) {
                pkg.Edit();
                pkg.FieldByName("JanCnt").SetAsInteger(pkg.FieldByName("JanCnt").AsInteger() + 1);
                pkg.Post();
            }
            rows->Delete();
        });
    } else if (grid == DBGrid4) {
        if (!Dialogs::Confirm("상품판매  내용이 삭제됩니다.\r\r삭제할 까요?"))
            return;
        inTransaction([&] {
            db::Table& product = *Dm->DbSangpum;
            product.SetIndexName(QString());
            if (product.FindKey({rows->FieldByName("Code").AsInteger()})) {
                product.Edit();
                product.FieldByName("Jaego").SetAsFloat(product.FieldByName("Jaego").AsFloat() + 1);
                product.Post();
            }
            c.Edit();
            if (rows->FieldByName("Paygubun").AsString() != "정액")
                subtract(c, "Outpay", rows->FieldByName("OutPay").AsFloat());
            subtract(c, "BonusJanPay", rows->FieldByName("BonusPoint").AsFloat());
            subtract(c, "MiPay", rows->FieldByName("MiPay").AsFloat());
            c.Post();
            rows->Delete();
        });
    } else if (grid == DBGrid5) {
        if (Dialogs::Confirm("등록 만료  내역이 삭제됩니다.\r\r삭제할 까요?"))
            inTransaction([&] { rows->Delete(); });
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
        visit.SetVisitDate(Clock().now().date());
        visit.exec();
    }
    DBGrid1->setFocus();
    trace(InpayFlag == 1 ? "Inpay : True" : "Inpay : False");
    trace(ReadFlag == 1 ? "ReadFlag : True" : "ReadFlag : False");
    if (CustomerSeams.CardStep)
        CustomerSeams.CardStep();
    try {
        MoveUsedRegistry();
    } catch (const db::DbError& e) {
        Dialogs::Error(e.message());
    }
}

void TFrmCustomer::afterSale()
{
    DBGrid1->setFocus();
    if (CustomerSeams.CardStep)
        CustomerSeams.CardStep();
}

void TFrmCustomer::btnRegistryClick()
{
    if (!customer().IsEmpty()) {
        db::Table& pkg = *Dm->DbRegistry;
        pkg.Append();
        pkg.FieldByName("Gono").SetAsString(customer().FieldByName("Gono").AsString());
        runOn(pkg, CustomerSeams.OpenPrepaid);
    }
    afterSale();
}

void TFrmCustomer::btnPreInpayClick()
{
    if (!customer().IsEmpty()) {
        db::Table& sale = *Dm->DbSales;
        sale.Append();
        sale.FieldByName("Gjong").SetAsString("정액");
        sale.FieldByName("Gono").SetAsString(customer().FieldByName("Gono").AsString());
        sale.FieldByName("Inpay").SetAsFloat(0);
        sale.FieldByName("BonusPoint").SetAsFloat(0);
        sale.FieldByName("DamdangPay").SetAsFloat(0);
        sale.FieldByName("PayGubun").SetAsString("현금");
        runOn(sale, CustomerSeams.OpenPreInPay);
    }
    afterSale();
}

void TFrmCustomer::btnInpayClick()
{
    if (!customer().IsEmpty()) {
        db::Table& sale = *Dm->DbSales;
        sale.Append();
        sale.FieldByName("Gono").SetAsString(customer().FieldByName("Gono").AsString());
        sale.FieldByName("Gjong").SetAsString("입금");
        sale.FieldByName("Inpay").SetAsFloat(0);
        sale.FieldByName("BonusPoint").SetAsFloat(0);
        sale.FieldByName("PayGubun").SetAsString("현금");
        runOn(sale, CustomerSeams.OpenInPay);
    }
    afterSale();
}

void TFrmCustomer::btnYeyakClick()
{
    if (CustomerSeams.OpenYeyak)
        CustomerSeams.OpenYeyak();
    DBGrid1->setFocus();
}

void TFrmCustomer::btnPicClick()
{
    if (customer().IsEmpty())
        return;
    const QString file = CustomerSeams.ChoosePhotoFile
        ? CustomerSeams.ChoosePhotoFile()
        : QFileDialog::getOpenFileName(this, QString(), QString(), "그림 (*.jpg *.jpeg *.bmp)");
    if (file.isEmpty())
        return;
    const QString gono = customer().FieldByName("Gono").AsString();
    if (const QString error = SavePhoto(file, gono); !error.isEmpty()) {
        Dialogs::Error(error);
        return;
    }
    customer().Edit();
    customer().FieldByName("Imgpath").SetAsString(PhotoFileName(gono));
    customer().Post();
    showPhoto();
}

void TFrmCustomer::btnCamClick()
{
    if (CustomerSeams.OpenCapture)
        CustomerSeams.OpenCapture(IniFile(iniPath()).ReadInteger("CAMDRV", "0", -1));
    showPhoto();
}

void TFrmCustomer::btnPicDeleteClick()
{
    if (customer().IsEmpty())
        return;
    const QString path = PhotoPath(customer().FieldByName("Imgpath").AsString());
    if (path.isEmpty() || !QFile::exists(path) || !Dialogs::Confirm("고객의 사진를 삭제합니다.\r\r삭제 할까요?"))
        return;
    QFile::remove(path);
    customer().Edit();
    customer().FieldByName("Imgpath").SetAsString(QString());
    customer().Post();
    Image->setPixmap(QPixmap());
}

void TFrmCustomer::menuSmsClick()
{
    QString area, exchange, last4, name;
    if (!customer().IsEmpty()) {
        if (!SplitPhoneNumber(customer().FieldByName("Handphone").AsString(), area, exchange, last4))
            area = exchange = last4 = QString();
        name = customer().FieldByName("Name").AsString().trimmed();
    }
    if (CustomerSeams.OpenSms)
        CustomerSeams.OpenSms(area, exchange, last4, name);
}
