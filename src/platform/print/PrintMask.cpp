#include "platform/print/PrintMask.h"

#include "platform/db/FloatFormat.h"

namespace print {

QString FormatValue(const QVariant& value, const QString& mask)
{
    if (value.isNull())
        return QString();
    // Reading a text as a number is the costly part of a long report: only a mask needs it.
    bool number = false;
    const double d = mask.isEmpty() ? 0 : value.toDouble(&number);
    if (!number)
        return value.toString();
    return db::FormatFloat(mask, d);
}

}
