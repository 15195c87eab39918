/*
 * FindReservationCustomers opens a name search in Dm->QrYeyakTemp1 and relabels its columns. The
 * picker shows that query and Dm->QrYeyakTemp2 in two grids, and activating a row in either grid
 * copies the current package's clinic and staff and the current customer's name and phones into
 * the reservation row. It then closes both queries and accepts.
 */
#include "customers/uYeyakSelect.h"

#include "common/DbGrid.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/db/Query.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

void FindReservationCustomers(const QString& name)
{
    db::Query& q = *Dm->QrYeyakTemp1;
    // The query is reused, so it is closed before its SQL and parameter change.
    q.Close();
    q.SetSQL("SELECT gono, Name, TEL1, HandPhone FROM Gomast WHERE name LIKE :Name");
    // The wildcards on both sides match the text anywhere in the name. An empty text gives "%%",
    // which matches every customer whose name is not null.
    q.ParamByName("Name").SetAsString("%" + name + "%");
    q.Open();
    // Labels are set after Open because the fields exist only once the query is open.
    q.FieldByName("gono").SetDisplayLabel("고객번호");
    q.FieldByName("Name").SetDisplayLabel("성명");
    q.FieldByName("Tel1").SetDisplayLabel("전화번호");
    q.FieldByName("Handphone").SetDisplayLabel("이동전화");
}

TFrmYeyakSelect::TFrmYeyakSelect(db::DataSet& reservation, QWidget* parent) : QDialog(parent), reservation_(reservation)
{
    setWindowTitle("고객 선택");
    auto* layout = new QHBoxLayout(this);
    const auto grid = [this, layout](const QString& caption, TDataSource* source, int stretch) {
        auto* box = new QGroupBox(caption, this);
        auto* inner = new QVBoxLayout(box);
        auto* g = new DbGrid(box);
        g->SetDataSource(source);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        inner->addWidget(g);
        layout->addWidget(box, stretch);
        connect(g, &DbGrid::RowActivated, this, &TFrmYeyakSelect::DBGridDblClick);
        return g;
    };
    DBGrid1 = grid("고객 정보", Dm->DsYeyakTemp1, 3);
    DBGrid2 = grid("크리닉 정보", Dm->DsYeyakTemp2, 2);
    resize(760, 420);
}

void TFrmYeyakSelect::DBGridDblClick()
{
    Dialogs::Guarded([this] {
        db::Query& packages = *Dm->QrYeyakTemp2;
        // Each query is copied from only when it is open and non-empty, so a customer without
        // packages still has their own fields copied.
        if (packages.Active() && !packages.IsEmpty()) {
            reservation_.FieldByName("clinicname").SetAsString(packages.FieldByName("clinicname").AsString());
            reservation_.FieldByName("damdang").SetAsString(packages.FieldByName("damdang").AsString());
        }
        db::Query& customers = *Dm->QrYeyakTemp1;
        if (customers.Active() && !customers.IsEmpty()) {
            reservation_.FieldByName("name").SetAsString(customers.FieldByName("name").AsString());
            reservation_.FieldByName("tel").SetAsString(customers.FieldByName("tel1").AsString());
            reservation_.FieldByName("handphone").SetAsString(customers.FieldByName("handphone").AsString());
        }
    });
    // Both queries are closed and the dialog accepts even when the copying above failed.
    Dm->QrYeyakTemp2->Close();
    Dm->QrYeyakTemp1->Close();
    accept();
}
