/*
 * Converts between the SQLite values of a row (NULL, integer, double, text, bytes) and the typed
 * views a `Field` offers. Reads go through `FieldRow::Value`, and writes through `store` into
 * `FieldRow::Assign`. Each typed setter turns its value into the column's form, often by passing
 * through another setter: a float becomes an integer, a date becomes a float or text, and anything
 * for a text column becomes text. Text input is checked by `fromText`, which throws `DbError` for
 * values the column cannot take.
 */
#include "platform/db/Field.h"

#include "platform/Cp949.h"
#include "platform/db/DbError.h"
#include "platform/db/FloatFormat.h"


#include <cmath>
#include <limits>

namespace db {

namespace {

bool isNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

bool isText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString;
}

QString textOf(const QVariant& v, FieldType type)
{
    if (isNull(v))
        return QString();
    switch (type) {
    case FieldType::Float:
        return FloatToStr(v.toDouble());
    case FieldType::Integer:
    case FieldType::AutoInc:
        // Text held in an integer column is shown as it stands, not reparsed.
        return isText(v) ? v.toString() : QString::number(v.toLongLong());
    case FieldType::Boolean:
        // Any nonzero integer reads "True".
        return v.toLongLong() != 0 ? "True" : "False";
    case FieldType::Blob:
        // Latin-1 maps each byte to one character; `fromText` reverses this with `toLatin1`.
        return QString::fromLatin1(v.toByteArray());
    case FieldType::String:
    case FieldType::Memo:
        break;
    }
    if (v.typeId() == QMetaType::Double)
        return FloatToStr(v.toDouble());
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(v.toByteArray());
    return v.toString();
}

const QDateTime& delphiEpoch()
{
    // Dates held as numbers count days from this day, with the fraction as the time of day: 1.5 is
    // 1899-12-31 12:00.
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    return epoch;
}

[[noreturn]] void badValue(const QString& text, const char* what)
{
    throw DbError(QString("'%1'은(는) 올바른 %2이(가) 아닙니다.").arg(text, QString::fromUtf8(what)));
}

qint64 checkedInt(qint64 n, const QString& text)
{
    // Limits values to 32 bits even though SQLite stores 64, so that `AsInteger` and integer
    // columns agree.
    if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        badValue(text, "정수");
    return n;
}

}

QString FormatValue(const QVariant& value, FieldType type, const QString& displayFormat)
{
    if (isNull(value))
        return QString();
    const bool numeric = type == FieldType::Float || type == FieldType::Integer || type == FieldType::AutoInc;
    // Text in a numeric column skips the format and is shown as it stands.
    if (numeric && !displayFormat.isEmpty() && !isText(value))
        return FormatFloat(displayFormat, value.toDouble());
    return textOf(value, type);
}

Field::Field(FieldRow& owner, int index, QString name, FieldType type, int size)
    : owner_(owner), index_(index), name_(std::move(name)), type_(type), size_(size),
      readOnly_(type == FieldType::AutoInc)
{
}

bool Field::IsNumeric() const
{
    return type_ == FieldType::Float || type_ == FieldType::Integer || type_ == FieldType::AutoInc;
}

int Field::DisplayWidth() const
{
    if (width_ > 0)
        return width_;
    switch (type_) {
    case FieldType::String:
        return size_ > 0 ? size_ : 20;
    case FieldType::Boolean:
        // Wide enough for "False".
        return 5;
    default:
        return 10;
    }
}

QVariant Field::Value() const
{
    return owner_.Value(index_);
}

bool Field::IsNull() const
{
    return isNull(Value());
}

QString Field::AsString() const
{
    return textOf(Value(), type_);
}

qint64 Field::AsLargeInt() const
{
    const QVariant v = Value();
    if (isNull(v))
        return 0;
    if (v.typeId() == QMetaType::Double)
        return std::llround(v.toDouble());
    if (isText(v)) {
        const QString t = v.toString().trimmed();
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        if (!ok)
            badValue(v.toString(), "정수");
        return n;
    }
    return v.toLongLong();
}

int Field::AsInteger() const
{
    // Throws for values beyond 32 bits, such as 3000000000, which `AsLargeInt` returns unchanged.
    return int(checkedInt(AsLargeInt(), AsString()));
}

double Field::AsFloat() const
{
    const QVariant v = Value();
    if (isNull(v))
        return 0;
    if (isText(v)) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            badValue(v.toString(), "숫자");
        return d;
    }
    return v.toDouble();
}

bool Field::AsBoolean() const
{
    const QVariant v = Value();
    if (isNull(v))
        return false;
    if (isText(v)) {
        const QString t = v.toString();
        // Text is true only when it starts with T, t, Y or y, so the text "1" reads false.
        return !t.isEmpty() && QString("TtYy").contains(t[0]);
    }
    return v.toDouble() != 0;
}

QDateTime Field::AsDateTime() const
{
    const QVariant v = Value();
    if (isNull(v))
        return QDateTime();
    if (!isText(v))
        return delphiEpoch().addMSecs(std::llround(v.toDouble() * 86400000.0));
    const QString t = v.toString().trimmed();
    // Seconds may be left out, and so may the whole time, which is how `SetAsDateTime` writes
    // midnight.
    for (const char* f : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm", "yyyy-MM-dd"}) {
        QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(f));
        if (dt.isValid())
            return dt;
    }
    badValue(t, "날짜");
}

QByteArray Field::AsBytes() const
{
    const QVariant v = Value();
    if (isNull(v))
        return QByteArray();
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    // Values that are not bytes are encoded in code page 949.
    return cp949::encode(AsString());
}

QString Field::DisplayText() const
{
    return FormatValue(Value(), type_, format_);
}

QVariant Field::fromText(const QString& text) const
{
    const QString t = text.trimmed();
    switch (type_) {
    case FieldType::String:
        // Tests the untrimmed text, so spaces alone are stored as they are, not as NULL.
        if (text.isEmpty())
            return QVariant();
        // Cut to `size_` bytes of code page 949, never splitting a character.
        return size_ > 0 ? cp949::cut(text, size_) : text;
    case FieldType::Memo:
        return text.isEmpty() ? QVariant() : QVariant(text);
    case FieldType::Integer:
    case FieldType::AutoInc: {
        if (t.isEmpty())
            return QVariant();
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        if (!ok)
            badValue(text, "정수");
        // Beyond 32 bits the text is refused, even though the column could hold it.
        return checkedInt(n, text);
    }
    case FieldType::Float: {
        if (t.isEmpty())
            return QVariant();
        bool ok = false;
        const double d = t.toDouble(&ok);
        // "nan" and "inf" read as numbers, but the file cannot hold them.
        if (!ok || !std::isfinite(d))
            badValue(text, "숫자");
        return d;
    }
    case FieldType::Boolean:
        if (t.isEmpty())
            return QVariant();
        if (QString("TtYy1").contains(t[0]))
            return qint64(1);
        if (QString("FfNn0").contains(t[0]))
            return qint64(0);
        // `badValue` never returns, so control does not fall into the Blob case.
        badValue(text, "논리값");
    case FieldType::Blob:
        return text.isEmpty() ? QVariant() : QVariant(text.toLatin1());
    }
    return text;
}

void Field::store(const QVariant& value)
{
    owner_.Assign(index_, value);
}

void Field::SetAsString(const QString& value)
{
    store(fromText(value));
}

void Field::SetAsInteger(qint64 value)
{
    switch (type_) {
    case FieldType::Float:
        store(double(value));
        break;
    case FieldType::Boolean:
        store(qint64(value != 0));
        break;
    case FieldType::Integer:
    case FieldType::AutoInc:
        store(checkedInt(value, QString::number(value)));
        break;
    default:
        // String, Memo and Blob columns take the digits as text.
        SetAsString(QString::number(value));
    }
}

void Field::SetAsFloat(double value)
{
    // Checked before the type is chosen, so no column receives NaN or infinity.
    if (!std::isfinite(value))
        badValue(QString::number(value), "숫자");
    switch (type_) {
    case FieldType::Float:
        store(value);
        break;
    case FieldType::Integer:
    case FieldType::AutoInc:
        // Rounds half away from zero and then checks the 32-bit range: 2.5 stores 3.
        SetAsInteger(std::llround(value));
        break;
    case FieldType::Boolean:
        store(qint64(value != 0));
        break;
    default:
        SetAsString(FloatToStr(value));
    }
}

void Field::SetAsBoolean(bool value)
{
    if (type_ == FieldType::String || type_ == FieldType::Memo)
        SetAsString(value ? "True" : "False");
    else
        SetAsInteger(value ? 1 : 0);
}

void Field::SetAsDateTime(const QDateTime& value)
{
    if (!value.isValid()) {
        Clear();
    } else if (IsNumeric()) {
        // Date and time are relabelled as UTC, so the wall-clock time is kept without a zone
        // shift: 1900-01-01 12:00 gives 2.5.
        SetAsFloat(double(delphiEpoch().msecsTo(QDateTime(value.date(), value.time(), Qt::UTC))) / 86400000.0);
    } else {
        // Midnight is written as a date alone, which `AsDateTime` reads back.
        SetAsString(value.time() == QTime(0, 0) ? value.toString("yyyy-MM-dd") : value.toString("yyyy-MM-dd hh:mm:ss"));
    }
}

void Field::SetAsBytes(const QByteArray& value)
{
    if (type_ == FieldType::Blob)
        store(value.isEmpty() ? QVariant() : QVariant(value));
    else
        SetAsString(cp949::decode(value));
}

void Field::SetValue(const QVariant& value)
{
    if (isNull(value))
        return Clear();
    switch (value.typeId()) {
    // `Bool` is tested before the integer types, so text columns get "True" or "False" rather than
    // "1" or "0".
    case QMetaType::Bool:
        return SetAsBoolean(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
        return SetAsInteger(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return SetAsFloat(value.toDouble());
    case QMetaType::QByteArray:
        return SetAsBytes(value.toByteArray());
    case QMetaType::QDateTime:
        return SetAsDateTime(value.toDateTime());
    case QMetaType::QDate:
        // A date alone becomes midnight, so a text column keeps just the date.
        return SetAsDateTime(QDateTime(value.toDate(), QTime(0, 0)));
    default:
        return SetAsString(value.toString());
    }
}

void Field::Clear()
{
    // Goes through `Assign` like any other write, so it throws unless the row is being edited and
    // the field is writable.
    store(QVariant());
}

}
