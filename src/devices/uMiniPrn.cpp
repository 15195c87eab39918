/*
 * Lays out and prints the shop's receipts. Each public Print call goes through printReceipt, which
 * first fills a ReceiptHead from the data module's current customer and shop rows, the clock, the
 * receipt font and the optional logo, and then hands it to one of the Draw functions. A Draw
 * function places text and the logo on a Canvas in tenths of a millimetre, with y negative down
 * the paper, and returns a print::Page. That page becomes a one-page document, which goes to the
 * output a test installed or, when none is installed, to the chosen printer.
 */
#include "devices/uMiniPrn.h"

#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemClock.h"
#include "platform/db/FloatFormat.h"
#include "platform/db/Table.h"
#include "platform/print/Output.h"

#include <QFileInfo>

#include <exception>
#include <utility>

namespace {

const QString kTitle = "영  수  증    ";
const QString kTitleRule = "= = = = = = = = = = = = = ";
// Sixty-three "- " pairs and a closing dash, 127 characters in all, drawn in the small 12-high
// font wherever a section is ruled off.
const QString kDashedRule = QString("- ").repeated(63) + "-";
const QString kDoubleRule = QString(71, '=');

// Pads the formatted amount on the left to 7 characters and adds a space on each side.
// rightJustified does not cut, so a wider amount simply pushes the rest of the line to the right.
QString amount7(double value)
{
    return " " + db::FormatFloat("###,##0", value).rightJustified(7) + " ";
}

QString amount10(double value)
{
    return db::FormatFloat("###,##0", value).rightJustified(10) + " ";
}

// Draws at the receipt's coordinates: x to the right and y upwards from the paper's top-left
// corner, so every position on the paper has a negative y.
class Canvas {
public:
    explicit Canvas(const QString& family) { style_.family = family; }

    void font(double height, bool bold)
    {
        style_.height = height;
        style_.bold = bold;
    }
    // Negates y, so text(30, -130, …) lands 130 below the paper's top. It uses the style from the
    // last font() call, so every font() call must come before the texts it is meant for.
    void text(double x, double y, const QString& text) { page_.items << print::Text(QPointF(x, -y), text, style_); }
    // Lines of text from y downwards, 40 apart.
    void lines(double x, double y, const QStringList& texts)
    {
        for (const QString& t : texts) {
            text(x, y, t);
            y -= 40;
        }
    }
    // The logo is stretched into a band of 70 mm by 10 mm.
    void logo(double x, double y, const QImage& picture)
    {
        // The y is negated as in text(), so y is the band's top edge.
        page_.items << print::Picture(QRectF(x, -y, 700, 100), picture);
    }
    // Each Draw function calls this last to hand over everything drawn on the canvas.
    print::Page take() { return std::move(page_); }

private:
    print::TextStyle style_;
    print::Page page_;
};

// Title, title rule and the customer's three lines, at the tops given; all bold.
void drawHeading(Canvas& c, const ReceiptHead& h, double title, double rule, double customer)
{
    c.font(50, true);
    c.text(230, title, kTitle);
    c.font(20, true);
    c.text(230, rule, kTitleRule);
    c.font(30, true);
    c.lines(30, customer,
            {"고객 성명 : " + h.Name + "   [ " + h.Gono + " ]", "전화 번호 : " + h.Handphone + " / " + h.Tel1,
             "적립 잔액 : " + db::FormatFloat(",0", h.BonusJanPay)});
}

// Shop line (bold), owner, address and time lines from y downwards.
void drawShop(Canvas& c, const ReceiptHead& h, double y, bool bold)
{
    c.font(30, true);
    c.text(30, y, h.Sangho + "  [" + h.SaNo + "]");
    c.font(30, bold);
    c.lines(30, y - 40,
            {h.Owner + "  " + "☎" + "  " + h.Tel, h.Juso1, h.Juso2,
             "이용일시: " + h.printedAt.toString("yyyy-MM-dd hh:mm:ss")});
}

// The logo band's top `band` below y when there is a logo, and the closing rule 200 below that
// band's top. Without a logo the rule keeps its place, so that it never falls inside the footer.
void drawLogoAndLastRule(Canvas& c, const ReceiptHead& h, double y, double band)
{
    // For example, DrawVisitReceipt passes y - 320 with a band of 60. The logo's top is then 380
    // below the section end, and the dashed rule is 580 below it.
    y -= band;
    if (!h.logo.isNull())
        c.logo(10, y, h.logo);
    c.font(12, false);
    c.text(30, y - 200, kDashedRule);
}

struct Sums {
    double prepaid = 0;   // "정액" lines
    double payable = 0;   // "후불" lines
    Sums& operator+=(const Sums& o)
    {
        prepaid += o.prepaid;
        payable += o.payable;
        return *this;
    }
};

// The money lines of a section's sub-total or of the visit's total, by the payment kind: all the
// money deducted from the balance for "적립사용", else the prepaid money and what was paid or owed.
QStringList sumLines(const QString& payKind, const Sums& s, bool subTotal)
{
    const QString deducted = subTotal ? " 소계     적립 차감 금액 : " : "합계     적립 차감 금액 : ";
    // Paying from the balance deducts both kinds of line, so there is a single line with their
    // sum.
    if (payKind == "적립사용")
        return {deducted + amount10(s.prepaid + s.payable)};
    QString paid;
    if (payKind == "현금")
        paid = "         현금 결제 금액 : ";
    else if (payKind == "카드")
        paid = "         카드 결제 금액 : ";
    else if (payKind == "미수")
        paid = "              미수 금액 : ";
    else
        return {};
    // The sub-total's second line gets one extra leading space so that it lines up under " 소계".
    return {deducted + amount10(s.prepaid), (subTotal ? " " : "") + paid + amount10(s.payable)};
}

// One section of visit lines from y down; adds its sums to `total` and gives the y after it.
// Treatment sections show the treatments left of a package use; products always their price.
double drawSection(Canvas& c, double y, const QString& header, const QList<ReceiptLine>& lines,
                   bool treatments, const QString& payKind, Sums& total)
{
    c.font(12, false);
    c.text(30, y, kDashedRule);
    c.font(30, false);
    c.text(30, y - 20, header);
    c.font(12, false);
    c.text(30, y - 60, kDashedRule);
    c.font(30, false);
    // Rows start 80 below the section's top: the header is at y - 20 and the second rule at y -
    // 60.
    double e = y - 80;
    Sums sums;
    for (const ReceiptLine& line : lines) {
        // For a treatment section, lines of any kind other than "정액", "후불" and "선불" show 0. Only
        // "정액" and "후불" lines add to the sums, in both kinds of section.
        double shown = 0;
        if (line.Gjong == "정액") {
            shown = line.OutPay;
            sums.prepaid += line.OutPay;
        } else if (line.Gjong == "후불") {
            shown = line.OutPay;
            sums.payable += line.OutPay;
        } else if (!treatments) {
            shown = line.OutPay;
        } else if (line.Gjong == "선불") {
            // A package use shows the treatments left, not money, and adds nothing to the sums.
            shown = line.Jancnt;
        }
        c.text(30, e, line.Gjong);
        // A name longer than 16 characters is cut to its first 16. A shorter name is shown whole,
        // since CopyWideLeft would give an empty text for it.
        c.text(130, e, line.Name.size() > 16 ? CopyWideLeft(line.Name, 16) : line.Name);
        c.text(480, e, amount7(shown));
        c.text(630, e, line.Damdang);
        e -= 40;
    }
    c.font(12, false);
    c.text(30, e, kDashedRule);
    c.font(30, false);
    const QStringList sub = sumLines(payKind, sums, true);
    c.lines(30, e - 30, sub);
    total += sums;
    // Example: starting at y = -260 with two lines gives rows at -340 and -380, the rule at e =
    // -420 and the sub-total from -450. With two sum lines the next section starts at -420 - 50 -
    // 80 = -550.
    return e - 50 - 40 * sub.size();
}

QString fieldText(const db::DataSet* table, const QString& field)
{
    return table->FieldByName(field).AsString();
}

// Walks the table from its first row and leaves its cursor at the end.
QList<ReceiptLine> readLines(db::DataSet* table, const QString& nameField)
{
    QList<ReceiptLine> lines;
    // A table without a "Jancnt" field gives 0 for each line's count.
    const bool withCount = table->FindField("Jancnt") != nullptr;
    for (table->First(); !table->Eof(); table->Next())
        lines.append({fieldText(table, "Gjong"), fieldText(table, nameField), fieldText(table, "Damdang"),
                      table->FieldByName("OutPay").AsFloat(),
                      withCount ? table->FieldByName("Jancnt").AsFloat() : 0});
    return lines;
}

// The customer, the shop, the time, the font and the logo as they stand now; a Korean message
// when the logo cannot be read. Engine errors are thrown.
QString readHead(ReceiptHead& h)
{
    // Returns before any table is read, so the draw callbacks that use Dm only run when there is a
    // data module.
    if (!Dm)
        return "자료가 열려 있지 않아 영수증을 출력할 수 없습니다.";
    const db::DataSet* customer = Dm->DbGomast;
    h.Name = fieldText(customer, "Name");
    h.Gono = fieldText(customer, "Gono");
    h.Handphone = fieldText(customer, "Handphone");
    h.Tel1 = fieldText(customer, "Tel1");
    h.BonusJanPay = customer->FieldByName("BonusJanPay").AsFloat();
    h.MiPay = customer->FieldByName("MiPay").AsFloat();
    const db::DataSet* shop = Dm->DbUser;
    h.Sangho = fieldText(shop, "Sangho");
    h.SaNo = fieldText(shop, "SaNo");
    h.Owner = fieldText(shop, "Name");
    h.Tel = fieldText(shop, "Tel");
    h.Juso1 = fieldText(shop, "Juso1");
    h.Juso2 = fieldText(shop, "Juso2");
    // Taken once here, so the time printed is the moment the print began, not when the page is
    // drawn.
    h.printedAt = Clock().Now();

    const print::FontCheck font = print::ReceiptFont();
    h.fontFamily = font.family;
    // std::exchange sets the flag and returns its old value, so a font problem is shown at most
    // once per program run; later receipts print in the fallback family without a message.
    static bool fontWarned = false;
    if (!font.error.isEmpty() && !std::exchange(fontWarned, true))
        Dialogs::Warning(font.error);

    const QString logo = ProgramFile("logo.bmp");
    // A missing "logo.bmp" is not an error. The logo stays null and the message is empty, and
    // drawLogoAndLastRule then leaves the band blank.
    return QFileInfo::exists(logo) ? print::LoadPicture(logo, h.logo) : QString();
}

TMiniPrnter::Output& output()
{
    // A single function-local static, shared by every TMiniPrnter object because SetOutput is
    // static. An empty function means the printer.
    static TMiniPrnter::Output out;
    return out;
}

bool printReceipt(const std::function<print::Page(const ReceiptHead&)>& draw)
{
    // Covers the draw callback too, so an engine error while reading the visit's lines inside it
    // also becomes a message box and false.
    try {
        ReceiptHead head;
        const QString error = readHead(head);
        if (!error.isEmpty()) {
            Dialogs::Error(error);
            return false;
        }
        print::Document document;
        document.title = "영수증";
        document.pages << draw(head);
        // An empty std::function converts to false, which selects the printer.
        return output() ? output()(document) : print::PrintOnChosenPrinter(document);
    } catch (const std::exception& e) {
        Dialogs::ShowError("영수증을 출력하지 못했습니다.", e);
        return false;
    }
}

}

QString CopyWideLeft(const QString& text, int n)
{
    // A negative n also gives an empty text. For example, "abc" with n = 5 gives "", and "abcdef"
    // with n = 3 gives "abc".
    if (n <= 0 || text.size() < n)
        return QString();
    return text.left(n);
}

void TMiniPrnter::SetOutput(Output out)
{
    output() = std::move(out);
}

print::Page TMiniPrnter::DrawVisitReceipt(const ReceiptHead& h, const QList<ReceiptLine>& treatments,
                                          const QList<ReceiptLine>& products, const QString& payKind)
{
    Canvas c(h.fontFamily);
    // The visit receipt's heading sits higher than the other two receipts' (-30 instead of -50),
    // and its sections begin at -260.
    drawHeading(c, h, -30, -80, -130);
    double y = -260;
    Sums total;
    if (!treatments.isEmpty())
        y = drawSection(c, y, "구분  크리닉명          금액/잔여횟수  담당자", treatments, true, payKind, total);
    if (!products.isEmpty())
        y = drawSection(c, y, "구분  상품명                   금액    담당자", products, false, payKind, total);
    c.font(21, false);
    // The double rule closes all sections and stands above the visit's totals, which are drawn
    // without the sub-total's leading space.
    c.text(30, y, kDoubleRule);
    c.font(30, true);
    c.lines(30, y - 40, sumLines(payKind, total, false));
    // The shop block starts 160 below the double rule. That leaves room for the two total lines at
    // y - 40 and y - 80.
    drawShop(c, h, y - 160, false);
    drawLogoAndLastRule(c, h, y - 320, 60);
    return c.take();
}

print::Page TMiniPrnter::DrawPackageReceipt(const ReceiptHead& h, const QString& clinicName, const QString& staff,
                                            const QString& payKind, double treatmentsLeft, double amount,
                                            double receivable)
{
    Canvas c(h.fontFamily);
    drawHeading(c, h, -50, -100, -160);
    c.text(30, -280, "크리닉명  : " + clinicName);
    c.text(30, -320, "등록 횟수 : " + db::FormatFloat(",0", treatmentsLeft));
    c.text(30, -360, "등록 금액 : " + db::FormatFloat(",0", amount));
    // The amount actually paid now. For example, an amount of 300000 with 100000 receivable prints
    // 200,000 here, and 100,000 on the line below.
    const QString paid = db::FormatFloat("###,##0", amount - receivable);
    if (payKind == "현금")
        c.text(30, -400, "현금입금액: " + paid);
    else if (payKind == "신용카드")
        c.text(30, -400, "카드입금액: " + paid);
    // When payKind is neither kind, no line is written at -400, but the following lines keep their
    // places.
    double y = -400;
    if (receivable > 0) {
        y = -440;
        c.text(30, y, "미수 금액 : " + db::FormatFloat("###,##0", receivable));
    }
    c.text(30, y - 40, "담당 성명 : " + staff);
    drawShop(c, h, y - 100, true);
    drawLogoAndLastRule(c, h, y - 260, 40);
    return c.take();
}

print::Page TMiniPrnter::DrawPaymentReceipt(const ReceiptHead& h, const QString& title, const QString& payKind,
                                            double amount, double points)
{
    Canvas c(h.fontFamily);
    drawHeading(c, h, -50, -100, -160);
    c.text(30, -280, "영수 내용 : " + title);
    c.text(30, -320, "영수 금액 : " + db::FormatFloat(",0", amount));
    const QString paid = db::FormatFloat("###,##0", amount);
    if (payKind == "현금")
        c.text(30, -360, "현금입금액: " + paid);
    else if (payKind == "카드")
        c.text(30, -360, "카드입금액: " + paid);
    c.text(30, -400, "적립 금액 : " + db::FormatFloat("###,##0", points));
    c.text(30, -440, "미수 합계 : " + db::FormatFloat("###,##0", h.MiPay));
    // Every position is fixed because this receipt always has the same number of lines.
    drawShop(c, h, -540, true);
    drawLogoAndLastRule(c, h, -700, 40);
    return c.take();
}

bool TMiniPrnter::PrintVisitReceipt(const QString& payKind)
{
    // Captures by reference. This is sound because printReceipt calls the lambda before it
    // returns. The lambda reads the work tables as they are at that moment.
    return printReceipt([&](const ReceiptHead& head) {
        return DrawVisitReceipt(head, readLines(Dm->DbClinicTemp, "ClinicName"),
                                readLines(Dm->DbSalesTemp, "SangpumName"), payKind);
    });
}

bool TMiniPrnter::PrintVisitReceipt(const QString& payKind, const QList<ReceiptLine>& treatments,
                                    const QList<ReceiptLine>& products)
{
    return printReceipt([&](const ReceiptHead& head) { return DrawVisitReceipt(head, treatments, products, payKind); });
}

bool TMiniPrnter::PrintPackageReceipt(const QString& clinicName, const QString& staff, const QString& payKind,
                                      double treatmentsLeft, double amount, double receivable)
{
    return printReceipt([&](const ReceiptHead& head) {
        return DrawPackageReceipt(head, clinicName, staff, payKind, treatmentsLeft, amount, receivable);
    });
}

bool TMiniPrnter::PrintPaymentReceipt(const QString& title, const QString& payKind, double amount, double points)
{
    return printReceipt([&](const ReceiptHead& head) {
        return DrawPaymentReceipt(head, title, payKind, amount, points);
    });
}

bool StoredReceiptChoice()
{
    // The section is "ChkPrn" and the key is "0". Without either, the result is false.
    return IniFile(PcSettingsFile()).ReadBool("ChkPrn", "0", false);
}

void StoreReceiptChoice(bool print)
{
    IniFile(PcSettingsFile()).WriteBool("ChkPrn", "0", print);
}
