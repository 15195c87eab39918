#pragma once
#include <QByteArray>
#include <QString>

#include <iconv.h>

#include <cerrno>

// glibc's Johab decoder, the reference for what the terminal shows of the bytes it receives.
// Bytes it cannot decode come out as U+FFFD.
inline QString FromJohab(const QByteArray& johab)
{
    iconv_t cd = iconv_open("UTF-8", "JOHAB");
    QByteArray out;
    char* src = const_cast<char*>(johab.constData());
    size_t srcLeft = johab.size();
    while (srcLeft > 0) {
        char buffer[256];
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, dst - buffer);
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            out.append("\xEF\xBF\xBD");
            ++src;
            --srcLeft;
        }
    }
    iconv_close(cd);
    return QString::fromUtf8(out);
}
