#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

// A PDF file's texts read back with `pdftotext -bbox` (poppler-utils), with their positions.
namespace pdf {

struct Word {
    QString text;
    double x, y, right;   // points from the page's top-left corner
};

// The words of each page as pdftotext reads them, in reading order.
QList<QList<Word>> readPdf(const QString& file);

// Tenths of a millimetre in points.
inline double points(double tenthMm)
{
    return tenthMm / 254.0 * 72.0;
}

// The first word whose text is `text`; a test failure and nullptr when there is none.
const Word* findWord(const QList<Word>& words, const QString& text);
// The first run of words on one line that reads as `text` (its blanks read as gaps between
// words), spanning them; a test failure and nothing when there is none.
std::optional<Word> findText(const QList<Word>& words, const QString& text);
// Texts as pdftotext reads them: each split into its words.
QStringList wordsOf(const QStringList& texts);
// Whether the words from the first word of `texts` on read as `texts`.
::testing::AssertionResult ReadsOn(const QStringList& words, const QStringList& texts);
// The lines from top to bottom, each its words from left to right joined by " | ".
QStringList lines(const QList<Word>& words);
// A line of texts joined by " | " as `lines` reads it: each text split into its words.
QString wordLine(const QString& texts);
QStringList wordLines(const QStringList& lines);

// The words from top to bottom and left to right, and their texts.
QList<Word> inReadingOrder(QList<Word> words);
QStringList readingOrder(const QList<Word>& words);

}
