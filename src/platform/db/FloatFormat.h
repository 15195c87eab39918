#pragma once
#include <QString>

namespace db {

// Formats a number as the display formats of fields write it: up to three sections separated by ';'
// (positive;negative;zero), '0' and '#' digit placeholders, ',' for thousands separators, '.' for the
// decimal point, text in quotes and other characters taken literally. Halves round away from zero.
// A value that rounds to zero takes the zero section, or the first one without a sign.
QString FormatFloat(const QString& format, double value);

// A number in the shortest plain form (up to 15 significant digits), as a field's AsString gives it.
QString FloatToStr(double value);

}
