#include "support/LargeShop.h"

#include "data/TableSet.h"
#include "platform/db/Database.h"

#include <QStringList>

#include <stdexcept>

LargeShop::LargeShop(int customers)
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary data folder");
    db::Database database;
    database.Open(dir_.path());
    for (const db::TableDef& def : TableSet())
        database.CreateTable(def);

    const QStringList family = {"김", "이", "박", "최", "정", "강", "조", "윤", "장", "임"};
    const QStringList given = {"하나", "두리", "세나", "민지", "서연", "지우", "수아", "예린", "다은", "소윤"};
    db::Transaction tx(database);
    for (int i = 0; i < customers; ++i)
        database.Exec("INSERT INTO Gomast (Gono, Name, Handphone, FirstDate, LastDate, Outpay, MiPay, Incount) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                      {QString("%1").arg(i + 1, 8, 10, QChar('0')), family[i % 10] + given[(i / 10) % 10],
                       QString("010-%1-%2").arg(1000 + i % 9000).arg(i % 10000, 4, 10, QChar('0')), "2015-01-01",
                       "2024-12-31", double((i * 7919) % 500000), double(i % 3 ? 0 : 10000), double(i % 40)});
    tx.Commit();
}
