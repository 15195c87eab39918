#pragma once
// The customer screen as a plain program shows it: the customer list and the four detail grids laid
// out as the screen lays them out, bare QTableViews over minimal lazy models.
#include "support/Plain.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

struct sqlite3;

struct CustomerGrid {
    const char* table;
    const char* order; // of the grid's index, as a plain statement writes it
};
// The list first, then the details in the screen's order.
extern const CustomerGrid CustomerGrids[5];

class TDm;
// Each grid's columns, as the data module's tables behind the screen show them.
QList<QStringList> CustomerGridColumns(const TDm& dm);

class MinimalCustomerScreen : public QWidget {
public:
    // `columns` holds each grid's columns in the order of CustomerGrids; the details follow `gono`.
    MinimalCustomerScreen(sqlite3* db, const QList<QStringList>& columns, const QString& gono);

    void showCustomer(const QString& gono);

private:
    std::vector<std::unique_ptr<LazyModel>> models_;
    QList<MinimalView*> views_;
};
