/*
 * Converts text between QString and code page 949 bytes through iconv, keeping one converter per
 * direction per thread and reusing it across calls. Text made only of ASCII skips iconv in both
 * directions. encode sends the runs between surrogates to the UTF-16LE to CP949 converter and
 * writes '?' for each character outside the Basic Plane itself; decode sends bytes to the reverse
 * converter with a UTF-16 '?' as its replacement. Byte length, encodability and cutting are all
 * built on these two, and cutting treats any byte of 0x81 or above as the first byte of a two-byte
 * character.
 */
#include "platform/Cp949.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace {

// Owns one iconv descriptor and closes it on destruction; copying is deleted so that no descriptor
// is closed twice.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        // iconv_open signals failure with (iconv_t)-1, not null; the exception then reaches the
        // first caller of encoder() or decoder() on that thread.
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("코드 페이지 949의 글자 변환을 쓸 수 없습니다.");
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts in; on a sequence the target lacks, writes `replacement` and skips `skip` input bytes.
    QByteArray run(const QByteArray& in, const QByteArray& replacement, int unitBytes)
    {
        // Calling iconv with all nulls resets the descriptor's shift state, so a run left
        // unfinished earlier on this reused converter has no effect on this one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        QByteArray out;
        out.resize(in.size() * 2 + 8);
        char* src = const_cast<char*>(in.constData());
        size_t srcLeft = in.size();
        char* dst = out.data();
        size_t dstLeft = out.size();
        while (srcLeft > 0) {
            // Any return other than -1 means the whole input was consumed, so the loop ends.
            if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1))
                break;
            if (errno == E2BIG) {
                const auto used = dst - out.data();
                // The buffer grows by doubling, and dst is set again from its saved offset because
                // resize may move the data.
                out.resize(out.size() * 2);
                dst = out.data() + used;
                dstLeft = out.size() - used;
                continue;
            }
            // EILSEQ or EINVAL: replace one unit.
            size_t skip = unitBytes;
            // When decoding (unitBytes 1), a lead byte of 0x81 or above with a byte after it
            // counts as one two-byte character, so a bad pair such as 0xC8 0xFF becomes a single
            // replacement. When encoding, one UTF-16 unit of two bytes is skipped.
            if (unitBytes == 1 && srcLeft >= 2 && static_cast<unsigned char>(src[0]) >= 0x81)
                skip = 2;
            // Clipping keeps a truncated sequence at the end of the input from stepping past it.
            skip = std::min(skip, srcLeft);
            src += skip;
            srcLeft -= skip;
            if (dstLeft < static_cast<size_t>(replacement.size()) + 4) {
                const auto used = dst - out.data();
                out.resize(out.size() * 2 + replacement.size());
                dst = out.data() + used;
                dstLeft = out.size() - used;
            }
            memcpy(dst, replacement.constData(), replacement.size());
            dst += replacement.size();
            dstLeft -= replacement.size();
        }
        out.resize(dst - out.data());
        return out;
    }

private:
    iconv_t cd_;
};

Converter& encoder()
{
    // Each thread gets its own converter, because a descriptor carries state between calls. It is
    // opened on first use and closed when the thread exits.
    thread_local Converter c("CP949", "UTF-16LE");
    return c;
}

Converter& decoder()
{
    thread_local Converter c("UTF-16LE", "CP949");
    return c;
}

// ASCII is the same in code page 949; such text, however long, needs no trip through iconv.
bool isAscii(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

bool isAscii(const QByteArray& bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

namespace cp949 {

QByteArray encode(const QString& text)
{
    if (text.isEmpty())
        return {};
    if (isAscii(text))
        return text.toLatin1();
    // Nothing outside the Basic Plane has a code: each such character becomes '?' here, since iconv's
    // way past a character it lacks costs microseconds each. The runs between go to iconv whole. No
    // character takes more than two bytes.
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    // end is the write position. Each surrogate writes one '?' here, and the runs between are
    // appended by flush.
    char* end = out.data();
    qsizetype start = 0;
    const auto flush = [&](qsizetype stop) {
        if (stop <= start)
            return;
        const QByteArray run =
            encoder().run(QByteArray(reinterpret_cast<const char*>(text.utf16() + start), (stop - start) * 2), "?", 2);
        const qsizetype at = end - out.constData();
        // The buffer reserves two bytes per character. It grows here only if a run ever comes back
        // longer than that.
        if (at + run.size() > out.size())
            out.resize(at + run.size());
        end = std::copy(run.begin(), run.end(), out.data() + at);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text[i].isSurrogate())
            continue;
        flush(i);
        *end++ = '?';
        // A high surrogate followed by a low one is a single character, so the pair gives a single
        // '?'. A lone surrogate of either kind also gives '?'. For example, "A😀B" becomes "A?B".
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        start = i + 1;
    }
    flush(text.size());
    out.truncate(end - out.constData());
    return out;
}

QString decode(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    // The '?' is stored as one UTF-16LE code unit, so each undecodable character becomes one '?'
    // in the result.
    static const QByteArray replacement("?\0", 2);
    const QByteArray utf16 = decoder().run(bytes, replacement, 1);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(utf16.constData()), utf16.size() / 2);
}

int byteLength(const QString& text)
{
    return encode(text).size();
}

bool encodable(const QString& text)
{
    // Unsupported characters come back as '?' and so differ from the original, e.g. "가😀"
    // round-trips to "가?". A literal '?' round-trips unchanged.
    return decode(encode(text)) == text;
}

int wholeCharPrefix(const QByteArray& bytes, int maxBytes)
{
    int i = 0;
    while (i < bytes.size()) {
        // A lead byte that is the last byte of the array counts as one byte. Example: bytes 41 B0
        // A1 with maxBytes 2 gives 1, because the two-byte character would end at byte 3.
        const int width = static_cast<unsigned char>(bytes[i]) >= 0x81 && i + 1 < bytes.size() ? 2 : 1;
        if (i + width > maxBytes)
            break;
        i += width;
    }
    return i;
}

QByteArray cutBytes(const QByteArray& bytes, int maxBytes)
{
    // A negative maxBytes is treated as 0, which gives an empty array.
    return bytes.left(wholeCharPrefix(bytes, std::max(0, maxBytes)));
}

QString cut(const QString& text, int maxBytes)
{
    const QByteArray bytes = encode(text);
    // When the text fits, it is returned as it was, so unsupported characters survive. Only a cut
    // text goes through decode and shows them as '?'.
    if (bytes.size() <= maxBytes)
        return text;
    return decode(cutBytes(bytes, maxBytes));
}

} // namespace cp949
