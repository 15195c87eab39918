#include "SampleReport.h"

#include "platform/print/Output.h"
#include "support/PdfWords.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace pdf;

// Saves the sample report as a PDF, reads its words back per page, and checks both their order and
// their positions.
TEST(PrintOutput, TwoPageReportAsPdfHasItsTextsInPlace)
{
    QTemporaryDir dir;
    auto rows = sample::supplierRows();
    const QString pdf = dir.filePath("report.pdf");
    ASSERT_TRUE(print::SavePdf(print::BuildReport(sample::supplierReport(), rows, sample::kPrintedAt), pdf));

    const QList<QList<Word>> pages = readPdf(pdf);
    ASSERT_EQ(pages.size(), 2);
    const QStringList head = wordsOf({"거래처별 거래 내역 출력", "출력일:2025-03-20 14:05:09", "Page 1", "2025년 3월", "거래일",
                                      "상품명", "금액", "거래처", "1", "가나상사", "2025-03-01", "A-0"});
    // Page 1 opens with the page header, the title band, the column headers, the first group
    // header and the first A row.
    EXPECT_EQ(readingOrder(pages[0]).mid(0, head.size()), head);
    const QStringList p1 = readingOrder(pages[0]), p2 = readingOrder(pages[1]);
    // Group A's footer reads 30 rows and 465,000, and group B's header follows on the same page.
    EXPECT_TRUE(ReadsOn(p1, {"A-29", "30,000", "총 30 건 입니다.", "465,000", "거래처"}));
    EXPECT_TRUE(ReadsOn(p1, {"B-0", "-500"}));
    const QStringList tail = wordsOf({"2025-03-02", "B-12", "6,500", "Page. 1"});
    // Page 1 ends after B-12, its thirteenth B row (500×13 = 6,500), and then the page footer.
    EXPECT_EQ(p1.mid(p1.size() - tail.size()), tail);
    // Page 2 repeats the page header and the column headers without the title band, then goes on
    // from B-13 (500×14 = 7,000).
    const QStringList head2 = wordsOf({"거래처별 거래 내역 출력", "출력일:2025-03-20 14:05:09", "Page 2", "거래일", "상품명",
                                       "금액", "2025-03-02", "B-13", "7,000"});
    EXPECT_EQ(p2.mid(0, head2.size()), head2);
    EXPECT_TRUE(ReadsOn(p2, {"B-24", "12,500", "총 25 건 입니다.", "161,500", "합계", "총 55 건", "626,500", "Page. 2"}));

    // Positions: left edges at the margin, right-aligned amounts ending at the cell's right edge,
    // tops where the display list puts them (the glyph box starts a little below the cell's top).
    const Word* first = findWord(pages[1], "B-13");
    ASSERT_NE(first, nullptr);
    // Positions are in report units plus a margin of 100, converted by points().
    EXPECT_NEAR(first->x, points(100 + 350), 1.0);
    // 365 = 100 + 200 page header + 60 column headers + the detail cell's offset of 5.
    EXPECT_NEAR(first->y, points(365), 2.0);
    const Word* total = findWord(pages[1], "626,500");
    ASSERT_NE(total, nullptr);
    EXPECT_NEAR(total->right, points(100 + 1400 + 500), 1.0);
    // The grand total is at 100 + 200 + 60 + 12 rows × 50 + 60 group footer + the summary cell's
    // offset of 20 = 1040.
    EXPECT_NEAR(total->y, points(1040), 2.0);
    for (const auto& page : pages) {
        // The pointer difference gives the page's zero-based index, so each page expects its own
        // footer number.
        const std::optional<Word> foot = findText(page, "Page. " + QString::number(&page - &pages[0] + 1));
        ASSERT_TRUE(foot);
        EXPECT_NEAR(foot->x, points(100), 1.0);
        EXPECT_NEAR(foot->y, points(2820), 2.0);
    }
}

TEST(PrintOutput, ReceiptTextsSitAtTheirTopLeftCornersInTheFixedPitchFont)
{
    // The receipt font must be the fixed-pitch Korean family. A proportional family and a family
    // that isn't installed are both refused.
    const print::FontCheck font = print::ReceiptFont();
    EXPECT_EQ(font.family, "NanumGothicCoding");
    EXPECT_TRUE(font.error.isEmpty());
    EXPECT_FALSE(print::IsFixedPitchKorean("NanumGothic"));
    EXPECT_FALSE(print::IsFixedPitchKorean("글꼴없음"));

    print::TextStyle style{font.family, 30, true};
    QImage logo(70, 10, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    print::Document doc;
    doc.title = "영수증";
    doc.pages.append({{print::Text(QPointF(230, 30), "영수증", style),
                       print::Text(QPointF(30, 130), "고객 성명 : 홍길동", style),
                       print::Text(QPointF(30, 170), "12345678", style),
                       print::Line(QPointF(30, 200), QPointF(700, 200)),
                       print::Frame(QRectF(30, 220, 670, 100)),
                       print::Picture(QRectF(10, 340, 700, 100), logo)}});
    QTemporaryDir dir;
    ASSERT_TRUE(print::SavePdf(doc, dir.filePath("receipt.pdf")));
    const QList<QList<Word>> pages = readPdf(dir.filePath("receipt.pdf"));
    ASSERT_EQ(pages.size(), 1);
    const Word* title = findWord(pages[0], "영수증");
    const std::optional<Word> line = findText(pages[0], "고객 성명 : 홍길동");
    const Word* digits = findWord(pages[0], "12345678");
    ASSERT_TRUE(title && line && digits);
    EXPECT_NEAR(title->x, points(230), 0.5);
    EXPECT_NEAR(title->y, points(30), 0.5);
    EXPECT_NEAR(line->x, points(30), 0.5);
    EXPECT_NEAR(line->y, points(130), 0.5);
    // Eight digits fill eight half-width cells; "고객 성명 : 홍길동" fills 18 of them.
    const double cell = (digits->right - digits->x) / 8;
    EXPECT_NEAR(cell, points(15), 0.1);
    // Each Hangul syllable takes two cells and each space or colon one: 4 + 1 + 4 + 1 + 1 + 1 + 6
    // = 18.
    EXPECT_NEAR(line->right - line->x, 18 * cell, 0.3);

    QProcess images;
    // The pdfimages tool lists every image embedded in the PDF, one row per image after two header
    // lines.
    images.start("pdfimages", {"-list", dir.filePath("receipt.pdf")});
    ASSERT_TRUE(images.waitForFinished(30000));
    const QStringList list = QString::fromUtf8(images.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(list.size(), 3);   // two heading lines and the logo
    // Fields 4 and 5 of an image's row are its width and height, so the logo is embedded at its
    // own 70×10 pixels.
    EXPECT_EQ(list[2].split(' ', Qt::SkipEmptyParts).mid(3, 2), (QStringList{"70", "10"}));
}

TEST(PrintOutput, FailuresAreMessagesNotExceptions)
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    print::Document doc;
    doc.pages.append(print::Page());
    // The folder doesn't exist, so saving fails. The message gives the full path after a "\r"
    // break.
    const QString unwritable = dir.filePath("없는 폴더/report.pdf");
    EXPECT_FALSE(print::SavePdf(doc, unwritable));
    EXPECT_EQ(dialogs.last(), "PDF 파일을 만들지 못했습니다.\r" + unwritable);

    QImage picture;
    // A missing file and a file that isn't a real image both give the same message, naming only
    // the file.
    EXPECT_EQ(print::LoadPicture(dir.filePath("logo.bmp"), picture), "그림 파일을 읽을 수 없습니다.\rlogo.bmp");
    QFile junk(dir.filePath("logo.bmp"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("BM not really a bitmap");
    junk.close();
    EXPECT_EQ(print::LoadPicture(junk.fileName(), picture), "그림 파일을 읽을 수 없습니다.\rlogo.bmp");
    EXPECT_TRUE(picture.isNull());

    QImage logo(70, 10, QImage::Format_RGB32);
    logo.fill(Qt::black);
    ASSERT_TRUE(logo.save(junk.fileName(), "BMP"));
    // An empty message means success, and the image comes back at its stored size.
    EXPECT_EQ(print::LoadPicture(junk.fileName(), picture), "");
    EXPECT_EQ(picture.size(), QSize(70, 10));
}

TEST(PrintOutput, PreviewShowsEveryPageMaximisedAndCloses)
{
    auto rows = sample::supplierRows();
    int pageCount = -1;
    bool maximised = false;
    QString caption;
    // A zero-delay timer runs once the preview's modal loop has started. It finds the dialog,
    // forces a render, records what it shows and closes it.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QPrintPreviewDialog*>(w)) {
                auto* view = dialog->findChild<QPrintPreviewWidget*>();
                view->updatePreview();
                pageCount = view->pageCount();
                maximised = dialog->windowState() & Qt::WindowMaximized;
                caption = dialog->windowTitle();
                dialog->reject();
            }
    });
    ScriptedDialogs dialogs;
    // Closing the preview still counts as success, and no message box appears.
    EXPECT_TRUE(print::PreviewReport(sample::supplierReport(), rows));
    EXPECT_EQ(pageCount, 2);
    EXPECT_TRUE(maximised);
    EXPECT_EQ(caption, "입출고 내역");
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST(PrintOutput, RowsThatCannotBeReadAreAMessageInsteadOfAPreview)
{
    // This source throws when a value is read on the row whose Code is 2, so building the report
    // fails partway through.
    struct Failing : print::MemoryReportSource {
        Failing() : MemoryReportSource({"Code"}, {{1}, {2}}) {}
        QVariant Value(const QString& column) const override
        {
            if (!Eof() && MemoryReportSource::Value(column) == 2)
                throw std::runtime_error("disk I/O error");
            return MemoryReportSource::Value(column);
        }
    } source;
    ScriptedDialogs dialogs;
    EXPECT_FALSE(print::PreviewReport(sample::supplierReport(), source));
    // The message carries the exception's text after a blank line.
    EXPECT_EQ(dialogs.last(), "출력할 자료를 읽지 못했습니다.\r\rdisk I/O error");
}
