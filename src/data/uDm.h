#pragma once
#include "common/DataSource.h"
#include "data/MemTable.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The data folder and the customer-photo folder, set when the data module is created.
extern QString DataPath;
extern QString ImagesPath;

// The photo folder that belongs to a data folder: a data folder named "Data" (in any case) gives the
// folder "Images" beside it, with a trailing separator; any other folder is given back unchanged.
QString ImagesPathOf(const QString& dataPath);

// The highest `code` of a table plus one (1 for an empty table), read on the shared work query.
int NextCode(const QString& table);

// The program's one connection with every table, shared query and data source that forms bind to.
// Tables, queries and data sources belong to the module and live as long as it does.
class TDm : public QObject {
    Q_OBJECT
public:
    // Opens the database of the data folder and every table; an engine error goes to the caller.
    explicit TDm(const QString& dataFolder, QObject* parent = nullptr);
    ~TDm() override;

    // Every table component in the module's order. OpenAllTables first reopens the connection when it
    // was closed (the restore: CloseAllTables, close the queries and Database, replace the file).
    void OpenAllTables();
    // Never fails; gives the tables whose listeners failed on the close (written to the log too).
    QStringList CloseAllTables() noexcept;
    // After a rule wrote by statements: every table it wrote reads its rows again now, masters before
    // their details, as a post through the table would have shown them at once.
    void Reread() noexcept;

    // Gives every Float and Integer field of an opened query the format ",0.;-,0.".
    static void QrAnalyzeAfterOpen(db::DataSet& query);
    // Keeps QrYeyakTemp2 (the chosen customer's packages) in step with QrYeyakTemp1.
    void DsYeyakTemp1DataChange();

    db::Database Database;

    db::Table* DbUser;
    db::Table* DbSetup;
    db::Table* DbCompany;
    db::Table* DbSangpum;
    db::Table* DbClinicstyle;
    db::Table* DbDamdang;
    db::Table* DbInoutChk;
    db::Table* DbBasic;
    db::Table* DbAccount;
    db::Table* DbGaejung;
    db::Table* DbSangpumIntmp;
    db::Table* DbSangpumIn;
    db::Table* DbGomast;
    db::Table* DbClinic;
    db::Table* DbRegistry;
    db::Table* DbSales;
    db::Table* DbUsedRegistry;
    db::Table* DbClinicTemp;
    db::Table* DbSalesTemp;
    db::Table* DbYeyak;
    db::Table* DbDamdangTmp;
    db::Table* DbTemp;
    db::Table* DbSangpumOut;
    db::Table* DbSangpumOutTmp;
    db::Table* DbTemp1;
    db::Table* DbUserList;
    db::Table* DbBarcode;

    db::Query* QrAnalyze;
    db::Query* QrTotal;
    db::Query* QrYeyak;
    db::Query* QrYeyakChk;
    db::Query* QrSms;
    db::Query* QrYeyakTemp1;
    db::Query* QrYeyakTemp2;
    db::Query* DmQuery;

    // Fields code (Integer), clinicname (String 20), jancnt (Integer); open for the whole run.
    TMemTable* MemTable;

    TDataSource* DsUser;
    TDataSource* DsSetup;
    TDataSource* DsCompany;
    TDataSource* DsSangpum;
    TDataSource* DsClinicstyle;
    TDataSource* DsDamdang;
    TDataSource* DsInoutChk;
    TDataSource* DsBasic;
    TDataSource* DsAccount;
    TDataSource* DsGaejung;
    TDataSource* DsSangpumIntmp;
    TDataSource* DsSangpumIn;
    TDataSource* DsGomast;
    TDataSource* DsClinic;
    TDataSource* DsRegistry;
    TDataSource* DsSales;
    TDataSource* DsUsedRegistry;
    TDataSource* DsClinicTemp;
    TDataSource* DsSalesTemp;
    TDataSource* DsYeyak;
    TDataSource* DsDamdangTmp;
    TDataSource* DsTemp;
    TDataSource* DsSangpumOut;
    TDataSource* DsSangpumOutTmp;
    TDataSource* DsTemp1;
    TDataSource* DsUserList;
    TDataSource* DsBarcode;

    TDataSource* DsAnalyze;
    TDataSource* DsTotal;
    TDataSource* DsYeyak1;
    TDataSource* DsYeyak2;
    TDataSource* DsSMS;
    TDataSource* DsYeyakTemp1;
    TDataSource* DsYeyakTemp2;

private:
    // Owns the components and frees them newest first, while the connection they use is still there
    // (also when the creation fails half-way).
    class Components {
    public:
        template <class T, class... Args>
        T* make(Args&&... args)
        {
            auto* p = new T(std::forward<Args>(args)...);
            items_.emplace_back(p);
            return p;
        }
        ~Components()
        {
            while (!items_.empty())
                items_.pop_back();
        }

    private:
        std::vector<std::unique_ptr<QObject>> items_;
    };

    Components components_;
    QList<db::Table*> tables_;
};

// Created and destroyed by the start-up; null before and after.
extern TDm* Dm;
