#include "platform/db/FloatFormat.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>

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

// The decimal digits of a value's magnitude rounded half away from zero to some places: the integer
// digits without leading zeros, then exactly `places` fraction digits.
struct Digits {
    std::string text;
    qsizetype intDigits = 0;

    bool zero() const { return std::all_of(text.begin(), text.end(), [](char c) { return c == '0'; }); }
};

Digits digits(double value, int places)
{
    Digits d;
    const double magnitude = std::fabs(value);
    if (magnitude < 1e15 && magnitude == std::floor(magnitude)) {
        // A whole number of at most 15 digits: all of them exact, nothing to round.
        char buf[16];
        char* end = std::end(buf);
        char* p = end;
        for (auto n = qint64(magnitude); n > 0; n /= 10)
            *--p = char('0' + n % 10);
        d.text.assign(p, end);
        d.intDigits = end - p;
        d.text.append(size_t(places), '0');
        return d;
    }
    // From its 15 significant decimal digits, so that 2.675 rounds like the decimal it shows.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", magnitude);
    const char* e = std::strchr(buf, 'e');
    std::string mant = buf[0] + std::string(buf + 2, size_t(e - (buf + 2)));
    // Digit string d1d2... stands for 0.d1d2... * 10^(exp + 1).
    int pointPos = std::atoi(e + 1) + 1;
    if (pointPos < 0) {
        mant.insert(0, size_t(-pointPos), '0');
        pointPos = 0;
    }
    const size_t keep = size_t(pointPos + places);
    if (mant.size() < keep)
        mant.append(keep - mant.size(), '0');
    d.text = mant.substr(0, keep);
    if (keep < mant.size() && mant[keep] >= '5') {
        auto i = qsizetype(keep) - 1;
        for (; i >= 0; --i) {
            if (d.text[size_t(i)] == '9') {
                d.text[size_t(i)] = '0';
            } else {
                ++d.text[size_t(i)];
                break;
            }
        }
        if (i < 0) {
            d.text.insert(d.text.begin(), '1');
            ++pointPos;
        }
    }
    const size_t lead = d.text.find_first_not_of('0');
    const size_t stripped = std::min(lead == std::string::npos ? d.text.size() : lead, size_t(pointPos));
    d.text.erase(0, stripped);
    d.intDigits = pointPos - qsizetype(stripped);
    return d;
}

QString render(const Pattern& p, const Digits& d, bool minus)
{
    const QString sign = minus ? QStringLiteral("-") : QString();
    if (!p.placeholders)
        return sign + p.prefix + p.suffix;
    const qsizetype intLength = std::max<qsizetype>(d.intDigits, p.minInt);
    const qsizetype padding = intLength - d.intDigits;
    // Fraction zeros at the end are dropped down to the required places.
    qsizetype fracLength = qsizetype(d.text.size()) - d.intDigits;
    while (fracLength > p.minFrac && d.text[size_t(d.intDigits + fracLength - 1)] == '0')
        --fracLength;
    QString out;
    out.reserve(1 + p.prefix.size() + intLength + intLength / 3 + 1 + fracLength + p.suffix.size());
    out += sign;
    out += p.prefix;
    for (qsizetype i = 0; i < intLength; ++i) {
        if (p.thousands && i > 0 && (intLength - i) % 3 == 0)
            out += u',';
        out += QLatin1Char(i < padding ? '0' : d.text[size_t(i - padding)]);
    }
    if (fracLength > 0) {
        out += u'.';
        out += QLatin1StringView(d.text.data() + d.intDigits, fracLength);
    }
    out += p.suffix;
    return out;
}

// A format's sections, read once: grids and reports write every cell with one of a few formats.
struct Sections {
    Pattern positive;
    std::optional<Pattern> negative, zero;
};

const Sections& sectionsOf(const QString& format)
{
    thread_local QHash<QString, Sections> read;
    if (auto it = read.constFind(format); it != read.cend())
        return *it;
    if (read.size() >= 256)
        read.clear();
    const QStringList sections = splitSections(format);
    Sections s{parse(sections[0]), {}, {}};
    if (sections.size() > 1 && !sections[1].isEmpty())
        s.negative = parse(sections[1]);
    if (sections.size() > 2 && !sections[2].isEmpty())
        s.zero = parse(sections[2]);
    return *read.insert(format, std::move(s));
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
    const Sections& s = sectionsOf(format);
    const bool negative = value < 0;
    const Pattern& p = negative && s.negative ? *s.negative : s.positive;
    const Digits d = digits(value, p.maxFrac);
    // A value that rounds to zero: the zero section, else the first one, without a sign.
    if (d.zero()) {
        const Pattern& z = s.zero ? *s.zero : s.positive;
        return render(z, digits(0, z.maxFrac), false);
    }
    return render(p, d, negative && !s.negative);
}

}
