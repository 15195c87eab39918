/*
 * Collects the visible columns of five data-module tables, in this fixed order, one list per grid.
 */
#include "data/uDm.h"
#include "platform/db/Table.h"
#include "support/MinimalCustomerScreen.h"

QList<QStringList> CustomerGridColumns(const TDm& dm)
{
    QList<QStringList> columns;
    for (db::Table* table : {dm.DbGomast, dm.DbRegistry, dm.DbClinic, dm.DbSales, dm.DbUsedRegistry})
        columns << VisibleColumns(*table);
    return columns;
}
