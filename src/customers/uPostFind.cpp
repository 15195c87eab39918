/*
 * Labels and sizes the post-code dataset's columns, hides the row number, binds the grid, and then
 * orders the grid columns in the listed sequence. TFrmPostFind shows Dm->QrAnalyze this way.
 * Activating a row or pressing "선택" accepts the dialog, and the cancel button rejects it.
 */
#include "customers/uPostFind.h"

#include "common/DbGrid.h"
#include "common/DialogButtons.h"
#include "data/uDm.h"
#include "platform/db/DataSet.h"

#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

// Widths are in characters. The bulk-delivery column's title comes from the caller.
void ShowPostCodeColumns(DbGrid* grid, db::DataSet& postCodes, const QString& bulkTitle)
{
    struct Column {
        const char* field;
        QString title;
        int width;  // characters
    };
    const QList<Column> columns{
        {"zipcode", "우편번호", 10}, {"sido", "시도", 5},  {"gugun", "시군구", 14}, {"dong", "읍면동", 16},
        {"ri", "리", 12},          {"iland", "도서", 12}, {"Bunji", "번지", 12},   {"abulk", bulkTitle, 22},
    };
    for (const Column& c : columns) {
        db::Field& field = postCodes.FieldByName(c.field);
        field.SetDisplayLabel(c.title);
        field.SetDisplayWidth(c.width);
    }
    // FindField is used so that a dataset without Num is still accepted; only an existing Num
    // column is hidden.
    if (db::Field* num = postCodes.FindField("Num"))
        num->SetVisible(false);
    // The header sections and the model's columns come from the bound dataset, so the reordering
    // below must follow the binding.
    grid->SetDataSet(&postCodes);
    QHeaderView* header = grid->horizontalHeader();
    // Each listed field is moved to visual position i in turn, so positions already filled stay
    // put. For example, if abulk sits at position 9 it is moved to 7 and shifts the later columns
    // right, and any unlisted column ends up after the eighth.
    for (int i = 0; i < columns.size(); ++i)
        header->moveSection(header->visualIndex(grid->Model()->ColumnOf(columns[i].field)), i);
}

TFrmPostFind::TFrmPostFind(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("우편번호 찾기(선택 후 엔터를 누르세요)");
    // Only the title hint follows CustomizeWindowHint, so the title bar has no close button and
    // the dialog is closed by its buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    DBGrid1 = new DbGrid(this);
    ShowPostCodeColumns(DBGrid1, *Dm->QrAnalyze, "대량발송처");
    connect(DBGrid1, &DbGrid::RowActivated, this, &QDialog::accept);
    layout->addWidget(DBGrid1);
    const DialogButtons buttons = MakeDialogButtons("선택", this);
    layout->addWidget(buttons.row);
    connect(buttons.accept, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(720, 360);
}

