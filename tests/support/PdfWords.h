#pragma once
#include <QList>
#include <QString>
#include <QStringList>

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

// The words from top to bottom and left to right, and their texts.
QList<Word> inReadingOrder(QList<Word> words);
QStringList readingOrder(const QList<Word>& words);

}
