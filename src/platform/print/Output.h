#pragma once
#include "platform/print/Page.h"

class QPainter;
class QPrinter;
class QWidget;

namespace print {

// The receipts' fixed-pitch Korean font: every Latin character half as wide as a Hangul syllable,
// so that columns padded with blanks line up.
inline const QString kReceiptFontFamily = QStringLiteral("NanumGothicCoding");

struct FontCheck {
    QString family;   // the font to print with
    QString error;    // set when the receipt font is missing and `family` is a stand-in
};
FontCheck ReceiptFont();
// Whether the installed font gives every Latin character one width and Hangul exactly two.
// (Fonts of this kind count as "dual" spacing, so QFontInfo::fixedPitch() says no.)
bool IsFixedPitchKorean(const QString& family);

// Reads a picture file; returns a Korean message when it is missing or unreadable.
QString LoadPicture(const QString& file, QImage& picture);

// Draws one page on a painter whose device's origin is the paper's top-left corner.
void PaintPage(QPainter& painter, const Page& page);
// Prints every page on the printer as set up; returns a Korean message on failure.
QString PrintDocument(const Document& document, QPrinter& printer);

// The whole print on the printer chosen in the settings. On failure a message box says why and
// the result is false; nothing is thrown.
bool PrintOnChosenPrinter(const Document& document);
// Writes the document as a PDF file; on failure as above.
bool SavePdf(const Document& document, const QString& file);
// A maximised preview of the whole document, zoomed to the page, on the system's default printer;
// its print button asks for the printer, prints and closes the preview.
void Preview(const Document& document, QWidget* parent = nullptr);

}
