/*
 * Builds a large generated shop once per size and gives each LargeShop object its own copy. A
 * Generator creates every table from TableSet. It fills customers, visits, sales, packages and
 * master lists from one seeded generator inside one transaction, then runs ANALYZE. The result is
 * kept in a cache folder named by the size and copied into the object's temporary folder. Because
 * the seed and the order of calls are fixed, the same size yields the same rows.
 */
#include "support/LargeShop.h"

#include "data/TableSet.h"
#include "support/PairTable.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sqlite3.h>

#include <random>
#include <stdexcept>

namespace {

// Every row depends on the order of pick calls from this seed, so reordering the calls changes the
// shop; a cached shop of the same name is not regenerated.
constexpr unsigned Seed = 20261215;
const QDate FirstDay(2016, 1, 1);
// FirstDay plus 0 to 3652 days covers 2016-01-01 to 2025-12-31, ten years with three leap days.
constexpr int Days = 3653; // ten years

// Indexed by dayOfWeek() % 7; Qt numbers Monday 1 to Sunday 7, so Sunday lands on index 0.
const char16_t* const Weekdays[] = {u"일", u"월", u"화", u"수", u"목", u"금", u"토"};
const QStringList Family = {"김", "이", "박", "최", "정", "강", "조", "윤", "장", "임", "한", "오", "서", "신",
                            "권", "황", "안", "송", "전", "홍"};
const QStringList Given = {"지은", "서연", "민지", "수빈", "하은", "예린", "지우", "유진", "다은", "소윤", "은정",
                           "미경", "혜진", "선영", "정희", "현주", "영미", "수정", "나래", "보람", "지현", "윤아"};
const QStringList Towns = {"서울시 강남구 역삼동", "서울시 마포구 합정동", "부산시 해운대구 우동",
                           "대구시 수성구 범어동", "인천시 연수구 송도동", "경기도 성남시 분당구 정자동"};
const QStringList Staff = {"김실장", "이원장", "박선생", "최주임", "정선생"};
const QStringList Treatments = {"기본관리", "미백관리", "수분관리", "여드름관리", "리프팅", "아로마", "등관리",
                                "발관리", "경락", "피부재생"};
const QStringList Pays = {"현금", "카드", "미수", "적립사용"};

// One prepared INSERT of the named columns, reused for every row.
class Inserter {
public:
    Inserter(sqlite3* db, const QString& table, const QStringList& columns)
    {
        // One "?" per column, giving for example "INSERT INTO T (A, B) VALUES (?, ?)"; a failed
        // prepare throws with SQLite's message.
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << "?";
        const QByteArray sql =
            QString("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(", "), marks.join(", ")).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st_, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Inserter() { sqlite3_finalize(st_); }

    void row(const QVariantList& values)
    {
        // Holds the UTF-8 bytes until the step, because SQLITE_STATIC makes SQLite use the buffers
        // without copying them.
        QList<QByteArray> keep;
        for (int i = 0; i < values.size(); ++i) {
            const QVariant& v = values[i];
            // Doubles and ints bind as numbers, and every other value binds as its text, so
            // integer codes must be passed as int to be stored as numbers.
            if (v.typeId() == QMetaType::Double)
                sqlite3_bind_double(st_, i + 1, v.toDouble());
            else if (v.typeId() == QMetaType::Int)
                sqlite3_bind_int(st_, i + 1, v.toInt());
            else {
                keep << v.toString().toUtf8();
                sqlite3_bind_text(st_, i + 1, keep.last().constData(), int(keep.last().size()), SQLITE_STATIC);
            }
        }
        // Any result other than SQLITE_DONE throws, leaving the enclosing transaction uncommitted.
        if (sqlite3_step(st_) != SQLITE_DONE)
            throw std::runtime_error("insert failed");
        // Resets the statement so the next row can bind and step again.
        sqlite3_reset(st_);
    }

private:
    sqlite3_stmt* st_ = nullptr;
};

class Generator {
public:
    explicit Generator(const ShopSize& size) : size_(size) {}

    void write(db::Database& database)
    {
        // Tables are created before the transaction opens, and the rows of all five fillers commit
        // together.
        for (const db::TableDef& def : TableSet())
            database.CreateTable(def);
        db::Transaction tx(database);
        sqlite3* h = database.Handle();
        customers(h);
        visits(h);
        sales(h);
        packages(h);
        masters(h);
        tx.Commit();
        // The statistics a shop's file has once the program has closed on it.
        database.Exec("PRAGMA analysis_limit=400");
        database.Exec("ANALYZE");
    }

private:
    // Uniform in 0..n − 1; n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    const QString& pick(const QStringList& list) { return list[pick(int(list.size()))]; }
    QDate day() { return FirstDay.addDays(pick(Days)); }
    // For example "010-4821-0093": the middle part is 1000 to 9999 and the last part is
    // zero-padded to four digits.
    QString phone() { return QString("010-%1-%2").arg(1000 + pick(9000)).arg(pick(10000), 4, 10, QChar('0')); }
    static QString date(const QDate& d) { return d.toString("yyyy-MM-dd"); }
    static QString month(const QDate& d) { return d.toString("yyyy-MM"); }
    static QString weekday(const QDate& d) { return QString::fromUtf16(Weekdays[d.dayOfWeek() % 7]); }
    // Hours 10 to 19 and zero-padded minutes, for example "10:05".
    QString time() { return QString("%1:%2").arg(10 + pick(10), 2, 10, QChar('0')).arg(pick(60), 2, 10, QChar('0')); }
    // Draws only numbers of generated customers, so every visit, sale and package points at a
    // Gomast row.
    QString customer() { return LargeShop::CustomerNumber(pick(size_.customers)); }

    void customers(sqlite3* h)
    {
        Inserter ins(h, "Gomast",
                     {"Gono", "Name", "Sex", "BirthDay", "bEm", "Handphone", "Tel1", "Juso11", "Incount", "Outpay",
                      "MiPay", "BonusJanPay", "FirstDate", "LastDate", "Dmyn", "Dmto", "Email"});
        for (int i = 0; i < size_.customers; ++i) {
            const QDate first = day();
            // The last visit is never before the first visit.
            const QDate last = first.addDays(pick(int(first.daysTo(FirstDay.addDays(Days))) + 1));
            // Days stop at 28, so every month gives a valid date.
            const QDate birth(1950 + pick(55), 1 + pick(12), 1 + pick(28));
            ins.row({LargeShop::CustomerNumber(i), pick(Family) + pick(Given), pick(10) ? "여" : "남", date(birth),
                     pick(5) ? "양" : "음", phone(), QString("02-%1-%2").arg(200 + pick(800)).arg(pick(10000), 4, 10, QChar('0')),
                     pick(Towns) + QString(" %1-%2").arg(1 + pick(300)).arg(1 + pick(40)), double(1 + pick(40)),
                     double(10000 * pick(500)), double(pick(8) ? 0 : 10000 * pick(10)), double(100 * pick(500)),
                     date(first), date(last), "발송함",
                     "자택", QString("user%1@example.com").arg(i)});
        }
    }

    void visits(sqlite3* h)
    {
        Inserter ins(h, "Clinic",
                     {"Gono", "GDate", "GTime", "GWeek", "GMonth", "Gjong", "Code", "ClinicName", "OutPay", "InPay",
                      "MiPay", "BonusPoint", "PayGubun", "Damdang", "DamdangPay"});
        for (int i = 0; i < size_.visitLines; ++i) {
            const QDate d = day();
            const int kind = pick(size_.treatments);
            // The amount 10000 × (3 + kind % 10) is the Pay given to Clinicstyle code kind + 1 in
            // masters.
            const double pay = 10000.0 * (3 + kind % 10);
            const QString& means = pick(Pays);
            // An owed visit puts the whole amount in MiPay and nothing in InPay.
            const bool owing = means == "미수";
            ins.row({customer(), date(d), time(), weekday(d), month(d), pick(6) ? "후불" : "정액", QString::number(kind + 1),
                     Treatments[kind % Treatments.size()], pay, owing ? 0.0 : pay, owing ? pay : 0.0, pay * 0.05, means,
                     pick(Staff), pay * 0.1});
        }
    }

    void sales(sqlite3* h)
    {
        Inserter ins(h, "Sales",
                     {"Gono", "GDate", "GMonth", "Code", "Gjong", "Barcode", "SangpumName", "OutPay", "InPay", "MiPay",
                      "BonusPoint", "Paygubun", "Damdang", "Damdangpay"});
        for (int i = 0; i < size_.salesLines; ++i) {
            const QDate d = day();
            const int product = pick(size_.products);
            // The price and the "880" barcode padded to ten digits match the Sangpum row written
            // with the same code in masters.
            const double pay = 5000.0 * (1 + product % 20);
            ins.row({customer(), date(d), month(d), product + 1, "판매", QString("880%1").arg(product, 10, 10, QChar('0')),
                     QString("화장품 %1호").arg(product + 1), pay, pay, 0.0, pay * 0.03, pick(2) ? "현금" : "카드",
                     pick(Staff), pay * 0.05});
        }
    }

    void packages(sqlite3* h)
    {
        Inserter ins(h, "Registry",
                     {"Gono", "GDate", "GTime", "GWeek", "GMonth", "Code", "ClinicName", "OutCnt", "JanCnt", "Damdang",
                      "OutPay", "InPay", "MiPay", "PayGubun"});
        for (int i = 0; i < size_.packages; ++i) {
            const QDate d = day();
            const int kind = pick(size_.treatments);
            // A package of 5 to 20 sessions, with 0 up to count sessions left.
            const int count = 5 + pick(16);
            ins.row({customer(), date(d), time(), weekday(d), month(d), kind + 1, Treatments[kind % Treatments.size()],
                     count, pick(count + 1), pick(Staff), 30000.0 * count, 30000.0 * count, 0.0,
                     pick(2) ? "현금" : "신용카드"});
        }
    }

    void masters(sqlite3* h)
    {
        Inserter kinds(h, "Clinicstyle", {"code", "Name", "Pay", "Su", "SetPay", "Damdang"});
        for (int i = 0; i < size_.treatments; ++i)
            kinds.row({i + 1, QString("%1 %2").arg(Treatments[i % Treatments.size()]).arg(i / Treatments.size() + 1),
                       10000.0 * (3 + i % 10), 10, 250000.0, 10.0});
        Inserter products(h, "Sangpum", {"Code", "BarCode", "Name", "OutPay", "LastInPay", "Jaego"});
        for (int i = 0; i < size_.products; ++i)
            products.row({i + 1, QString("880%1").arg(i, 10, 10, QChar('0')), QString("화장품 %1호").arg(i + 1),
                          5000.0 * (1 + i % 20), 2500.0 * (1 + i % 20), double(pick(100))});
        Inserter staff(h, "Damdang", {"code", "Name", "InDate"});
        for (int i = 0; i < Staff.size(); ++i)
            staff.row({i + 1, Staff[i], "2016-01-01"});
    }

    ShopSize size_;
    std::mt19937 rng_{Seed};
};

QString cacheFolder(const ShopSize& s)
{
    QString root = qEnvironmentVariable("VELONA_BENCH_CACHE");
    if (root.isEmpty())
        root = QDir::temp().filePath("velona-bench");
    // The name holds only the customer, visit, sales and package counts, so sizes that differ in
    // treatments or products share one cache.
    return QDir(root).filePath(QString("shop-v2-%1-%2-%3-%4").arg(s.customers).arg(s.visitLines).arg(s.salesLines).arg(s.packages));
}

} // namespace

QString LargeShop::CustomerNumber(int i)
{
    // Six zero-padded digits counted from one; i = 0 gives "000001".
    return QString("%1").arg(i + 1, 6, 10, QChar('0'));
}

// A smoke run shrinks every size by Scaled(100) before the cache name is chosen.
LargeShop::LargeShop(const ShopSize& size) : size_(SmokeRun() ? size.Scaled(100) : size)
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary data folder");
    const QString cache = cacheFolder(size_);
    const QString cached = QDir(cache).filePath(db::Database::FileName());
    if (!QFile::exists(cached)) {
        // Built beside the cache and renamed in, so an interrupted run leaves no half shop behind.
        const QString building = cache + ".building";
        // Clears anything an interrupted build left behind.
        QDir(building).removeRecursively();
        QDir().mkpath(building);
        {
            // The scope closes the database before its folder is renamed.
            db::Database database;
            database.Open(building);
            Generator(size_).write(database);
        }
        QDir().mkpath(QFileInfo(cache).path());
        // Removes any cache folder left without the file, so the rename has a free name.
        QDir(cache).removeRecursively();
        if (!QDir().rename(building, cache))
            throw std::runtime_error("cannot keep the generated shop");
    }
    // Each object writes into its own copy, so benchmark runs never change the cached shop.
    if (!QFile::copy(cached, QDir(dir_.path()).filePath(db::Database::FileName())))
        throw std::runtime_error("cannot copy the large shop");
}
