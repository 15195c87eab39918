/*
 * Wraps a posting so that any exception becomes an error dialog and a false result, and formats
 * amounts with thousands separators.
 */
#include "stock/StockUi.h"

#include "platform/Dialogs.h"
#include "platform/db/Field.h"

bool Posted(const QString& failed, const std::function<void()>& posting)
{
    try {
        posting();
        return true;
    } catch (const std::exception& e) {
        Dialogs::ShowError(failed + " 아무것도 저장되지 않았습니다.", e);
        return false;
    }
}

QString Money(double value) { return db::FormatValue(value, db::FieldType::Float, ",0;-,0"); }
