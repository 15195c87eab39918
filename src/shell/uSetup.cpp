/*
 * Builds the setup dialog, whose boxes TFieldBoxes binds to the fields of Dm->DbSetup. FormCreate
 * fills the printer list and puts the setup table into append or edit mode before loading the
 * boxes. The apply button stores the boxes and accepts, while ShowSetup posts or cancels
 * afterwards. The overridden done runs FormClose on every ending, saving the auto-update flag and
 * printer choice through SaveClosingSettings. FirstShown reads the auto-update flag back into its
 * check box.
 */
#include "shell/uSetup.h"

#include "common/ClosingSettings.h"
#include "common/FieldBoxes.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/InputMode.h"
#include "platform/ProgramFolder.h"
#include "platform/db/Table.h"
#include "platform/print/Printers.h"
#include "shell/AutoUpdate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One line of a group: the controls side by side, the rest of the line empty.
QHBoxLayout* Line(const QList<QWidget*>& parts)
{
    auto* line = new QHBoxLayout;
    for (QWidget* part : parts)
        line->addWidget(part);
    line->addStretch();
    return line;
}

}

int CheckedPrinterIndex(const QList<bool>& checked)
{
    // The last checked entry wins. For example, {false, true, true} gives 2, and a list with no
    // true gives -1.
    return int(checked.lastIndexOf(true));
}

TFrmSetup::TFrmSetup(QWidget* owner) : FirstShow(owner)
{
    setObjectName("FrmSetup");
    setWindowTitle(QStringLiteral("기초설정"));
    boxes_ = new TFieldBoxes(*Dm->DbSetup, this);
    // A numeric field box with arrow-key handling, 70 pixels wide at most and right-aligned.
    const auto number = [this](const char* field) -> QWidget* {
        QLineEdit* e = boxes_->Edit(field, TFieldBoxes::Flag::Arrows);
        e->setMaximumWidth(70);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    const auto text = [this](const QString& t) -> QWidget* { return new QLabel(t, this); };

    auto* reader = new QGroupBox(QStringLiteral("리더기 설정"), this);
    auto* readerForm = new QFormLayout(reader);
    QComboBox* kind = boxes_->Combo("Reader", {"KBTYPE", "KT2220", "JST1320", "MST1222", "ZP2000", "TP3700", "NONE"}, true, TFieldBoxes::Flag::Arrows);
    QComboBox* port = boxes_->Combo("Port", {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "NONE"}, true, TFieldBoxes::Flag::Arrows);
    readerForm->addRow(QStringLiteral("종  류"), Line({kind}));
    readerForm->addRow(QStringLiteral("사용포트"), Line({port}));
    readerForm->addRow(QStringLiteral("유효자리"),
                       Line({number("ReadStart"), text(QStringLiteral("부터")), number("ReadEnd"), text(QStringLiteral("자리"))}));

    // Builds one group of a cash rate and a card rate, used for both sale and clinic.
    const auto rates = [&](const QString& caption, const char* cash, const char* card) {
        auto* group = new QGroupBox(caption, this);
        auto* form = new QFormLayout(group);
        form->addRow(QStringLiteral("현금"), Line({number(cash), text(QStringLiteral("%"))}));
        form->addRow(QStringLiteral("카드"), Line({number(card), text(QStringLiteral("%"))}));
        return group;
    };
    QGroupBox* sale = rates(QStringLiteral("판매 적립율"), "SaleCash", "SaleCredit");
    QGroupBox* clinic = rates(QStringLiteral("시술 적립율"), "ClinicCash", "ClinicCredit");

    auto* other = new QGroupBox(QStringLiteral("기타 설정"), this);
    auto* otherForm = new QFormLayout(other);
    otherForm->addRow(QStringLiteral("생일 알림 기간"), Line({number("BirthChk"), text(QStringLiteral("일 이내"))}));
    otherForm->addRow(QStringLiteral("기념일 알림 기간"), Line({number("MarryChk"), text(QStringLiteral("일 이내"))}));
    otherForm->addRow(QStringLiteral("자료 백업 주기"), Line({number("BackupChk"), text(QStringLiteral("일"))}));
    otherForm->addRow(QStringLiteral("예약알림"), Line({number("yhour"), text(QStringLiteral("분 전 알림"))}));
    QLineEdit* backupPath = boxes_->Edit("BackupPath", TFieldBoxes::Flag::Arrows);
    backupPath->setMinimumWidth(280);
    otherForm->addRow(QStringLiteral("자료백업 경로"), backupPath);
    QLineEdit* title = boxes_->Edit("Title", TFieldBoxes::Flag::Arrows);
    SetHangulInput(title);
    otherForm->addRow(QStringLiteral("PET카드 내용"), title);
    otherForm->addRow(QString(), new QLabel(QStringLiteral("한글 32자 까지 입력가능"), this));
    OnlineCheckBox = new QCheckBox(QStringLiteral("온라인 버전 확인후 자동 업데이트 실행"), this);
    OnlineCheckBox->setObjectName("OnlineCheckBox");
    otherForm->addRow(OnlineCheckBox);

    auto* printers = new QGroupBox(QStringLiteral("프린터 선택"), this);
    auto* printerLayout = new QVBoxLayout(printers);
    CheckListBox = new QListWidget(this);
    CheckListBox->setObjectName("CheckListBox");
    printerLayout->addWidget(CheckListBox);

    btnApply = new QPushButton(QStringLiteral("적용"), this);
    btnApply->setAutoDefault(false);
    connect(btnApply, &QPushButton::clicked, this, &TFrmSetup::btnApplyClick);

    auto* grid = new QGridLayout(this);
    grid->addWidget(reader, 0, 0);
    grid->addWidget(sale, 1, 0);
    grid->addWidget(clinic, 2, 0);
    // The other-settings group spans rows 0 to 2 of column 1, and the printer list spans both
    // columns in row 3. Row 3's stretch lets the list take any extra height.
    grid->addWidget(other, 0, 1, 3, 1);
    grid->addWidget(printers, 3, 0, 1, 2);
    grid->addWidget(btnApply, 4, 1, Qt::AlignRight);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);

    FormCreate();
}

// Looks up a child by object name; the result is null when no child of that type has the name.
QLineEdit* TFrmSetup::box(const QString& field) const { return findChild<QLineEdit*>(field); }
QComboBox* TFrmSetup::combo(const QString& field) const { return findChild<QComboBox*>(field); }

void TFrmSetup::FormCreate()
{
    const QStringList names = print::PrinterNames();
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name, CheckListBox);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // The stored printer is checked only when its index lies within the current list. If it is out
    // of range, for example after a printer was removed, every entry stays unchecked.
    const int stored = print::StoredPrinterIndex();
    if (stored >= 0 && stored < names.size())
        CheckListBox->item(stored)->setCheckState(Qt::Checked);

    db::Table& setup = *Dm->DbSetup;
    // An empty table gets a new row, and otherwise the first row is put into edit mode. Either
    // way, ShowSetup must post or cancel it later.
    if (setup.IsEmpty()) {
        setup.Append();
    } else {
        setup.First();
        setup.Edit();
    }
    // Loading must come after the row is positioned so that the boxes show that row.
    boxes_->Load();
}

void TFrmSetup::FormActivate()
{
    // Only a stored value of 1 checks the box; any other value leaves it unchecked.
    OnlineCheckBox->setChecked(ReadAutoUpdate(PcSettingsFile()) == 1);
}

void TFrmSetup::FormClose()
{
    SaveClosingSettings([this] {
        WriteAutoUpdate(PcSettingsFile(), OnlineCheckBox->isChecked() ? 1 : 0);
        QList<bool> checked;
        for (int i = 0; i < CheckListBox->count(); ++i)
            checked << (CheckListBox->item(i)->checkState() == Qt::Checked);
        // The printer index is stored only when an entry is checked, so unchecking everything
        // keeps the previous choice.
        if (const int index = CheckedPrinterIndex(checked); index >= 0)
            print::StorePrinterIndex(index);
    });
}

void TFrmSetup::btnApplyClick()
{
    // When Store fails, the dialog stays open and nothing is accepted.
    if (boxes_->Store())
        accept();
}

// Accept, reject and Esc all pass through done, so the per-PC choices are saved however the dialog
// ends.
void TFrmSetup::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TFrmSetup::FirstShown()
{
    FormActivate();
}
