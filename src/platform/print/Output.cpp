/*
 * Turns a print::Document into painter calls and sends it to a printer, a PDF file or a preview
 * dialog. PaintPage scales each item from tenths of a millimetre to device pixels and dispatches
 * on its kind. Text goes through drawText, which lays out one line and redraws its blanks in a
 * separate font. PrintDocument drives the pages on a QPrinter that is already set up. The three
 * entry points call setUp first and pass any failure message to shown().
 */
#include "platform/print/Output.h"

#include "platform/Dialogs.h"
#include "platform/print/Printers.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRawFont>
#include <QTextLayout>

#include <cmath>

namespace {

// Device pixels per tenth of a millimetre on each axis. rect maps both corners, so a box's size
// scales along with its position.
struct Scale {
    double x, y;
    QPointF point(const QPointF& p) const { return {p.x() * x, p.y() * y}; }
    QRectF rect(const QRectF& r) const { return {point(r.topLeft()), point(r.bottomRight())}; }
};

// The style's height is converted to whole pixels, never fewer than 1, so a tiny or zero height
// still makes a usable font. For example, 10 pt is 35.28 tenths; at 600 dpi the scale is
// 600/254≈2.362, giving 83.3, so 83 pixels.
QFont fontFor(const print::TextStyle& style, double scale)
{
    QFont font(style.family);
    font.setPixelSize(std::max(1, int(std::lround(style.height * scale))));
    font.setBold(style.bold);
    font.setUnderline(style.underline);
    return font;
}

// A PDF names each glyph by the lowest character that its font maps to it, and the Nanum fonts map the
// control characters to their blank: their blank reads as U+0001 in a PDF, never as a space. So the
// blanks of a line are drawn in a font that maps its blank from the space alone, at the places the
// line's own font gives them; nothing drawn moves. The underline goes under the whole line.
const QString kBlankFontFamily = QStringLiteral("NanumBarunGothic");

// Lays the text out as one line in the painter's font and draws the underline by hand as a filled
// bar. Each glyph run is then drawn with its own blank glyphs taken out. Finally all the removed
// blanks are drawn together in the blank font at their original positions. Both draws place glyphs
// relative to topLeft, so the blanks keep their spacing.
void drawText(QPainter& painter, const QPointF& topLeft, const QString& text)
{
    QTextLayout layout(text, painter.font(), painter.device());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    // The underline is drawn here and turned off on every run, so one bar spans the whole line,
    // including the blanks drawn in the separate run.
    if (painter.font().underline()) {
        const QFontMetricsF m(painter.font(), painter.device());
        const double y = topLeft.y() + line.ascent() + m.underlinePos();
        painter.fillRect(QRectF(topLeft.x() + line.x(), y - m.lineWidth() / 2, line.naturalTextWidth(), m.lineWidth()),
                         painter.pen().color());
    }
    QFont blankFont(kBlankFontFamily);
    blankFont.setPixelSize(painter.font().pixelSize());
    QGlyphRun blanks;
    blanks.setRawFont(QRawFont::fromFont(blankFont));
    // The blank font's glyph for a space; value(0) gives glyph 0 when the font returns none.
    const quint32 blank = blanks.rawFont().glyphIndexesForString(QStringLiteral(" ")).value(0);
    QList<quint32> blankGlyphs;
    QList<QPointF> blankPositions;
    for (QGlyphRun run : line.glyphRuns()) {
        run.setUnderline(false);
        // The glyph ids this run's own font uses for a space; every glyph matching one of them
        // moves to the blank run.
        const QList<quint32> own = run.rawFont().glyphIndexesForString(QStringLiteral(" "));
        QList<quint32> glyphs;
        QList<QPointF> positions;
        for (qsizetype i = 0; i < run.glyphIndexes().size(); ++i) {
            if (own.contains(run.glyphIndexes()[i])) {
                blankGlyphs << blank;
                blankPositions << run.positions()[i];
            } else {
                glyphs << run.glyphIndexes()[i];
                positions << run.positions()[i];
            }
        }
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        painter.drawGlyphRun(topLeft, run);
    }
    blanks.setGlyphIndexes(blankGlyphs);
    blanks.setPositions(blankPositions);
    // The blanks of all runs are drawn last, as one run in the blank font.
    painter.drawGlyphRun(topLeft, blanks);
}

// Maps the box to device pixels and lets boundingRect place the single, unclipped line in it by
// the style's alignment. Drawing starts from that rectangle's top-left. A zero-width box, as made
// by Text from a point, gets width 1 and top-left alignment, so the text starts at the point
// rather than being centred around it. A zero height also becomes 1. The font scales by the
// vertical factor only.
void paintText(QPainter& painter, const print::Item& item, const Scale& s)
{
    painter.setFont(fontFor(item.style, s.y));
    QRectF box = s.rect(item.box);
    Qt::Alignment align = item.style.align;
    if (box.width() <= 0) {
        box.setWidth(1);
        align = Qt::AlignLeft | Qt::AlignTop;
    }
    if (box.height() <= 0)
        box.setHeight(1);
    drawText(painter, painter.boundingRect(box, int(align) | Qt::TextDontClip | Qt::TextSingleLine, item.text).topLeft(),
              item.text);
}

// Full-page mode with zero margins puts the painter's origin at the paper's corner, as PaintPage
// expects. The page size is in tenths of a millimetre, so kA4 2100×2970 becomes 210×297 mm. An
// empty size leaves the printer's own paper.
void setUp(QPrinter& printer, const print::Document& document)
{
    printer.setDocName(document.title);
    printer.setFullPage(true);
    if (!document.pageSize.isEmpty()) {
        printer.setPageSize(QPageSize(document.pageSize / 10, QPageSize::Millimeter));
        printer.setPageOrientation(QPageLayout::Portrait);
    }
    printer.setPageMargins(QMarginsF());
}

// An empty message means success. Otherwise it is shown in an error box and false comes back,
// which the entry points return as their result.
bool shown(const QString& error)
{
    if (error.isEmpty())
        return true;
    Dialogs::Error(error);
    return false;
}

}

namespace print {

// Rejects a family that is not installed, since QFont would otherwise measure a substitute. At 100
// pixels, every sample Latin character, including the blank, must be within 1% of the width of
// '0'. The Hangul syllable must be within 2% of twice that width.
bool IsFixedPitchKorean(const QString& family)
{
    if (!QFontDatabase::families().contains(family))
        return false;
    QFont font(family);
    font.setPixelSize(100);
    const QFontMetricsF m(font);
    const double latin = m.horizontalAdvance('0');
    for (const QChar c : QStringLiteral("il.W @-"))
        if (std::abs(m.horizontalAdvance(c) - latin) > 0.01 * latin)
            return false;
    return std::abs(m.horizontalAdvance(QStringLiteral("가")) - 2 * latin) <= 0.02 * latin;
}

// Returns the receipt font when it passes the check. Otherwise it returns the system's fixed font
// together with a warning for the caller to show.
FontCheck ReceiptFont()
{
    if (IsFixedPitchKorean(kReceiptFontFamily))
        return {kReceiptFontFamily, {}};
    return {QFontDatabase::systemFont(QFontDatabase::FixedFont).family(),
            "영수증 글꼴(" + kReceiptFontFamily + ")이 설치되어 있지 않아 다른 글꼴로 출력합니다.\r"
            "영수증의 줄이 맞지 않으면 글꼴을 설치하세요."};
}

// A missing or unreadable file leaves picture null, and the message names only the file, not its
// directory.
QString LoadPicture(const QString& file, QImage& picture)
{
    QImageReader reader(file);
    picture = reader.read();
    if (!picture.isNull())
        return {};
    return "그림 파일을 읽을 수 없습니다.\r" + QFileInfo(file).fileName();
}

void PaintPage(QPainter& painter, const Page& page)
{
    // An inch is 254 tenths of a millimetre, so at 600 dpi one unit is about 2.36 pixels.
    const Scale s{painter.device()->logicalDpiX() / 254.0, painter.device()->logicalDpiY() / 254.0};
    // Saved and restored so the caller gets its pen, brush and font back after the page.
    painter.save();
    for (const Item& item : page.items) {
        // Every item starts with a black pen and no brush, so a Frame is outlined only. The pen
        // width scales by the horizontal factor and never drops below one pixel.
        painter.setPen(QPen(Qt::black, std::max(1.0, item.pen * s.x)));
        painter.setBrush(Qt::NoBrush);
        switch (item.kind) {
        case Item::Kind::Text:
            paintText(painter, item, s);
            break;
        case Item::Kind::Line:
            painter.drawLine(s.point(item.box.topLeft()), s.point(item.box.bottomRight()));
            break;
        case Item::Kind::Frame:
            painter.drawRect(s.rect(item.box));
            break;
        case Item::Kind::Fill:
            painter.fillRect(s.rect(item.box), Qt::black);
            break;
        case Item::Kind::Picture:
            painter.drawImage(s.rect(item.box), item.picture);
            break;
        }
    }
    painter.restore();
}

// newPage is called only between pages, never before the first; if it fails, the painter is ended
// and the message returned. An error state reported by the printer after end also counts as
// failure.
QString PrintDocument(const Document& document, QPrinter& printer)
{
    const QString failed = "프린터로 출력하지 못했습니다.\r" + printer.printerName();
    QPainter painter;
    if (!painter.begin(&printer))
        return failed;
    for (qsizetype i = 0; i < document.pages.size(); ++i) {
        if (i > 0 && !printer.newPage()) {
            painter.end();
            return failed;
        }
        PaintPage(painter, document.pages[i]);
    }
    painter.end();
    return printer.printerState() == QPrinter::Error ? failed : QString();
}

bool PrintOnChosenPrinter(const Document& document)
{
    const PrinterChoice choice = ChosenPrinter();
    if (!choice.Ok())
        return shown(choice.error);
    const QPrinterInfo info = QPrinterInfo::printerInfo(choice.name);
    if (info.isNull())
        return shown("선택한 프린터를 찾을 수 없습니다.\r" + choice.name);
    // HighResolution draws at the printer's own resolution, which Scale reads through logicalDpi.
    QPrinter printer(info, QPrinter::HighResolution);
    setUp(printer, document);
    return shown(PrintDocument(document, printer));
}

bool SavePdf(const Document& document, const QString& file)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    setUp(printer, document);
    // The printer message is replaced by one that names the PDF file.
    if (!PrintDocument(document, printer).isEmpty())
        return shown("PDF 파일을 만들지 못했습니다.\r" + file);
    return true;
}

void Preview(const Document& document, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer, document);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(document.title);
    // The preview requests painting whenever it redraws, and its print button passes in the
    // printer chosen there. Capturing document by reference holds because exec blocks until the
    // dialog closes.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&document](QPrinter* target) {
        shown(PrintDocument(document, *target));
    });
    // The preview widget is found among the dialog's children so it can be zoomed to the page
    // before the dialog shows.
    if (auto* view = dialog.findChild<QPrintPreviewWidget*>())
        view->fitInView();
    Dialogs::Maximize(dialog);
    dialog.exec();
}

}
