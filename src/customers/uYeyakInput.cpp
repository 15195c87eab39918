#include "customers/uYeyakInput.h"

#include "common/DateBox.h"
#include "common/DbEdit.h"
#include "common/TextHelpers.h"
#include "customers/Reservations.h"
#include "customers/uYeyakSelect.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/InputMode.h"
#include "platform/SystemClock.h"
#include "platform/db/Table.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

db::Table& reservation() { return *Dm->DbYeyak; }

// The names of a catalogue's rows, for a drop-down list.
QStringList namesOf(db::Table& table)
{
    QStringList names{QString()};
    const int name = table.FieldByName("Name").Index();
    for (int i = 0; i < table.RecordCount(); ++i)
        names << table.ValueAt(i, name).toString();
    return names;
}

// A value that is not among the items (a treatment kind or staff member removed since) still shows.
void showIn(QComboBox* box, const QString& value)
{
    if (box->findText(value) < 0)
        box->addItem(value);
    box->setCurrentIndex(box->findText(value));
}

}

TFrmYeyakInput::TFrmYeyakInput(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("예약 추가");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    const auto edit = [this](const QString& field, bool korean) {
        auto* e = new DbEdit(reservation(), field, DbEdit::Plain, this);
        if (korean)
            SetHangulInput(e);
        e->installEventFilter(this);
        edits_ << e;
        return e;
    };

    EdGDate = edit("GDate", false);
    EdGDate->setFocusPolicy(Qt::ClickFocus);
    form->addRow("접수일", EdGDate);

    DateEdit1 = new QDateEdit(this);
    UseCalendarPopup(*DateEdit1);
    DateEdit1->installEventFilter(this);
    form->addRow("예약일", DateEdit1);

    MaskEdit1 = new QLineEdit(this);
    MaskEdit1->setInputMask("90:00; ");
    MaskEdit1->installEventFilter(this);
    form->addRow("예약시간", MaskEdit1);

    EdName = edit("Name", true);
    btnFind = new QPushButton("검색", this);
    btnFind->setAutoDefault(false);
    connect(btnFind, &QPushButton::clicked, this, &TFrmYeyakInput::btnFindClick);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(EdName, 1);
    nameRow->addWidget(btnFind);
    form->addRow("예약자 성명", nameRow);
    auto* help = new QLabel("성명을 입력한 후 \n검색을 누르면\n등록된 고객에서\n선택할 수 있습니다.", this);
    help->setStyleSheet("color: navy;");
    form->addRow(QString(), help);

    EdTel = edit("Tel", false);
    form->addRow(" 전화번호", EdTel);
    EdHandphone = edit("Handphone", false);
    form->addRow(" 이동전화", EdHandphone);

    const auto list = [this](db::Table& catalogue) {
        auto* box = new QComboBox(this);
        box->addItems(namesOf(catalogue));
        box->setMaxVisibleItems(20);
        box->installEventFilter(this);
        return box;
    };
    CbClinicName = list(*Dm->DbClinicstyle);
    form->addRow(" 크리닉명", CbClinicName);
    CbDamdang = list(*Dm->DbDamdang);
    form->addRow("담당자", CbDamdang);
    EdBigo = edit("Bigo", true);
    form->addRow("비고", EdBigo);

    auto* buttons = new QDialogButtonBox(this);
    BitBtn1 = buttons->addButton("적용", QDialogButtonBox::AcceptRole);
    BitBtn2 = buttons->addButton("취소", QDialogButtonBox::RejectRole);
    for (QPushButton* b : {BitBtn1, BitBtn2})
        b->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmYeyakInput::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmYeyakInput::BitBtn2Click);
    layout->addWidget(buttons);
    setTabOrder(DateEdit1, MaskEdit1);
    setTabOrder(MaskEdit1, EdName);
}

void TFrmYeyakInput::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    display();
    const QDate day = QDate::fromString(reservation().FieldByName("YDate").AsString(), "yyyy-MM-dd");
    DateEdit1->setDate(day.isValid() ? day : Clock().now().date());
    MaskEdit1->setText(reservation().FieldByName("YTime").AsString());
    DateEdit1->setFocus();
}

void TFrmYeyakInput::display()
{
    for (DbEdit* e : std::as_const(edits_))
        e->Load();
    showIn(CbClinicName, reservation().FieldByName("ClinicName").AsString());
    showIn(CbDamdang, reservation().FieldByName("Damdang").AsString());
}

bool TFrmYeyakInput::store()
{
    for (DbEdit* e : std::as_const(edits_))
        if (!e->UpdateRecord())
            return false;
    return Dialogs::Guarded([this] {
        reservation().FieldByName("ClinicName").SetAsString(CbClinicName->currentText());
        reservation().FieldByName("Damdang").SetAsString(CbDamdang->currentText());
    });
}

void TFrmYeyakInput::btnFindClick()
{
    // What was typed so far stays in the row while the picker may overwrite some of it.
    if (!store())
        return;
    if (!Dialogs::Guarded([this] { FindReservationCustomers(EdName->text()); }))
        return;
    TFrmYeyakSelect picker(reservation(), this);
    picker.exec();
    display();
}

void TFrmYeyakInput::BitBtn1Click()
{
    // A time that is not "HH:MM" would sort wrongly in the list and the alert.
    const QString time = ReservationTime(MaskEdit1->text());
    if (time.isEmpty()) {
        Dialogs::Warning("예약시간을 바르게 입력하세요. (예: 09:30)");
        MaskEdit1->setFocus();
        return;
    }
    if (!store())
        return;
    const QDate day = DateEdit1->date();
    const bool posted = Dialogs::Guarded([&] {
        reservation().FieldByName("YDate").SetAsString(day.toString("yyyy-MM-dd"));
        reservation().FieldByName("YTime").SetAsString(time);
        reservation().FieldByName("YWeek").SetAsString(KoreanWeekdayName(day));
        reservation().Post();
    });
    if (posted)
        accept();
}

void TFrmYeyakInput::BitBtn2Click() { reject(); }

void TFrmYeyakInput::reject()
{
    const db::DataSetState state = reservation().State();
    if (state == db::DataSetState::Edit || state == db::DataSetState::Insert)
        reservation().Cancel();
    QDialog::reject();
}

bool TFrmYeyakInput::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && !qobject_cast<QComboBox*>(watched)
            && !qobject_cast<QDateEdit*>(watched)) {
            focusNextPrevChild(key == Qt::Key_Down);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
