/*
 * Reads a PDF's words back through pdftotext, with helpers that order, find and compare them.
 * readPdf parses pdftotext's bounding-box output into one list per page. The search and line
 * helpers all go through inReadingOrder, which sorts by y and then by x and treats y values within
 * one point as one line. wordsOf and wordLine split a test's expected texts the same way, so they
 * compare directly with what lines and readingOrder return.
 */
#include "support/PdfWords.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace pdf {

namespace {

QString unescape(QString s)
{
    // &amp; is replaced last, so "&amp;lt;" becomes the text "&lt;" and not "<".
    return s.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
}

// A blank that a reader cannot take for a space (the PDF names its glyph by a control character).
bool holdsControl(const QString& word)
{
    return std::any_of(word.begin(), word.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

}

QList<QList<Word>> readPdf(const QString& file)
{
    QProcess p;
    // -raw keeps the content-stream order, and "-" sends the bounding-box HTML to standard output.
    p.start("pdftotext", {"-raw", "-bbox", file, "-"});
    EXPECT_TRUE(p.waitForFinished(30000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    QList<QList<Word>> pages;
    // One pattern matches both a page start and a word. A word's yMax is matched but not captured,
    // because Word keeps only x, y and right.
    static const QRegularExpression tag(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re");
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0) == "<page ")
            pages.append(QList<Word>());
        else if (!pages.isEmpty()) {
            const QString text = unescape(m.captured(4));
            EXPECT_FALSE(holdsControl(text)) << "a blank that is no space in " << file.toStdString() << ": "
                                             << text.toStdString();
            pages.last().append({text, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble()});
        }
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

std::optional<Word> findText(const QList<Word>& words, const QString& text)
{
    const QStringList parts = text.split(' ', Qt::SkipEmptyParts);
    const QList<Word> ordered = inReadingOrder(words);
    for (qsizetype i = 0; !parts.isEmpty() && i + parts.size() <= ordered.size(); ++i) {
        qsizetype n = 0;
        // Each later word must sit within one point of the first word's y, so a run cannot wrap
        // onto the next line.
        while (n < parts.size() && ordered[i + n].text == parts[n] && std::abs(ordered[i + n].y - ordered[i].y) <= 1)
            ++n;
        if (n == parts.size())
            return Word{text, ordered[i].x, ordered[i].y, ordered[i + n - 1].right};
    }
    ADD_FAILURE() << "no text " << text.toStdString();
    return std::nullopt;
}

QStringList wordsOf(const QStringList& texts)
{
    return texts.join(' ').split(' ', Qt::SkipEmptyParts);
}

QStringList lines(const QList<Word>& words)
{
    QStringList out;
    // The -100 start and the isEmpty test both make the first word open a line. Each word is
    // compared with the previous word's y, not with the y of the line's first word.
    double y = -100;
    for (const Word& w : inReadingOrder(words)) {
        if (std::abs(w.y - y) > 1 || out.isEmpty())
            out << w.text;
        else
            out.last() += " | " + w.text;
        y = w.y;
    }
    return out;
}

::testing::AssertionResult ReadsOn(const QStringList& words, const QStringList& texts)
{
    const QStringList expected = wordsOf(texts);
    // Only the first occurrence of the first expected word is tried: words "a b a c" with texts "a
    // c" read "a b" and fail.
    const qsizetype at = words.indexOf(expected.value(0));
    const QStringList read = at < 0 ? QStringList() : words.mid(at, expected.size());
    if (read == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "read \"" << read.join(' ').toStdString() << "\" for \""
                                         << expected.join(' ').toStdString() << "\"";
}

QString wordLine(const QString& texts)
{
    // "Net total | 12" splits into "Net total" and "12", then into words, and reads "Net | total |
    // 12", the way lines joins every word.
    return wordsOf(texts.split(" | ")).join(" | ");
}

QStringList wordLines(const QStringList& lines)
{
    QStringList out;
    for (const QString& line : lines)
        out << wordLine(line);
    return out;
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
