#pragma once
#include <QString>
#include <QVariant>

namespace print {

// Formats a number by a print mask such as ",0;-,0", "###,##0", ",0.00" or "###,###":
// sections for positive;negative;zero values, '0' a digit always shown, '#' a digit shown when
// significant, ',' thousands separators, '.' the decimal point, quoted or other text kept as it
// stands. The separators are always ',' and '.', whatever the locale. An empty mask gives the
// shortest plain form.
QString FormatMask(double value, const QString& mask);

// A value as a report prints it: null as nothing, a number by the mask, anything else as text.
QString FormatValue(const QVariant& value, const QString& mask);

}
