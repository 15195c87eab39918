#include "customers/uGloval.h"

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

bool numberTaken(db::Database& database, const QString& gono)
{
    db::Query q(database);
    q.SetSQL("SELECT COUNT(*) FROM Gomast WHERE Gono = :Gono");
    q.ParamByName("Gono").SetAsString(gono);
    q.Open();
    return q.Fields(0).AsInteger() > 0;
}

qint64 highestNumber(db::Database& database, int width)
{
    db::Query q(database);
    q.SetSQL("SELECT Gono FROM Gomast");
    q.Open();
    qint64 highest = 0;
    for (; !q.Eof(); q.Next())
        highest = std::max(highest, numberPart(q.Fields(0).AsString(), width).value_or(0));
    return highest;
}

void appendCustomer(db::Table& customers, const QString& gono, const QString& name)
{
    const QString today = Clock().now().date().toString("yyyy-MM-dd");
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
    TFrmGoInput form;
    FrmGoInput = &form;
    appendCustomer(*Dm->DbGomast, gono, name);
    form.exec();
    FrmGoInput = nullptr;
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
    if (customers.IsEmpty())
        return formatNumber(1, width);
    customers.Last();
    const QString last = customers.FieldByName("Gono").AsString();
    const auto n = numberPart(last, width);
    if (!n)
        throw std::runtime_error(QString("'%1'은(는) 올바른 고객번호가 아닙니다.").arg(last).toStdString());
    QString next = formatNumber(*n + 1, width);
    db::Database& database = customers.GetDatabase();
    // Numbers of other widths sort out of numeric order; never hand out one that exists.
    if (numberTaken(database, next))
        for (qint64 k = highestNumber(database, width) + 1; numberTaken(database, next = formatNumber(k, width)); ++k) {
        }
    return next;
}

void NewCustomer(const QString& name)
{
    QString gono;
    try {
        gono = NextCustomerNumber(*Dm->DbGomast, CustomerNumberWidth(Dm->DbSetup->FieldByName("ReadEnd").AsString()));
    } catch (const std::runtime_error& e) {
        Dialogs::Error(QString::fromStdString(e.what()));
        return;
    }
    showInputForm(gono, name);
}

void NewCustomerWithNumber(const QString& number)
{
    showInputForm(number, QString());
}
