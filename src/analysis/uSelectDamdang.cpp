/*
 * Builds and runs the staff picker. The combo box is editable but inserts nothing, so a typed name
 * lives only as the current text. The list is filled by FirstShown, the hook of the FirstShow
 * base, which calls FormActivate. SelectDamdang runs the dialog modally and gives the combo's
 * current text on accept, otherwise an empty string.
 */
#include "analysis/uSelectDamdang.h"

#include "common/DialogButtons.h"
#include "data/uDm.h"
#include "platform/db/Table.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmSelectDamdang::TFrmSelectDamdang(QWidget* parent) : FirstShow(parent)
{
    setWindowTitle("담당자 선택");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("담당자를 선택하세요..", this));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    layout->addWidget(ComboBox1);
    const DialogButtons buttons = MakeDialogButtons("적용", this);
    btnOk = buttons.accept;
    btnCancel = buttons.cancel;
    layout->addWidget(buttons.row);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(280);
}

void TFrmSelectDamdang::FirstShown()
{
    FormActivate();
}

QString SelectDamdang()
{
    TFrmSelectDamdang picker;
    return picker.exec() == QDialog::Accepted ? picker.ComboBox1->currentText() : QString();
}

void TFrmSelectDamdang::FormActivate()
{
    // Read row by row without moving the staff table's cursor.
    db::Table& staff = *Dm->DbDamdang;
    const int name = staff.FieldByName("Name").Index();
    for (int r = 0; r < staff.RecordCount(); ++r)
        ComboBox1->addItem(staff.ValueAt(r, name).toString());
    // No row is preselected, so accepting without choosing or typing anything gives an empty name.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setFocus();
}
