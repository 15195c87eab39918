#include "platform/db/FloatFormat.h"

#include <QStringList>

#include <cmath>
#include <cstdio>

namespace db {

namespace {

QStringList splitSections(const QString& format)
{
    QStringList sections{QString()};
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            sections << QString();
            continue;
        }
        sections.last() += c;
    }
    return sections;
}

struct Pattern {
    QString prefix, suffix;
    bool placeholders = false;
    bool thousands = false;
    int minInt = 0;   // '0' placeholders from the first '0' before the point
    int minFrac = 0;  // fraction places up to the last '0'
    int maxFrac = 0;  // fraction placeholders
};

Pattern parse(const QString& section)
{
    Pattern p;
    bool afterPoint = false;
    bool seenZero = false;
    bool ended = false;  // a literal after a placeholder: the rest is the suffix
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (p.placeholders ? p.suffix : p.prefix) += c;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            if (p.placeholders)
                ended = true;
            continue;
        }
        const bool special = c == '0' || c == '#' || c == ',' || c == '.';
        if (!special || ended) {
            if (p.placeholders) {
                ended = true;
                p.suffix += c;
            } else {
                p.prefix += c;
            }
            continue;
        }
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        if (c == ',') {
            if (!afterPoint)
                p.thousands = true;
            continue;
        }
        p.placeholders = true;
        if (afterPoint) {
            ++p.maxFrac;
            if (c == '0')
                p.minFrac = p.maxFrac;
        } else if (c == '0' || seenZero) {
            seenZero = true;
            ++p.minInt;
        }
    }
    return p;
}

// The value rounded half away from zero to `places` decimals, as integer and fraction digits,
// taken from its 15 significant decimal digits so that 2.675 rounds like the decimal it shows.
void digits(double value, int places, QString& intPart, QString& fracPart)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    const QString s = QString::fromLatin1(buf);
    const int e = s.indexOf('e');
    QString mant = s.left(e).remove('.');
    const int exp = s.mid(e + 1).toInt();
    // Digit string d1d2... stands for 0.d1d2... * 10^(exp + 1).
    int pointPos = exp + 1;
    if (pointPos < 0) {
        mant = QString(-pointPos, '0') + mant;
        pointPos = 0;
    }
    int keep = pointPos + places;
    if (mant.size() < keep)
        mant += QString(keep - mant.size(), '0');
    QString kept = mant.left(keep);
    if (keep < mant.size() && mant[keep] >= '5') {
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (kept[i] == '9') {
                kept[i] = '0';
            } else {
                kept[i] = QChar(kept[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            kept.prepend('1');
            ++pointPos;
        }
    }
    intPart = kept.left(pointPos);
    fracPart = kept.mid(pointPos);
    while (intPart.size() > 0 && intPart[0] == '0')
        intPart.remove(0, 1);
}

bool allZero(const QString& a, const QString& b)
{
    for (QChar c : a + b)
        if (c != '0')
            return false;
    return true;
}

QString render(const Pattern& p, const QString& intDigits, QString frac)
{
    if (!p.placeholders)
        return p.prefix + p.suffix;
    QString ip = intDigits;
    if (ip.size() < p.minInt)
        ip = QString(p.minInt - ip.size(), '0') + ip;
    if (p.thousands)
        for (int i = int(ip.size()) - 3; i > 0; i -= 3)
            ip.insert(i, ',');
    while (frac.size() > p.minFrac && frac.endsWith('0'))
        frac.chop(1);
    return p.prefix + ip + (frac.isEmpty() ? QString() : "." + frac) + p.suffix;
}

}

QString FloatToStr(double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    QString s = QString::number(value, 'g', 15);
    const int e = s.indexOf('e');
    if (e < 0)
        return s;
    // 1e+20 -> 1E20, 1.5e-07 -> 1.5E-7
    const int exp = s.mid(e + 1).toInt();
    return s.left(e) + "E" + QString::number(exp);
}

QString FormatFloat(const QString& format, double value)
{
    if (format.isEmpty() || !std::isfinite(value))
        return FloatToStr(value);
    const QStringList sections = splitSections(format);
    const bool negative = value < 0;
    int use = 0;
    if (negative && sections.size() > 1 && !sections[1].isEmpty())
        use = 1;
    Pattern p = parse(sections[use]);
    QString intDigits, frac;
    digits(value, p.maxFrac, intDigits, frac);
    if (allZero(intDigits, frac)) {
        if (sections.size() > 2 && !sections[2].isEmpty()) {
            p = parse(sections[2]);
            digits(0, p.maxFrac, intDigits, frac);
        } else if (use != 0) {
            p = parse(sections[0]);
            digits(0, p.maxFrac, intDigits, frac);
        }
        return render(p, intDigits, frac);
    }
    const QString text = render(p, intDigits, frac);
    return negative && use == 0 ? "-" + text : text;
}

}
