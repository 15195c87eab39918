#include "analysis/uDspSUM.h"

#include "platform/db/DataSet.h"
#include "platform/db/FloatFormat.h"

#include <QFormLayout>
#include <QLineEdit>

ColumnSum SumColumn(db::DataSet& dataSet, int field)
{
    ColumnSum s;
    const int rows = dataSet.RecordCount();
    dataSet.DisableControls();
    struct Resume {
        db::DataSet& ds;
        ~Resume() { ds.EnableControls(); }
    } resume{dataSet};
    for (int r = 0; r < rows; ++r)
        s.sum += dataSet.ValueAt(r, field).toDouble();
    s.average = rows > 0 ? s.sum / rows : 0;
    dataSet.Last();
    return s;
}

TFrmDspSum::TFrmDspSum(const QString& label, const ColumnSum& sum, QWidget* parent) : QDialog(parent)
{
    setWindowTitle("필드명[" + label + "]");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* form = new QFormLayout(this);
    const auto box = [this](double value) {
        auto* e = new QLineEdit(db::FormatFloat("###,##0", value), this);
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setMinimumWidth(180);
        return e;
    };
    edtSum = box(sum.sum);
    edtAverage = box(sum.average);
    form->addRow("합계", edtSum);
    form->addRow("평균", edtAverage);
}
