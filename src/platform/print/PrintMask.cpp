#include "platform/print/PrintMask.h"

#include <QStringList>

#include <cmath>

namespace {

QStringList splitSections(const QString& mask)
{
    QStringList sections{QString()};
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            sections.append(QString());
            continue;
        }
        sections.last() += c;
    }
    return sections;
}

struct Section {
    QString prefix, suffix;
    int minInt = 0;        // '0' placeholders before the point
    int minFrac = 0;       // '0' placeholders after it
    int maxFrac = 0;       // all placeholders after it
    bool thousands = false;
};

// Text before the first placeholder is the prefix; any other text goes after the number.
Section parse(const QString& section)
{
    Section s;
    bool inNumber = false, afterPoint = false, numberDone = false;
    QChar quote;
    for (const QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (inNumber || numberDone ? s.suffix : s.prefix) += c;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            continue;
        }
        const bool placeholder = c == '0' || c == '#' || c == ',' || c == '.';
        if (!placeholder || numberDone) {
            if (inNumber) {
                inNumber = false;
                numberDone = true;
            }
            (numberDone ? s.suffix : s.prefix) += c;
            continue;
        }
        inNumber = true;
        if (c == '.') {
            afterPoint = true;
        } else if (c == ',') {
            s.thousands = s.thousands || !afterPoint;
        } else if (afterPoint) {
            ++s.maxFrac;
            if (c == '0')
                s.minFrac = s.maxFrac;
        } else if (c == '0') {
            ++s.minInt;
        }
    }
    return s;
}

QString formatSection(double value, const Section& s, bool negative)
{
    const double scaled = std::round(value * std::pow(10.0, s.maxFrac));
    QString digits = QString::number(scaled, 'f', 0).rightJustified(s.maxFrac + 1, '0');
    QString intPart = digits.left(digits.size() - s.maxFrac);
    QString frac = digits.right(s.maxFrac);
    while (intPart.startsWith('0'))
        intPart.remove(0, 1);
    intPart = intPart.rightJustified(s.minInt, '0');
    while (frac.size() > s.minFrac && frac.endsWith('0'))
        frac.chop(1);
    if (s.thousands)
        for (int i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, ',');
    return (negative ? "-" : "") + s.prefix + intPart + (frac.isEmpty() ? "" : "." + frac) + s.suffix;
}

}

namespace print {

QString FormatMask(double value, const QString& mask)
{
    if (mask.isEmpty())
        return QString::number(value, 'g', 15);
    const QStringList sections = splitSections(mask);
    const auto given = [&](int i) { return sections.size() > i && !sections[i].isEmpty(); };
    // The section goes by the sign of the value as rounded: -0.4 under ",0;-,0" is a zero.
    const Section bySign = parse(sections[value < 0 && given(1) ? 1 : 0]);
    if (std::round(std::abs(value) * std::pow(10.0, bySign.maxFrac)) == 0)
        return formatSection(0, parse(sections[given(2) ? 2 : 0]), false);
    if (value < 0 && given(1))
        return formatSection(-value, bySign, false);
    return formatSection(std::abs(value), bySign, value < 0);
}

QString FormatValue(const QVariant& value, const QString& mask)
{
    if (value.isNull())
        return QString();
    bool number = false;
    const double d = value.toDouble(&number);
    if (mask.isEmpty() || !number)
        return value.toString();
    return FormatMask(d, mask);
}

}
