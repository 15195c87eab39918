#pragma once
#include "sales/VisitCommit.h"

#include <QPair>
#include <QVariant>

#include <optional>

namespace db {
class Table;
}

// A row's fields as a form leaves them: what the write posts, and what goes back into the form's
// row when a write failed and rolled back.
struct RowValues {
    qint64 No = 0;  // the row being edited; 0 for a new one
    QList<QPair<QString, QVariant>> Fields;

    QVariant Value(const QString& field) const;
    double Float(const QString& field) const { return Value(field).toDouble(); }
    QString Text(const QString& field) const { return Value(field).toString(); }
    void Set(const QString& field, const QVariant& value);
};

// Every field of the current row (its row number aside).
RowValues TakeRow(const db::DataSet& row);
// Puts the table back into insert (a new row) or edit of that row with the values, unless it still
// is in one of them.
void ReopenRow(db::Table& table, const RowValues& values);

// One row of a package, a receivable payment or a deposit and what it moves on its customer, if anything.
struct RowPlan {
    RowValues Row;
    std::optional<CustomerChange> Customer;
};

// The package row (of Registry) as the form left it, registered on `date` at `now`. A new package
// adds its price to the customer's takings and its unpaid part to the receivable, and counts as a
// visit; an edit changes only the package row.
RowPlan PlanPackage(const db::DataSet& package, bool isNew, const QDate& date, const QTime& now);

enum class PaymentKind { Receivable, Deposit };

// The payment or deposit row (of Sales) as the form left it, paid on `date`. A payment lowers the
// receivable; a deposit counts as takings. Both credit the points typed and count as a visit.
RowPlan PlanPayment(const db::DataSet& payment, PaymentKind kind, const QDate& date);

// Posts the row through `table` (the form's table) as the customer's, and the customer's totals when
// the plan moves them, in one transaction: both or neither.
// The table's row is opened again when a failed write left it. Errors go to the caller.
void WriteRowPlan(db::Table& table, const CustomerKey& customer, const RowPlan& plan);
