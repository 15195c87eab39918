#include "customers/uGloval.h"

#include "common/ShowModal.h"
#include "customers/uGoInput.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/SystemClock.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <QDate>

#include <stdexcept>

namespace {

QString formatNumber(qint64 n, int width)
{
    return width > 0 ? QString::number(n).rightJustified(width, '0') : QString::number(n);
}

// The leading digits that count: the first `width` characters, or the whole number when no width is set.
std::optional<qint64> numberPart(const QString& gono, int width)
{
    bool ok = false;
    const qint64 n = (width > 0 ? gono.left(width) : gono).toLongLong(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

void appendCustomer(db::Table& customers, const QString& gono, const QString& name)
{
    const QString today = Clock().Now().date().toString("yyyy-MM-dd");
    customers.Append();
    customers.FieldByName("Gono").SetAsString(gono);
    customers.FieldByName("Name").SetAsString(name);
    customers.FieldByName("Incount").SetAsFloat(1);
    customers.FieldByName("IssueCnt").SetAsFloat(0);
    customers.FieldByName("Outpay").SetAsFloat(0);
    customers.FieldByName("BonusJanPay").SetAsFloat(0);
    customers.FieldByName("MiPay").SetAsFloat(0);
    customers.FieldByName("FirstDate").SetAsString(today);
    customers.FieldByName("LastDate").SetAsString(today);
    customers.FieldByName("Dmto").SetAsString("자택");
    customers.FieldByName("Dmyn").SetAsString("발송함");
    customers.FieldByName("Nai").SetAsInteger(0);
}

void showInputForm(const QString& gono, const QString& name)
{
    ShowModal(FrmGoInput, [&](TFrmGoInput&) { appendCustomer(*Dm->DbGomast, gono, name); });
}

}

int CustomerNumberWidth(const QString& readEnd)
{
    bool ok = false;
    const int width = readEnd.trimmed().toInt(&ok);
    return ok ? width : 5;
}

QString NextCustomerNumber(db::Table& customers, int width)
{
    customers.SetIndexName("IGONO");
    qint64 candidate = 1;
    if (!customers.IsEmpty()) {
        customers.Last();
        const QString last = customers.FieldByName("Gono").AsString();
        const auto n = numberPart(last, width);
        if (!n)
            throw std::runtime_error(QString("'%1'은(는) 올바른 고객번호가 아닙니다.").arg(last).toStdString());
        candidate = *n + 1;
    }
    // Numbers of other widths sort out of numeric order, so the candidate may be taken: the first free
    // number from it on is the candidate or a taken number (written as the width writes it) plus one.
    db::Query q(customers.GetDatabase());
    q.SetSQL("SELECT MIN(n) FROM (SELECT :First AS n UNION ALL "
             "SELECT CAST(Gono AS INTEGER) + 1 FROM Gomast "
             "WHERE Gono = printf('%0*d', :Width, CAST(Gono AS INTEGER)) AND CAST(Gono AS INTEGER) >= :First) AS c "
             "WHERE NOT EXISTS (SELECT 1 FROM Gomast WHERE Gono = printf('%0*d', :Width, c.n) COLLATE NOCASE)");
    q.ParamByName("First").SetAsInteger(candidate);
    q.ParamByName("Width").SetAsInteger(std::max(0, width));
    q.Open();
    const QString next = formatNumber(q.Fields(0).AsLargeInt(), width);
    // A number longer than the field would be cut on saving into one that may exist.
    const int size = customers.FieldByName("Gono").Size();
    if (next.size() > size)
        throw std::runtime_error(QString("새 고객번호 %1은(는) 고객번호 칸(%2자)보다 깁니다. "
                                         "환경설정의 고객번호 길이를 확인하세요.")
                                     .arg(next)
                                     .arg(size)
                                     .toStdString());
    return next;
}

void NewCustomer(const QString& name)
{
    QString gono;
    try {
        gono = NextCustomerNumber(*Dm->DbGomast, CustomerNumberWidth(Dm->DbSetup->FieldByName("ReadEnd").AsString()));
    } catch (const std::exception& e) {
        Dialogs::ShowError(e);
        return;
    }
    showInputForm(gono, name);
}

void NewCustomerWithNumber(const QString& number)
{
    showInputForm(number, QString());
}
