#include "support/PdfWords.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace pdf {

namespace {

// Qt writes the blank glyph of the Nanum fonts with the character code 1 (the fonts map both to
// one glyph), so pdftotext reads blanks as U+0001 and does not split words there.
QString unescape(QString s)
{
    return s.replace(QChar(1), ' ').replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
}

}

QList<QList<Word>> readPdf(const QString& file)
{
    QProcess p;
    p.start("pdftotext", {"-bbox", file, "-"});
    EXPECT_TRUE(p.waitForFinished(30000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    QList<QList<Word>> pages;
    static const QRegularExpression tag(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re");
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0) == "<page ")
            pages.append(QList<Word>());
        else if (!pages.isEmpty())
            pages.last().append({unescape(m.captured(4)), m.captured(1).toDouble(), m.captured(2).toDouble(),
                                 m.captured(3).toDouble()});
    }
    return pages;
}

const Word* findWord(const QList<Word>& words, const QString& text)
{
    for (const Word& w : words)
        if (w.text == text)
            return &w;
    ADD_FAILURE() << "no word " << text.toStdString();
    return nullptr;
}

QList<Word> inReadingOrder(QList<Word> words)
{
    std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
        return std::abs(a.y - b.y) > 1 ? a.y < b.y : a.x < b.x;
    });
    return words;
}

QStringList readingOrder(const QList<Word>& words)
{
    QStringList out;
    for (const Word& w : inReadingOrder(words))
        out << w.text;
    return out;
}

}
