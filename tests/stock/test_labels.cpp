/*
 * Tests of the barcode label sheet: where each label index lands on a page, how prices and barcode
 * texts become printable label content, and how FillBarcodeTable turns the temporary product lines
 * into rows of the Barcode table. The layout and symbology tests run without a database.
 * LabelFillTest builds on StockFixture: it adds lines to DbSangpumIntmp, then either reads the
 * Barcode table back or renders it with LabelPages into a PDF. The PDF tests rasterise the page
 * with pdftoppm, crop each label place and scan it with zbarimg, so both tools must be on the
 * path; they also read word positions through pdf::readPdf.
 */
#include "StockFixture.h"

#include "platform/print/Output.h"
#include "stock/BarcodeLabels.h"
#include "stock/uBarPrint.h"
#include "support/PdfWords.h"

#include <QLineEdit>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <zint.h>

namespace {

// What zbarimg reads in each label place of a PDF's first page, rendered at 300 dpi: the place's
// index and the code, for every place where it finds a barcode.
QMap<int, QString> ReadBarcodes(const QString& pdf, int places)
{
    // The output prefix is the PDF path itself, and -singlefile makes pdftoppm write exactly
    // prefix plus ".png", which is why png is built this way.
    const QString png = pdf + ".png";
    QProcess raster;
    raster.start("pdftoppm", {"-r", "300", "-f", "1", "-l", "1", "-png", "-singlefile", pdf, pdf});
    // A timeout only fails the expectation; the function goes on, and page is then null.
    EXPECT_TRUE(raster.waitForFinished(60000));
    const QImage page(png);
    EXPECT_FALSE(page.isNull());
    // LabelRect works in tenths of a millimetre, and 300 dpi over 254 tenths per inch is about
    // 1.181 pixels each, so place 0 at (50, 120) starts near pixel (59, 142).
    const double dots = 300 / 254.0;  // per tenth of a millimetre
    QMap<int, QString> found;
    for (int i = 0; i < places; ++i) {
        const QRectF r = LabelRect(i);
        const QString cell = pdf + QString(".%1.png").arg(i);
        // Each place is saved as its own image, so zbarimg sees one label at a time and its result
        // can be tied to that index.
        page.copy(QRectF(r.topLeft() * dots, r.size() * dots).toRect()).save(cell);
        QProcess scan;
        // --raw prints the decoded data without the symbology prefix and -q drops the summary, so
        // the output is just the code or nothing.
        scan.start("zbarimg", {"--nodbus", "-q", "--raw", cell});
        EXPECT_TRUE(scan.waitForFinished(60000));
        const QString code = QString::fromUtf8(scan.readAllStandardOutput()).trimmed();
        // A place with no readable symbol gives empty output and is left out of the map, so blanks
        // and text-only labels show up as missing keys.
        if (!code.isEmpty())
            found[i] = code;
    }
    return found;
}

TEST(LabelSheet, LabelsGoDownEachColumnThenToTheNextAndToANewPageAfter65)
{
    // LabelPlace reads as page, column, row. A page holds 5 columns of 13 rows, 65 places, filled
    // down each column: 13 is column 1 row 0, and 79 is 79 - 65 = 14 on page 1, which is column 1
    // row 1.
    const QList<QPair<int, LabelPlace>> cases = {{0, {0, 0, 0}},  {1, {0, 0, 1}},  {12, {0, 0, 12}}, {13, {0, 1, 0}},
                                                 {25, {0, 1, 12}}, {52, {0, 4, 0}}, {64, {0, 4, 12}}, {65, {1, 0, 0}},
                                                 {79, {1, 1, 1}}};
    for (const auto& [index, place] : cases)
        EXPECT_EQ(LabelPlaceOf(index), place) << index;
    // Place 0 is 406 by 212 tenths with its corner at (50, 120); later places step by whole label
    // sizes with no gap.
    EXPECT_EQ(LabelRect(0), QRectF(50, 120, 406, 212));
    EXPECT_EQ(LabelRect(14), QRectF(50 + 406, 120 + 212, 406, 212));
    // Index 129 is place 64 of page 1, which is column 4 row 12, and it gets the same rectangle as
    // on page 0, because every page uses the same coordinates.
    EXPECT_EQ(LabelRect(64 + 65), QRectF(50 + 4 * 406, 120 + 12 * 212, 406, 212));
}

TEST(LabelSheet, PricesAreWholeNumbersRoundedAwayFromZero)
{
    // LabelPrice rounds half away from zero: 12500.5 becomes 12501 and -0.5 becomes -1, not the 0
    // that round-half-to-even would give.
    EXPECT_EQ(LabelPrice(12500), "12500");
    EXPECT_EQ(LabelPrice(12500.5), "12501");
    EXPECT_EQ(LabelPrice(12499.49), "12499");
    EXPECT_EQ(LabelPrice(-0.5), "-1");
    // LabelPriceText takes the already rounded text and shows it with thousands separators.
    EXPECT_TRUE(LabelPriceText("12500").contains("12,500"));
}

TEST(LabelSheet, TheBarcodeTextChoosesASymbologyThatCarriesIt)
{
    // Valid 13 and 8 digit codes are EAN and a 12 digit code is UPC-A. A valid 14 digit code is
    // ITF-14, and any other code of plain characters falls back to Code 128. A code with Korean
    // letters gets 0, meaning no symbology.
    const QList<QPair<QString, int>> cases = {
        {"8800000000015", BARCODE_EANX_CHK}, {"12345670", BARCODE_EANX_CHK},  {"036000291452", BARCODE_UPCA_CHK},
        {"88012345678903", BARCODE_ITF14},   {"8800000000016", BARCODE_CODE128}, {"12345671", BARCODE_CODE128},
        {"88012345678904", BARCODE_CODE128}, {"88A0000000015", BARCODE_CODE128}, {"1234567890", BARCODE_CODE128},
        {"ABC-1", BARCODE_CODE128},          {"향수01", 0},
    };
    for (const auto& [text, kind] : cases) {
        SCOPED_TRACE(text.toStdString());
        const Symbology s = SymbologyOf(text);
        EXPECT_EQ(s.zint, kind);
        // Only the EAN and UPC-A choices come without a note; each other choice carries one
        // explaining it.
        EXPECT_EQ(s.note.isEmpty(), kind == BARCODE_EANX_CHK || kind == BARCODE_UPCA_CHK) << s.note.toStdString();
        // Something is drawn for every code: bars, or the text in their place.
        const QList<print::Item> items = BarcodeItems(text, QRectF(0, 0, 250, 100));
        EXPECT_FALSE(items.isEmpty());
        // With kind 0, BarcodeItems draws a single item, the text alone; with bars it draws more
        // than one.
        EXPECT_EQ(items.size() == 1, kind == 0);
    }
    // An empty barcode draws nothing at all.
    EXPECT_TRUE(BarcodeItems("", QRectF(0, 0, 250, 100)).isEmpty());
}

// Fixture that fills the temporary line table read by FillBarcodeTable and reads back the Barcode
// table it writes.
class LabelFillTest : public StockFixture {
protected:
    void line(int code, const QString& barcode, const QString& name, int quantity, bool print, double salePay)
    {
        // prnstatus marks the line as one to print, and Su is the number of labels it should get.
        AddRow(dm->DbSangpumIntmp, {{"Code", code},
                                    {"BarCode", barcode},
                                    {"Name", name},
                                    {"Su", quantity},
                                    {"prnstatus", print},
                                    {"SalePay", salePay}});
    }
    // Rows come in insert order by No, each as Barcode|SangpumName|Danga, joined with ';'.
    QString labels() { return rows("SELECT Barcode, SangpumName, Danga FROM Barcode ORDER BY No"); }
};

TEST_F(LabelFillTest, BlanksFirstThenOneLabelPerUnitOfEachLineToPrint)
{
    line(1, OfferedBarcode(1), "수분크림", 3, true, 12500.5);
    line(2, OfferedBarcode(2), "앰플", 2, false, 30000);
    line(4, OfferedBarcode(4), "선크림에스피에프오십대용량", 1, true, 18000);
    // A stale row in Barcode shows that FillBarcodeTable empties the table first, since "old"
    // never appears in the result.
    AddRow(dm->DbBarcode, {{"Barcode", "old"}});

    QList<QPair<int, int>> lineBar, labelBar;
    // The 4 is the number of blank places before the first label. The two callbacks report
    // progress as (maximum, position), the first per line and the second per place written.
    const LabelNotes notes = FillBarcodeTable(*dm, 4,
                                              {[&](int m, int p) { lineBar << qMakePair(m, p); },
                                               [&](int m, int p) { labelBar << qMakePair(m, p); }});

    EXPECT_TRUE(notes.skipped.isEmpty());
    EXPECT_TRUE(notes.redrawn.isEmpty());
    // Four blanks have empty fields, then the quantity 3 line gives three labels and the line not
    // marked to print gives none. 12500.5 appears as 12501, and the long name is cut to its first
    // ten characters.
    EXPECT_EQ(labels(), "0||;0||;0||;0||;"
                        "8800000000015|수분크림|12501;8800000000015|수분크림|12501;8800000000015|수분크림|12501;"
                        "8800000000046|선크림에스피에프오십|18000");
    EXPECT_EQ(lineBar.first(), qMakePair(4, 1));
    EXPECT_EQ(lineBar.last(), qMakePair(4, 4));
    // Place progress runs over the 4 blanks and then restarts with maximum 3 for the three labels.
    EXPECT_EQ(labelBar.mid(0, 4), (QList<QPair<int, int>>{{4, 1}, {4, 2}, {4, 3}, {4, 4}}));
    EXPECT_EQ(labelBar.mid(4, 3), (QList<QPair<int, int>>{{3, 1}, {3, 2}, {3, 3}}));
}

TEST_F(LabelFillTest, EveryUnitOfAPrintableLineGetsALabelAndTheOtherLinesAreNamed)
{
    line(3, "", "샘플 토너", 2, true, 5000);
    line(1, OfferedBarcode(1), "수분크림", 0, true, 12500);
    line(5, "8800000000016", "토너", 2, true, 9000);
    line(6, "ABC-1", "패드", 1, true, 9000);
    line(2, OfferedBarcode(2), "앰플", 1, true, 30000);
    line(7, "", "향수", 1, false, 9000);
    line(8, OfferedBarcode(1234567890), "세럼", 1, true, 40000);
    const LabelNotes notes = FillBarcodeTable(*dm, 0);
    // A line with no barcode and a line with quantity 0 are skipped with a reason each; the run
    // goes on past both.
    EXPECT_EQ(notes.skipped, (QStringList{"샘플 토너: 바코드가 없습니다", "수분크림 8800000000015: 수량이 0 이하입니다"}));
    // A wrong check digit or a letter falls back to Code 128, and the 14 digit code from
    // OfferedBarcode(1234567890) goes to ITF-14. Each note names the product and its code.
    EXPECT_EQ(notes.redrawn, (QStringList{"토너 8800000000016: 바코드의 마지막 검사 숫자가 맞지 않아 Code 128로 인쇄합니다",
                                          "패드 ABC-1: 바코드에 숫자가 아닌 글자가 있어 Code 128로 인쇄합니다",
                                          "세럼 88012345678903: 14자리 바코드라 ITF-14로 인쇄합니다"}));
    // The line not marked to print gives neither a label nor a note, and the skipped lines give no
    // rows, so five labels remain in line order.
    EXPECT_EQ(labels(), "8800000000016|토너|9000;8800000000016|토너|9000;ABC-1|패드|9000;8800000000022|앰플|30000;"
                        "88012345678903|세럼|40000");
}

TEST_F(LabelFillTest, APrintedSheetDecodesEveryBarcodeAtItsPlace)
{
    line(1, OfferedBarcode(1), "수분크림", 2, true, 12500);
    line(2, OfferedBarcode(2), "앰플", 1, true, 30000);
    line(9, "12345670", "미니 샘플", 1, true, 1000);
    line(4, OfferedBarcode(4), "선크림", 1, true, 18000);
    // With 11 blanks the five labels take places 11 to 15 of the first page.
    FillBarcodeTable(*dm, 11);
    print::Document sheet{"바코드 출력", print::kA4, LabelPages(*dm->DbBarcode)};
    // 16 places fit on one 65 place page.
    ASSERT_EQ(sheet.pages.size(), 1);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("labels.pdf");
    ASSERT_TRUE(print::SavePdf(sheet, pdf));

    // Each place read on its own: the blanks give nothing, each label its product's code.
    const QMap<int, QString> expected = {{11, "8800000000015"}, {12, "8800000000015"}, {13, "8800000000022"},
                                         {14, "12345670"},      {15, "8800000000046"}};
    // Scanning 18 places also checks that places 0 to 10 and 16 to 17 decode to nothing.
    EXPECT_EQ(ReadBarcodes(pdf, 18), expected);

    // The texts of a label sit under its barcode, inside its place.
    const QList<QList<pdf::Word>> pages = pdf::readPdf(pdf);
    ASSERT_EQ(pages.size(), 1);
    const pdf::Word* name = pdf::findWord(pages[0], "앰플");
    ASSERT_NE(name, nullptr);
    const QRectF place = LabelRect(13);
    // 14.1 tenths is the left inset of the name. pdf::points converts the sheet's tenths into the
    // PDF's units, and 2 units of slack absorb font rounding.
    EXPECT_NEAR(name->x, pdf::points(place.left() + 14.1), 2);
    // The name sits between 100 and 140 tenths below the label's top, under the bars.
    EXPECT_GT(name->y, pdf::points(place.top() + 100));
    EXPECT_LT(name->y, pdf::points(place.top() + 140));
    QStringList texts = pdf::readingOrder(pages[0]);
    // Only one label carries 30,000, while each of the five labels has the price caption and the
    // blanks have none.
    EXPECT_TRUE(texts.filter("30,000").size() == 1) << texts.join('|').toStdString();
    EXPECT_EQ(texts.filter("가격").size(), 5);
}

TEST_F(LabelFillTest, CodesThatNoRetailBarcodeCarriesKeepTheirPlacesOnTheSheet)
{
    line(1, OfferedBarcode(1), "수분크림", 1, true, 12500);
    line(5, "8800000000016", "토너", 2, true, 9000);
    line(8, OfferedBarcode(1234567890), "세럼", 1, true, 40000);
    line(6, "ABC-1", "패드", 1, true, 9000);
    line(9, "향수01", "향수", 1, true, 9000);
    line(2, OfferedBarcode(2), "앰플", 1, true, 30000);
    // Two blanks put the first label at place 2. The 향수01 label at place 7 prints as text, so it
    // decodes to nothing yet still takes its place, and 앰플 lands on 8.
    FillBarcodeTable(*dm, 2);
    print::Document sheet{"바코드 출력", print::kA4, LabelPages(*dm->DbBarcode)};
    QTemporaryDir dir;
    const QString pdf = dir.filePath("labels.pdf");
    ASSERT_TRUE(print::SavePdf(sheet, pdf));
    const QMap<int, QString> expected = {{2, "8800000000015"},  {3, "8800000000016"}, {4, "8800000000016"},
                                         {5, "88012345678903"}, {6, "ABC-1"},         {8, "8800000000022"}};
    // The Code 128 text ABC-1 and the ITF-14 code decode back to exactly the stored text.
    EXPECT_EQ(ReadBarcodes(pdf, 10), expected);
    // The code that no symbology here carries stands as its text in its own place.
    const QList<QList<pdf::Word>> pages = pdf::readPdf(pdf);
    ASSERT_EQ(pages.size(), 1);
    const pdf::Word* bare = pdf::findWord(pages[0], "향수01");
    ASSERT_NE(bare, nullptr);
    const QRectF place = LabelRect(7);
    EXPECT_GT(bare->x, pdf::points(place.left()));
    EXPECT_LT(bare->x, pdf::points(place.right()));
    EXPECT_GT(bare->y, pdf::points(place.top()));
    // The bare text stands in the upper part of the place, above top + 105.6 tenths, where bars
    // would otherwise be.
    EXPECT_LT(bare->y, pdf::points(place.top() + 105.6));
}

TEST_F(LabelFillTest, TheFormRefusesABlankCountThatIsNoNumberAndAddsEachRunsPages)
{
    line(1, OfferedBarcode(1), "수분크림", 70, true, 12500);
    line(3, "", "샘플 토너", 1, true, 5000);
    TFrmBarPrint form;
    // A blank count that is not a number makes Prepare return false with a message and leaves no
    // pages prepared.
    form.edtBlank->setText("둘");
    EXPECT_FALSE(form.Prepare());
    EXPECT_EQ(dialogs.last(), "라벨 공란수는 숫자로 입력하세요.");
    EXPECT_TRUE(form.Prepared().pages.isEmpty());

    form.edtBlank->setText("2");
    // With 2 blanks and 70 units, the 72 places need two pages of 65; the line without a barcode
    // is named in the message but does not stop the run.
    EXPECT_TRUE(form.Prepare());
    EXPECT_EQ(dialogs.last(), "다음 상품은 라벨을 출력하지 않습니다.\r\r샘플 토너: 바코드가 없습니다");
    EXPECT_EQ(form.Prepared().pages.size(), 2);  // 72 labels
    EXPECT_EQ(form.ProgressBar1->value(), form.ProgressBar1->maximum());
    // A second Prepare refills the table, giving 72 rows rather than 144, yet adds its pages to
    // those already prepared, giving 4.
    EXPECT_TRUE(form.Prepare());
    EXPECT_EQ(form.Prepared().pages.size(), 4);
    EXPECT_EQ(count("Barcode"), 72);
}

}
