/*
 * Totals one column of a dataset and shows the result in a small read-only dialog. SumColumn takes
 * one of two paths, the query's own total or a walk over every row, and both end in the same
 * average step; the dialog only formats the ColumnSum it is given.
 */
#include "analysis/uDspSUM.h"

#include "common/ReadOnlyBox.h"
#include "platform/db/ControlsOff.h"
#include "platform/db/DataSet.h"
#include "platform/db/FloatFormat.h"
#include "platform/db/Query.h"

#include <QFormLayout>
#include <QLineEdit>

ColumnSum SumColumn(db::DataSet& dataSet, int field)
{
    ColumnSum s;
    // Shared by both paths: zero rows give an average of 0 instead of dividing by zero, e.g. a sum
    // of 300 over 4 rows gives 75.
    const auto average = [&s](int rows) { s.average = rows > 0 ? s.sum / rows : 0; };
    if (const auto* query = qobject_cast<const db::Query*>(&dataSet); query && !query->FitsInMemory()) {
        const db::ColumnTotal total = query->Total(field);
        s.sum = total.sum;
        average(total.rows);
        return s;
    }
    const int rows = dataSet.RecordCount();
    // The guard lives until the function returns, so the grids stay still through the final Last()
    // as well.
    const db::ControlsOff quiet(dataSet);
    db::NumberSum sum;
    for (int r = 0; r < rows; ++r)
        sum.Add(dataSet.ValueAt(r, field).toDouble());
    s.sum = sum.Value();
    average(rows);
    dataSet.Last();
    return s;
}

TFrmDspSum::TFrmDspSum(const QString& label, const ColumnSum& sum, QWidget* parent) : QDialog(parent)
{
    setWindowTitle("필드명[" + label + "]");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* form = new QFormLayout(this);
    // Both boxes use the same pattern, so the average is also shown without decimals.
    const auto box = [this](double value) {
        auto* e = ReadOnlyBox(this, Qt::AlignRight);
        e->setText(db::FormatFloat("###,##0", value));
        e->setMinimumWidth(180);
        return e;
    };
    edtSum = box(sum.sum);
    edtAverage = box(sum.average);
    form->addRow("합계", edtSum);
    form->addRow("평균", edtAverage);
}
