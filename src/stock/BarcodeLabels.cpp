/*
 * Produces the pages of barcode labels. FillBarcodeTable copies the goods lines of DbSangpumIntmp
 * into DbBarcode, one row per label after the chosen number of blank rows, in one transaction, and
 * collects notes on lines skipped or printed in another way. LabelPages walks those rows, places
 * each by its index on a page, column and row, and draws the barcode, the name, a caption and the
 * price. SymbologyOf chooses EAN or UPC from the length and check digit, then ITF-14 or Code 128,
 * and otherwise plain text. BarcodeItems scales zint's vector output into the label's box.
 */
#include "stock/BarcodeLabels.h"

#include "common/CheckDigits.h"
#include "data/uDm.h"
#include "platform/db/ControlsOff.h"
#include "platform/db/Table.h"

#include <QLocale>

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The sheet, in tenths of a millimetre.
constexpr double LeftMargin = 50;
constexpr double TopMargin = 120;
constexpr double LabelWidth = 406;
constexpr double LabelHeight = 212;
const QRectF NameBox(14.1, 105.6, 355.9, 34.1);
// 25.14 × 10.61 mm at (3.26, 0.77), ending where the name begins so that the digits under the bars
// do not run into the name.
const QRectF BarcodeBox(QPointF(32.6, 7.7), QPointF(32.6 + 251.4, NameBox.top()));
// The longer symbols take the width of the name, so that their bars stay wide enough to scan.
const QRectF WideBarcodeBox(QPointF(NameBox.left(), 7.7), QPointF(NameBox.right(), NameBox.top()));
const QRectF CaptionBox(15.3, 140.0, 86, 34.1);
const QRectF PriceBox(109.4, 140.9, 203.2, 34.1);
// 11 pixels of a 96-dpi screen.
constexpr double LabelFontHeight = 11 * 254.0 / 96;

print::TextStyle LabelFont()
{
    print::TextStyle style;
    style.height = LabelFontHeight;
    // Left aligned and centred vertically, for the one-line name, caption and price boxes.
    style.align = Qt::AlignLeft | Qt::AlignVCenter;
    return style;
}

bool AllDigits(const QString& text)
{
    // An empty text is not all digits, so an empty code never reaches the check-digit test as
    // digits.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

QString LabelProblem(int quantity, const QString& barcode)
{
    // The quantity is checked first, so a line with both problems is noted only for its quantity.
    if (quantity <= 0)
        return "수량이 0 이하입니다";
    if (barcode.isEmpty())
        return "바코드가 없습니다";
    return {};
}

// These are the two symbologies that fit the narrower BarcodeBox; any other code prints across
// WideBarcodeBox.
bool IsRetailSymbology(int zint) { return zint == BARCODE_EANX_CHK || zint == BARCODE_UPCA_CHK; }

// A code in a font big enough to key it in by hand.
QList<print::Item> BareText(const QString& barcode, const QRectF& box)
{
    print::TextStyle style;
    // Half the box height keeps the code large when it cannot be drawn as bars.
    style.height = box.height() / 2;
    style.align = Qt::AlignCenter;
    return {print::Text(box, barcode, style)};
}

}

LabelPlace LabelPlaceOf(int index)
{
    // Labels fill a column from top to bottom before moving to the next column, and the page
    // number is the index divided by LabelsPerPage.
    const int onPage = index % LabelsPerPage;
    return {index / LabelsPerPage, onPage / LabelRows, onPage % LabelRows};
}

QRectF LabelRect(int index)
{
    const LabelPlace p = LabelPlaceOf(index);
    // For example, a label in column 1, row 2 starts at 50 + 406 = 456 across and 120 + 2 × 212 =
    // 544 down, in tenths of a millimetre.
    return {LeftMargin + p.column * LabelWidth, TopMargin + p.row * LabelHeight, LabelWidth, LabelHeight};
}

// std::llround rounds halves away from zero, so 1234.5 is stored as "1235".
QString LabelPrice(double salePay) { return QString::number(std::llround(salePay)); }

QString LabelPriceText(const QString& price)
{
    // A PC without a country of its own (the C locale) has no currency: the shops are in Korea.
    QLocale pc = QLocale::system();
    if (pc.language() == QLocale::C)
        pc = QLocale(QLocale::Korean, QLocale::SouthKorea);
    // The price is formatted in the locale's currency with no decimals.
    return pc.toCurrencyString(price.toDouble(), pc.currencySymbol(), 0);
}

Symbology SymbologyOf(const QString& barcode)
{
    // A zint value of 0 means no symbology, and the caller then prints the code as text.
    if (barcode.isEmpty())
        return {0, "바코드가 없습니다"};
    QString why;
    if (!AllDigits(barcode)) {
        why = "바코드에 숫자가 아닌 글자가 있어";
    } else {
        // The last character is dropped and the check digit computed again; the result equals the
        // code only when its last digit is a correct check digit.
        const bool checked = AddEanCheckDigit(barcode.chopped(1)) == barcode;
        // The texts carry their check digit, which zint then checks instead of adding one.
        if (checked && (barcode.size() == 13 || barcode.size() == 8))
            return {BARCODE_EANX_CHK, {}};
        if (checked && barcode.size() == 12)
            return {BARCODE_UPCA_CHK, {}};
        if (checked && barcode.size() == 14)
            return {BARCODE_ITF14, "14자리 바코드라 ITF-14로 인쇄합니다"};
        // This length test only chooses the note's wording: a wrong check digit at a valid length,
        // or a wrong length.
        const bool gs1Length = barcode.size() == 8 || barcode.size() == 12 || barcode.size() == 13 || barcode.size() == 14;
        why = gs1Length ? "바코드의 마지막 검사 숫자가 맞지 않아"
                        : "바코드가 EAN-13(13자리), EAN-8(8자리), UPC-A(12자리), ITF-14(14자리)의 길이가 아니어서";
    }
    // Code 128 is used only for printable ASCII, from space to '~'; each `why` ends so that this
    // sentence can follow it.
    if (std::all_of(barcode.begin(), barcode.end(), [](QChar c) { return c >= ' ' && c <= '~'; }))
        return {BARCODE_CODE128, why + " Code 128로 인쇄합니다"};
    return {0, "바코드에 Code 128로 나타낼 수 없는 글자가 있어 막대 대신 글자로 인쇄합니다"};
}

QList<print::Item> BarcodeItems(const QString& barcode, const QRectF& box)
{
    if (barcode.isEmpty())
        return {};
    const Symbology symbology = SymbologyOf(barcode);
    if (symbology.zint == 0)
        return BareText(barcode, box);
    // The symbol is freed by ZBarcode_Delete on every return below, including the fallbacks to
    // text.
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    symbol->symbology = symbology.zint;
    symbol->height = 40;
    // zint adds the ITF-14 check digit itself.
    const QByteArray data = (symbology.zint == BARCODE_ITF14 ? barcode.chopped(1) : barcode).toLatin1();
    // A result at ZINT_ERROR or above, or a vector without a size, prints the text instead. That
    // also keeps a zero width or height out of the divisions below.
    if (ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()),
                                          int(data.size()), 0)
            >= ZINT_ERROR
        || !symbol->vector || symbol->vector->width <= 0 || symbol->vector->height <= 0)
        return BareText(barcode, box);
    const zint_vector& v = *symbol->vector;
    // The x and y scales are separate, so the symbol is stretched to fill the box exactly in both
    // directions.
    const double sx = box.width() / v.width, sy = box.height() / v.height;
    QList<print::Item> items;
    for (const zint_vector_rect* r = v.rectangles; r; r = r->next)
        items << print::Fill(QRectF(box.left() + r->x * sx, box.top() + r->y * sy, r->width * sx, r->height * sy));
    for (const zint_vector_string* s = v.strings; s; s = s->next) {
        // zint places a string by its baseline and, centred, by its middle.
        print::TextStyle style;
        style.height = s->fsize * sy;
        // Each character is taken to be one font size wide, scaled across, to give the width of
        // the text box.
        const double width = s->fsize * sx * s->length;
        const double left = s->halign == 1 ? s->x * sx : s->halign == 2 ? s->x * sx - width : s->x * sx - width / 2;
        style.align = (s->halign == 1   ? Qt::AlignLeft
                       : s->halign == 2 ? Qt::AlignRight
                                        : Qt::AlignHCenter)
                      | Qt::AlignBottom;
        // The box top is the baseline minus the font size, and the box is 1.2 times the font tall,
        // so text aligned to the bottom sits on zint's baseline.
        items << print::Text(QRectF(box.left() + left, box.top() + (s->y - s->fsize) * sy, width, s->fsize * sy * 1.2),
                             QString::fromUtf8(reinterpret_cast<const char*>(s->text), s->length), style);
    }
    return items;
}

LabelNotes FillBarcodeTable(TDm& dm, int blanks, const LabelProgress& progress)
{
    db::Table& lines = *dm.DbSangpumIntmp;
    db::Table& labels = *dm.DbBarcode;
    // Either progress callback may be unset, and then its reports are skipped.
    const auto report = [](const std::function<void(int, int)>& f, int maximum, int position) {
        if (f)
            f(maximum, position);
    };
    LabelNotes notes;
    const db::ControlsOff quiet(lines);
    // Emptying the table and every append share one transaction, committed only after the last
    // line.
    db::Transaction tx(dm.Database);
    labels.EmptyTable();
    const int lineCount = lines.RecordCount();
    // The maximum is one more than the line count, so the bar already shows progress before the
    // first line.
    report(progress.lines, lineCount + 1, 1);
    // Blank rows take the first places on the sheet, so printing can begin part of the way into a
    // sheet that has already been used.
    for (int i = 0; i < blanks; ++i) {
        labels.Append();
        labels.FieldByName("Barcode").SetAsString(BlankLabel);
        labels.Post();
        report(progress.labels, blanks, i + 1);
    }
    for (lines.First(); !lines.Eof(); lines.Next()) {
        const int quantity = lines.FieldByName("Su").AsInteger();
        const QString barcode = lines.FieldByName("BarCode").AsString();
        const QString name = lines.FieldByName("Name").AsString();
        const bool wanted = lines.FieldByName("prnstatus").AsBoolean();
        // A line not marked for printing gets no problem and is passed over without a note.
        const QString problem = wanted ? LabelProblem(quantity, barcode) : QString();
        const QString line = barcode.isEmpty() ? name : name + ' ' + barcode;
        if (!problem.isEmpty()) {
            notes.skipped << line + ": " + problem;
        } else if (wanted) {
            // Lines that do not print as EAN or UPC are noted with the way they will print
            // instead.
            if (const Symbology s = SymbologyOf(barcode); !IsRetailSymbology(s.zint))
                notes.redrawn << line + ": " + s.note;
            // One row is added per unit, and the label bar counts the units of this line from 1
            // again.
            for (int unit = 0; unit < quantity; ++unit) {
                report(progress.labels, quantity, unit + 1);
                labels.Append();
                labels.FieldByName("Barcode").SetAsString(barcode);
                labels.FieldByName("SangpumName").SetAsString(name);
                // The price is stored as a rounded whole number in text form, and LabelPriceText
                // formats it when the labels are drawn.
                labels.FieldByName("Danga").SetAsString(LabelPrice(lines.FieldByName("SalePay").AsFloat()));
                labels.Post();
            }
        }
        report(progress.lines, lineCount + 1, lines.RecNo() + 1);
    }
    tx.Commit();
    return notes;
}

QList<print::Page> LabelPages(db::DataSet& labels)
{
    QList<print::Page> pages;
    const print::TextStyle font = LabelFont();
    int index = 0;
    // The index grows for blank rows too, so each blank keeps its place on the sheet.
    for (labels.First(); !labels.Eof(); labels.Next(), ++index) {
        const LabelPlace place = LabelPlaceOf(index);
        // A new page is started when its first place is reached, before the blank test, so a page
        // made only of blanks still exists.
        if (place.page == pages.size())
            pages.append(print::Page());
        QList<print::Item>& items = pages.last().items;
        const QPointF at = LabelRect(index).topLeft();
        const QString barcode = labels.FieldByName("Barcode").AsString();
        if (barcode == BlankLabel)
            continue;
        // The symbology is chosen again here, only to pick the box width.
        const bool retail = IsRetailSymbology(SymbologyOf(barcode).zint);
        items << BarcodeItems(barcode, (retail ? BarcodeBox : WideBarcodeBox).translated(at));
        items << print::Text(NameBox.translated(at), labels.FieldByName("SangpumName").AsString(), font);
        items << print::Text(CaptionBox.translated(at), "가격 : ", font);
        items << print::Text(PriceBox.translated(at), LabelPriceText(labels.FieldByName("Danga").AsString()), font);
    }
    // No rows at all still give one empty page.
    if (pages.isEmpty())
        pages.append(print::Page());
    return pages;
}
