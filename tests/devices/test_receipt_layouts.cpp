/*
 * Checks the exact layout of the mini-printer receipts. Each drawn page is turned into text lines
 * of position, height, bold flag and text, then compared with expected lists. Helpers build the
 * shared parts: a fixed receipt head, the visit heading, a visit section's header and one visit
 * line, so each test lists only the rows that differ. The cases cover visit receipts with and
 * without lines, points-use totals, package and payment receipts, the logo band and CopyWideLeft.
 */
#include "devices/uMiniPrn.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using print::Item;

namespace {

// 127 characters, as the visit test asserts; drawn at height 12 for section rules and the closing
// rule.
const QString kDashes = "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - "
                        "- - - - - - - - - - - - - - - - -";
const QString kEquals = "=======================================================================";
const QString kTreatmentHeader = "구분  크리닉명          금액/잔여횟수  담당자";
const QString kProductHeader = "구분  상품명                   금액    담당자";

// Every layout test uses this head, so changing a field changes the expected customer and shop
// lines everywhere.
ReceiptHead head()
{
    ReceiptHead h;
    h.Name = "김하나";
    h.Gono = "0000123";
    h.Handphone = "010-1234-5678";
    h.Tel1 = "02-555-0101";
    h.BonusJanPay = 12345;
    h.MiPay = 30000;
    h.Sangho = "고운피부";
    h.SaNo = "123-45-67890";
    h.Owner = "이사장";
    h.Tel = "02-555-0100";
    h.Juso1 = "서울 중구 을지로 1";
    h.Juso2 = "2층";
    h.printedAt = QDateTime(QDate(2026, 3, 2), QTime(9, 5, 7));
    return h;
}

// Each text as "x y height[B] text" in the receipt's own coordinates (y upwards, so negative).
QStringList drawn(const print::Page& page)
{
    QStringList out;
    for (const Item& item : page.items) {
        if (item.kind != Item::Kind::Text)
            continue;
        // An empty size means the text is anchored by box.topLeft() alone; a sized box fails here.
        EXPECT_TRUE(item.box.size().isEmpty()) << "a receipt text is placed by its top-left corner";
        EXPECT_EQ(item.style.family, "NanumGothicCoding");
        // y is printed negated, so a text drawn 130 down reads as -130, and later texts get more
        // negative.
        out << QString("%1 %2 %3%4 %5")
                   .arg(item.box.left())
                   .arg(-item.box.top())
                   .arg(item.style.height)
                   .arg(item.style.bold ? "B" : "")
                   .arg(item.text);
    }
    return out;
}

// The drawn texts from the first one that starts with `from`.
QStringList drawnFrom(const print::Page& page, const QString& from)
{
    const QStringList all = drawn(page);
    for (qsizetype i = 0; i < all.size(); ++i)
        if (all[i].section(' ', 3).startsWith(from))
            return all.mid(i);
    ADD_FAILURE() << "nothing starts with " << from.toStdString();
    return {};
}

// A visit section's head: its rule, column header and rule from y down.
QStringList sectionHead(int y, const QString& header)
{
    // The header sits 20 below the first rule and the second rule 60 below it. For example, y -260
    // gives rules at -260 and -320 and the header at -280.
    return {QString("30 %1 12 ").arg(y) + kDashes, QString("30 %1 30 ").arg(y - 20) + header,
            QString("30 %1 12 ").arg(y - 60) + kDashes};
}

// One visit line at y: kind, name, amount column and staff.
QStringList line(int y, const QString& kind, const QString& name, const QString& amount, const QString& staff)
{
    // Columns start at x 30, 130, 480 and 630 and share one y.
    return {QString("30 %1 30 ").arg(y) + kind, QString("130 %1 30 ").arg(y) + name,
            QString("480 %1 30 ").arg(y) + amount, QString("630 %1 30 ").arg(y) + staff};
}

const QStringList kVisitHeading{
    "230 -30 50B 영  수  증    ",
    "230 -80 20B = = = = = = = = = = = = = ",
    "30 -130 30B 고객 성명 : 김하나   [ 0000123 ]",
    "30 -170 30B 전화 번호 : 010-1234-5678 / 02-555-0101",
    "30 -210 30B 적립 잔액 : 12,345",
};

}

TEST(ReceiptLayout, VisitWithTreatmentsOnly)
{
    const QString twenty = "가나다라마바사아자차카타파하거너더러머버";
    // CopyWideLeft cuts the twenty-character name to these sixteen, as both long lines expect.
    const QString sixteen = twenty.left(16);
    const QList<ReceiptLine> treatments{
        {"후불", "얼굴관리", "박실장", 50000, 0},
        {"정액", "등관리", "최", 30000, 0},
        {"선불", "바디 10회", "박실장", 80000, 7},
        {"서비스", "팩", "박실장", 5000, 0},
        {"후불", twenty, "김", 1234567, 0},
        {"후불", sixteen, "김", 1000, 0},
    };
    const print::Page page = TMiniPrnter::DrawVisitReceipt(head(), treatments, {}, "현금");
    // The section starts 50 below the last heading line, and its lines start 80 below the section,
    // 40 apart.
    const QStringList expected = kVisitHeading + sectionHead(-260, kTreatmentHeader)
        + line(-340, "후불", "얼굴관리", "  50,000 ", "박실장") + line(-380, "정액", "등관리", "  30,000 ", "최")
        + line(-420, "선불", "바디 10회", "       7 ", "박실장") + line(-460, "서비스", "팩", "       0 ", "박실장")
        + line(-500, "후불", sixteen, " 1,234,567 ", "김") + line(-540, "후불", sixteen, "   1,000 ", "김")
        + QStringList{
        "30 -580 12 " + kDashes,
        "30 -610 30  소계     적립 차감 금액 :     30,000 ",
        "30 -650 30           현금 결제 금액 :  1,285,567 ",
        "30 -710 21 " + kEquals,
        "30 -750 30B 합계     적립 차감 금액 :     30,000 ",
        "30 -790 30B          현금 결제 금액 :  1,285,567 ",
        "30 -870 30B 고운피부  [123-45-67890]",
        "30 -910 30 이사장  ☎  02-555-0100",
        "30 -950 30 서울 중구 을지로 1",
        "30 -990 30 2층",
        "30 -1030 30 이용일시: 2026-03-02 09:05:07",
        "30 -1290 12 " + kDashes,
    };
    // The cash total is the sum of the 후불 amounts: 50,000 + 1,234,567 + 1,000 = 1,285,567. The 정액
    // 30,000 goes to the points line. 선불 shows its remaining count 7 and 서비스 shows 0 in the amount
    // column, and neither is summed.
    EXPECT_EQ(drawn(page), expected);
    EXPECT_EQ(kDashes.size(), 127);
    // Without a logo in the head, no picture item is drawn.
    for (const Item& item : page.items)
        EXPECT_NE(item.kind, Item::Kind::Picture);
}

TEST(ReceiptLayout, VisitWithoutLinesHasOnlyTheTotalsOfEachPaymentKind)
{
    struct Case {
        const char* payKind;
        QStringList totals;
    };
    // Totals are right-aligned in ten characters with a trailing blank, so zero becomes this
    // eleven-character field.
    const QString zero = "         0 ";
    const Case cases[] = {
        {"현금", {"30 -300 30B 합계     적립 차감 금액 : " + zero, "30 -340 30B          현금 결제 금액 : " + zero}},
        {"카드", {"30 -300 30B 합계     적립 차감 금액 : " + zero, "30 -340 30B          카드 결제 금액 : " + zero}},
        {"미수", {"30 -300 30B 합계     적립 차감 금액 : " + zero, "30 -340 30B               미수 금액 : " + zero}},
        {"적립사용", {"30 -300 30B 합계     적립 차감 금액 : " + zero}},
    };
    // Without lines, no section or subtotal is drawn. The equals rule takes the section's place at
    // -260, and the totals follow 40 apart below it.
    for (const Case& c : cases) {
        const QStringList texts = drawn(TMiniPrnter::DrawVisitReceipt(head(), {}, {}, c.payKind));
        EXPECT_EQ(texts.mid(0, 5), kVisitHeading) << c.payKind;
        EXPECT_EQ(texts.mid(5, 1 + c.totals.size()), QStringList{"30 -260 21 " + kEquals} + c.totals) << c.payKind;
        // The shop block starts at -420 for every kind, so under 적립사용, which has no second total
        // line, that slot stays blank.
        EXPECT_EQ(texts.mid(6 + c.totals.size()),
                  (QStringList{"30 -420 30B 고운피부  [123-45-67890]", "30 -460 30 이사장  ☎  02-555-0100",
                               "30 -500 30 서울 중구 을지로 1", "30 -540 30 2층",
                               "30 -580 30 이용일시: 2026-03-02 09:05:07", "30 -840 12 " + kDashes}))
            << c.payKind;
    }
}

TEST(ReceiptLayout, PointsUseGivesOneSubTotalPerSectionAndOneTotalOfEverything)
{
    // Under 적립사용 both 정액 and 후불 treatments count as points deduction, giving 30,000 + 20,000 =
    // 50,000, with one subtotal line per section.
    const QList<ReceiptLine> treatments{{"정액", "등관리", "최", 30000, 0}, {"후불", "얼굴", "박", 20000, 0}};
    const QList<ReceiptLine> products{{"후불", "영양크림", "박", 15000, 0},
                                      {"서비스", "샘플", "박", 3000, 0},
                                      {"선불", "ABCDEFGHIJKLMNOPQRST", "박", 2000, 9}};
    const print::Page page = TMiniPrnter::DrawVisitReceipt(head(), treatments, products, "적립사용");
    const QStringList expected = QStringList{"30 -450 30  소계     적립 차감 금액 :     50,000 "}
        + sectionHead(-510, kProductHeader) + line(-590, "후불", "영양크림", "  15,000 ", "박")
        + line(-630, "서비스", "샘플", "   3,000 ", "박") + line(-670, "선불", "ABCDEFGHIJKLMNOP", "   2,000 ", "박")
        + QStringList{
        "30 -710 12 " + kDashes,
        "30 -740 30  소계     적립 차감 금액 :     15,000 ",
        "30 -800 21 " + kEquals,
        "30 -840 30B 합계     적립 차감 금액 :     65,000 ",
        "30 -960 30B 고운피부  [123-45-67890]",
    };
    // In the product section, 선불 shows its amount 2,000 rather than its count 9, and only the 후불
    // 15,000 enters the subtotal. The total is 50,000 + 15,000 = 65,000. The shop line is 120
    // below it, keeping the blank slot of the missing second total.
    EXPECT_EQ(drawnFrom(page, " 소계").mid(0, expected.size()), expected);
}

TEST(ReceiptLayout, PackageReceiptByPaymentKindAndReceivable)
{
    // 신용카드 is printed as a card payment on the package receipt.
    const print::Page card = TMiniPrnter::DrawPackageReceipt(head(), "바디 10회", "박실장", "신용카드", 10, 300000, 0);
    const QStringList expected{
        "230 -50 50B 영  수  증    ",
        "230 -100 20B = = = = = = = = = = = = = ",
        "30 -160 30B 고객 성명 : 김하나   [ 0000123 ]",
        "30 -200 30B 전화 번호 : 010-1234-5678 / 02-555-0101",
        "30 -240 30B 적립 잔액 : 12,345",
        "30 -280 30B 크리닉명  : 바디 10회",
        "30 -320 30B 등록 횟수 : 10",
        "30 -360 30B 등록 금액 : 300,000",
        "30 -400 30B 카드입금액: 300,000",
        "30 -440 30B 담당 성명 : 박실장",
        "30 -500 30B 고운피부  [123-45-67890]",
        "30 -540 30B 이사장  ☎  02-555-0100",
        "30 -580 30B 서울 중구 을지로 1",
        "30 -620 30B 2층",
        "30 -660 30B 이용일시: 2026-03-02 09:05:07",
        "30 -900 12 " + kDashes,
    };
    EXPECT_EQ(drawn(card), expected);

    // A receivable of 100,000 cuts the paid line to 300,000 - 100,000 = 200,000 and adds a
    // receivable line. That pushes the staff line, shop block and closing rule 40 down.
    const print::Page owing = TMiniPrnter::DrawPackageReceipt(head(), "바디 10회", "박실장", "현금", 10, 300000, 100000);
    const QStringList owed{
        "30 -400 30B 현금입금액: 200,000",
        "30 -440 30B 미수 금액 : 100,000",
        "30 -480 30B 담당 성명 : 박실장",
        "30 -540 30B 고운피부  [123-45-67890]",
    };
    EXPECT_EQ(drawnFrom(owing, "현금입금액").mid(0, owed.size()), owed);
    EXPECT_EQ(drawnFrom(owing, "이용일시").mid(1), QStringList{"30 -940 12 " + kDashes});

    // 계좌이체 gets no paid line, yet the staff line stays at -440, leaving the -400 slot empty.
    const QStringList other = drawn(TMiniPrnter::DrawPackageReceipt(head(), "팩", "최", "계좌이체", 1, 5000, 0));
    EXPECT_EQ(other.mid(7, 2), (QStringList{"30 -360 30B 등록 금액 : 5,000", "30 -440 30B 담당 성명 : 최"}));
}

TEST(ReceiptLayout, PaymentReceiptShowsThePaidLineOnlyForCashOrCard)
{
    const QStringList common{
        "230 -50 50B 영  수  증    ",
        "230 -100 20B = = = = = = = = = = = = = ",
        "30 -160 30B 고객 성명 : 김하나   [ 0000123 ]",
        "30 -200 30B 전화 번호 : 010-1234-5678 / 02-555-0101",
        "30 -240 30B 적립 잔액 : 12,345",
        "30 -280 30B 영수 내용 : 미수금 입금",
        "30 -320 30B 영수 금액 : 50,000",
    };
    const QStringList rest{
        "30 -400 30B 적립 금액 : 500",
        "30 -440 30B 미수 합계 : 30,000",
        "30 -540 30B 고운피부  [123-45-67890]",
        "30 -580 30B 이사장  ☎  02-555-0100",
        "30 -620 30B 서울 중구 을지로 1",
        "30 -660 30B 2층",
        "30 -700 30B 이용일시: 2026-03-02 09:05:07",
        "30 -940 12 " + kDashes,
    };
    struct Case {
        const char* payKind;
        QStringList paid;
    };
    // Only 현금 and 카드 add the paid line at -360. 신용카드, which the package receipt treats as a card,
    // adds none here, and the rest keeps its positions.
    const Case cases[] = {
        {"현금", {"30 -360 30B 현금입금액: 50,000"}},
        {"카드", {"30 -360 30B 카드입금액: 50,000"}},
        {"신용카드", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drawn(TMiniPrnter::DrawPaymentReceipt(head(), "미수금 입금", c.payKind, 50000, 500)),
                  common + c.paid + rest)
            << c.payKind;
}

TEST(ReceiptLayout, TheLogoBandSitsAboveTheClosingRule)
{
    ReceiptHead withLogo = head();
    // The item keeps the picture at 70 by 10 while its box below is 700 by 100, ten times larger.
    withLogo.logo = QImage(70, 10, QImage::Format_RGB32);
    withLogo.logo.fill(Qt::darkBlue);
    struct Case {
        const char* receipt;
        print::Page page;
        double logoTop;
    };
    // The logo top is 60 below the visit's date line (-580), and 40 below the package (-660) and
    // payment (-700) date lines.
    const Case cases[] = {
        {"visit", TMiniPrnter::DrawVisitReceipt(withLogo, {}, {}, "현금"), -640},
        {"package", TMiniPrnter::DrawPackageReceipt(withLogo, "팩", "최", "현금", 1, 5000, 0), -700},
        {"payment", TMiniPrnter::DrawPaymentReceipt(withLogo, "선불금 적립", "현금", 5000, 0), -740},
    };
    for (const Case& c : cases) {
        ASSERT_GE(c.page.items.size(), 2);
        const Item& logo = c.page.items[c.page.items.size() - 2];
        ASSERT_EQ(logo.kind, Item::Kind::Picture) << c.receipt;
        EXPECT_EQ(logo.box, QRectF(10, -c.logoTop, 700, 100)) << c.receipt;
        EXPECT_EQ(logo.picture.size(), QSize(70, 10));
        // In each case the closing rule is 200 below the logo top. For example, -640 gives -840,
        // the same place as on a visit receipt without a logo.
        EXPECT_EQ(drawn(c.page).last(), QString("30 %1 12 ").arg(c.logoTop - 200) + kDashes) << c.receipt;
    }
}

TEST(ReceiptLayout, CopyWideLeftCountsCharacters)
{
    EXPECT_EQ(CopyWideLeft("가나다라", 2), "가나");
    EXPECT_EQ(CopyWideLeft("가나ab", 3), "가나a");
    EXPECT_EQ(CopyWideLeft("가나", 2), "가나");
    // Asking for more characters than the text has gives an empty result, not the whole text.
    EXPECT_EQ(CopyWideLeft("가나", 3), "");
    EXPECT_EQ(CopyWideLeft("가나", 0), "");
}
