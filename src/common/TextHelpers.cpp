/*
 * Provides 1-based text matching, trimming and replacing, and checks for integers, dates, phone
 * numbers and e-mail addresses. A single template rule (MatchAtT) serves both QByteArray and
 * QString, so the byte and character forms of removal and replacement match alike. The QString
 * forms of the checks encode to code page 949 and reuse the byte forms.
 */
#include "common/TextHelpers.h"

#include "platform/Cp949.h"

namespace {

// The one matching rule, shared by the byte forms and the screens' character forms.
template <class S>
bool MatchAtT(const S& text, const S& pattern, int p, int* behind)
{
    // Fails for a position before 1 or a pattern running past the end. For example, text "abc",
    // pattern "bc", p 2: 1 + 2 = 3 is not past 3, so it matches and behind becomes 4.
    if (pattern.isEmpty() || p < 1 || p - 1 + pattern.size() > text.size())
        return false;
    for (int i = 0; i < pattern.size(); ++i) {
        if (text.at(p - 1 + i) != pattern.at(i))
            return false;
    }
    if (behind)
        *behind = p + int(pattern.size());
    return true;
}

// Scans left to right; on a match it appends the replacement and jumps behind it, so matches never
// overlap: "aaa" with pattern "aa" gives the replacement followed by "a". An empty pattern never
// matches, so the text is copied unchanged.
template <class S>
S ReplaceAllT(const S& text, const S& pattern, const S& replacement)
{
    S result;
    int p = 1;
    while (p <= text.size()) {
        if (MatchAtT(text, pattern, p, &p)) {
            result += replacement;
        } else {
            result += text.at(p - 1);
            ++p;
        }
    }
    return result;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Gives -1 for any character that is not a hexadecimal digit.
int HexDigit(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}

bool MatchAt(const QByteArray& text, const QByteArray& pattern, int p, int* behind)
{
    return MatchAtT(text, pattern, p, behind);
}

QByteArray LeftChars(const QByteArray& text, int n)
{
    // A count outside 1 to the text's length gives an empty result rather than a clamped one:
    // LeftChars("abc", 4) is empty.
    return n < 1 || n > text.size() ? QByteArray() : text.left(n);
}

QByteArray RightChars(const QByteArray& text, int n)
{
    return n < 1 || n > text.size() ? QByteArray() : text.right(n);
}

QByteArray MidChars(const QByteArray& text, int start, int n)
{
    if (n < 0 || text.isEmpty())
        return {};
    // The start is clamped to 1 to the text's length, but a span running past the end gives empty.
    // For "abcde", start 0 becomes 1 and n 3 gives "abc", while start 4 with n 3 reaches 6 > 5 and
    // gives empty.
    start = qBound(1, start, int(text.size()));
    if (start + n - 1 > text.size())
        return {};
    return text.mid(start - 1, n);
}

int PosNth(const QByteArray& text, const QByteArray& pattern, int k)
{
    if (k < 1)
        return 0;
    int found = 0;
    for (int p = 1; p <= text.size();) {
        int behind;
        if (MatchAt(text, pattern, p, &behind)) {
            if (++found == k)
                return p;
            // Resumes behind the match, so "aaaa" with "aa" and k 2 gives 3, not 2.
            p = behind;
        } else {
            ++p;
        }
    }
    return 0;
}

int RPosNth(const QByteArray& text, const QByteArray& pattern, int k)
{
    if (k < 1)
        return 0;
    int found = 0;
    // Starts at the last position where the pattern fits. After a match it steps back by the
    // pattern's length, so the next candidate ends just before this match. For "aaaa" with "aa", k
    // 2: p 3 matches, then p 1 matches and is returned.
    for (int p = int(text.size() - pattern.size()) + 1; p >= 1;) {
        if (MatchAt(text, pattern, p)) {
            if (++found == k)
                return p;
            p -= int(pattern.size());
        } else {
            --p;
        }
    }
    return 0;
}

QByteArray RemoveStr(const QByteArray& text, const QByteArray& pattern)
{
    return ReplaceAllT(text, pattern, QByteArray());
}

QByteArray ReplaceAllStr(const QByteArray& text, const QByteArray& pattern, const QByteArray& replacement)
{
    return ReplaceAllT(text, pattern, replacement);
}

QString RemoveStr(const QString& text, const QString& pattern)
{
    return ReplaceAllT(text, pattern, QString());
}

QString ReplaceAllStr(const QString& text, const QString& pattern, const QString& replacement)
{
    return ReplaceAllT(text, pattern, replacement);
}

QByteArray TrimLeadingStr(const QByteArray& text, const QByteArray& pattern, int n)
{
    int p = 1;
    // Each match moves p behind it, and the loop ends at the first mismatch or after n removals.
    // For "xxxab" with "x" and n 2, p ends at 3, giving "xab".
    for (int removed = 0; (n <= 0 || removed < n) && MatchAt(text, pattern, p, &p); ++removed) {
    }
    return text.mid(p - 1);
}

QByteArray TrimTrailingStr(const QByteArray& text, const QByteArray& pattern, int n)
{
    int end = int(text.size());
    // Tests the pattern ending exactly at `end`; once `end` is shorter than the pattern the
    // position falls below 1 and MatchAt refuses it.
    for (int removed = 0; (n <= 0 || removed < n) && MatchAt(text, pattern, end - int(pattern.size()) + 1);
         ++removed) {
        end -= int(pattern.size());
    }
    return text.left(end);
}

bool IsIntegerStr(const QByteArray& text)
{
    const int n = int(text.size());
    int i = 0;
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    bool hex = false;
    if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Hexadecimal takes all 32 bits (as -1 for $FFFFFFFF); decimal the signed range.
    const qint64 limit = hex ? 0xFFFFFFFFLL : (negative ? 2147483648LL : 2147483647LL);
    // A text that is empty, blank or only a sign or prefix (such as "-" or "$") has no digits and
    // fails here. Trailing blanks fail in the digit loop.
    if (i == n)
        return false;
    qint64 value = 0;
    for (; i < n; ++i) {
        const int digit = hex ? HexDigit(text[i]) : (IsDigit(text[i]) ? text[i] - '0' : -1);
        if (digit < 0)
            return false;
        value = value * (hex ? 16 : 10) + digit;
        // Checked after every digit, so the value never grows far past the limit: "2147483648"
        // fails, "-2147483648" passes, and "$FFFFFFFF" passes as 4294967295.
        if (value > limit)
            return false;
    }
    return true;
}

bool IsIntegerStr(const QString& text)
{
    return IsIntegerStr(cp949::encode(text));
}

QString KoreanWeekdayName(const QDate& date)
{
    static const char* const letters[] = {"일", "월", "화", "수", "목", "금", "토"};
    // dayOfWeek gives 1 for Monday to 7 for Sunday, and % 7 turns Sunday into 0, the first entry.
    return date.isValid() ? QString::fromUtf8(letters[date.dayOfWeek() % 7]) : QString();
}

bool SplitPhoneNumber(const QByteArray& text, QByteArray& area, QByteArray& exchange, QByteArray& last4)
{
    area.clear();
    exchange.clear();
    last4.clear();
    QByteArray digits;
    for (char c : text) {
        // A one-character text passes IsIntegerStr only when it is a digit, since a lone sign,
        // blank, "$" or "x" leaves no digits.
        if (IsIntegerStr(QByteArray(1, c)))
            digits += c;
    }
    if (digits.size() < 7)
        return false;
    QByteArray rest = digits;
    if (digits.startsWith('0')) {
        if (digits.startsWith("013")) {
            area = "0130";
            rest = TrimLeadingStr(digits, area, 1);
        } else {
            // Example: "02-123-4567" gives the digits "021234567", area "02" and rest "1234567". A
            // number without a leading 0 keeps an empty area and splits whole, so "1234567" gives
            // "123" and "4567".
            area = digits.left(digits.startsWith("02") ? 2 : 3);
            rest = digits.mid(area.size());
        }
    }
    last4 = RightChars(rest, 4);
    // LeftChars gives empty for a count below 1, so a rest of four digits or fewer leaves the
    // exchange empty and the result false.
    exchange = LeftChars(rest, int(rest.size()) - 4);
    return exchange.size() == 3 || exchange.size() == 4;
}

bool SplitPhoneNumber(const QString& text, QString& area, QString& exchange, QString& last4)
{
    QByteArray a, e, l;
    const bool ok = SplitPhoneNumber(cp949::encode(text), a, e, l);
    area = QString::fromLatin1(a);
    exchange = QString::fromLatin1(e);
    last4 = QString::fromLatin1(l);
    return ok;
}

bool IsDateString(const QByteArray& text)
{
    // Blanks do not count toward the 10-byte minimum, so "24-01-05" fails here at 8 bytes.
    if (RemoveStr(text, " ").size() < 10)
        return false;
    // Reads the text the way the program-wide date conversion does: numbers and "-" separators,
    // each optionally after blanks, a year of one or two digits taken in this century.
    const int n = int(text.size());
    int pos = 0;
    const auto skipBlanks = [&] {
        while (pos < n && text[pos] == ' ')
            ++pos;
    };
    const auto number = [&](int& value, int& length) {
        skipBlanks();
        const int start = pos;
        value = 0;
        // Reading stops once the value reaches 1000, so in "20245-01-01" the year reads 2024, the
        // separator then meets "5" and the text fails.
        while (pos < n && IsDigit(text[pos]) && value < 1000)
            value = value * 10 + (text[pos++] - '0');
        length = pos - start;
        return length > 0;
    };
    const auto separator = [&] {
        skipBlanks();
        if (pos < n && text[pos] == '-') {
            ++pos;
            return true;
        }
        return false;
    };
    int year, month, day, yearLength, length;
    if (!(number(year, yearLength) && separator() && number(month, length) && separator() && number(day, length)))
        return false;
    // One trailing "-" and trailing blanks are tolerated; anything else left over fails the check
    // below.
    separator();
    skipBlanks();
    if (pos != n)
        return false;
    // A year of one or two digits is taken in this century: "24-001-005" reads as 2024-01-05.
    if (yearLength <= 2)
        year += 2000;
    return year >= 1 && QDate::isValid(year, month, day);
}

bool IsDateString(const QString& text)
{
    return IsDateString(cp949::encode(text));
}

bool IsEmailPart(const QByteArray& text)
{
    for (char c : text) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!letter && !IsDigit(c) && c != '-' && c != '.' && c != '_')
            return false;
    }
    return true;
}

bool IsValidEmail(const QByteArray& text)
{
    const int at = int(text.indexOf('@'));
    if (at < 0 || text.contains(".."))
        return false;
    const QByteArray local = text.left(at);
    const QByteArray domain = text.mid(at + 1);
    // The byte before the last must not be a dot, so the last label has at least two characters:
    // "a.bc" passes as a domain, "ab.c" does not. A second "@" lands in the domain and fails
    // IsEmailPart.
    return domain.size() >= 4 && domain.contains('.') && !domain.startsWith('.') && !domain.endsWith('.') &&
           domain[domain.size() - 2] != '.' && IsEmailPart(local) && IsEmailPart(domain);
}

bool IsValidEmail(const QString& text)
{
    return IsValidEmail(cp949::encode(text));
}
