#pragma once
#include "platform/print/Output.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>

// What every receipt shows besides its own lines: the current customer, the shop, the moment of
// printing and the shop's logo.
struct ReceiptHead {
    QString Name, Gono, Handphone, Tel1;   // the customer
    double BonusJanPay = 0;
    double MiPay = 0;
    QString Sangho, SaNo, Owner, Tel, Juso1, Juso2;   // the shop ("User.DB"; Owner is its Name)
    QDateTime printedAt;
    QImage logo;   // null without "logo.bmp"
    QString fontFamily = print::kReceiptFontFamily;
};

// One treatment or product line of a visit.
struct ReceiptLine {
    QString Gjong, Name, Damdang;
    double OutPay = 0;
    double Jancnt = 0;
};

// Prints the receipts of a visit, a prepaid package and a payment or deposit. Each print reads the
// data module's current customer, the shop row and (for a visit) the visit's work lines at that
// moment. A print never throws: on any failure (no printer, a printer error, an unreadable
// "logo.bmp", data that cannot be read) a message box says why and the result is false, so that
// the caller finishes what it committed.
class TMiniPrnter {
public:
    // payKind: "현금", "카드", "미수" or "적립사용".
    bool PrintVisitReceipt(const QString& payKind);
    // The same with the visit's lines given, for a visit whose work lines are already gone.
    bool PrintVisitReceipt(const QString& payKind, const QList<ReceiptLine>& treatments,
                           const QList<ReceiptLine>& products);
    // payKind: "현금" or "신용카드".
    bool PrintPackageReceipt(const QString& clinicName, const QString& staff, const QString& payKind,
                             double treatmentsLeft, double amount, double receivable);
    // title: "미수금 입금" or "선불금 적립"; payKind: the payment row's "현금" or "카드".
    bool PrintPaymentReceipt(const QString& title, const QString& payKind, double amount, double points);

    // The receipts as display lists, in tenths of a millimetre from the paper's top-left corner.
    static print::Page DrawVisitReceipt(const ReceiptHead& head, const QList<ReceiptLine>& treatments,
                                        const QList<ReceiptLine>& products, const QString& payKind);
    static print::Page DrawPackageReceipt(const ReceiptHead& head, const QString& clinicName, const QString& staff,
                                          const QString& payKind, double treatmentsLeft, double amount,
                                          double receivable);
    static print::Page DrawPaymentReceipt(const ReceiptHead& head, const QString& title, const QString& payKind,
                                          double amount, double points);

    // Where a receipt goes: the printer chosen in the settings unless a test installs another
    // output (an empty function restores the printer). The output reports its own failures.
    using Output = std::function<bool(const print::Document&)>;
    static void SetOutput(Output output);
};

// Whether the visit screen and the package, payment and deposit forms print a receipt after their
// commit, one choice for all of them: [ChkPrn] 0 of "Velona.ini", false without it. The writer
// throws IniWriteError.
bool StoredReceiptChoice();
void StoreReceiptChoice(bool print);

// The first n characters of a text (a Hangul syllable is one), or an empty text when n is 0 or
// the text has fewer than n characters.
QString CopyWideLeft(const QString& text, int n);
