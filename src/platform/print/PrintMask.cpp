#include "platform/print/PrintMask.h"

#include "platform/db/FloatFormat.h"

namespace print {

QString FormatValue(const QVariant& value, const QString& mask)
{
    if (value.isNull())
        return QString();
    bool number = false;
    const double d = value.toDouble(&number);
    if (mask.isEmpty() || !number)
        return value.toString();
    return db::FormatFloat(mask, d);
}

}
