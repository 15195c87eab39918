#pragma once
#include <QString>
#include <QVariant>

namespace print {

// A value as a report prints it: null as nothing, a number (or a text that reads as one) by the
// mask as field display formats write numbers (db::FormatFloat), anything else as text.
QString FormatValue(const QVariant& value, const QString& mask);

}
