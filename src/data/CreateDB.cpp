#include "data/CreateDB.h"

#include "common/DataAlias.h"
#include "data/ParadoxChange.h"
#include "data/TableSet.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemClock.h"
#include "platform/db/Database.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/Table.h"

#include <QDir>
#include <QRegularExpression>

bool SetupCreated = false;
bool GomastCreated = false;
bool SalesCreated = false;
bool SalesTemp2Created = false;

namespace {

constexpr int CurrentVersion = 52;

// The data folder, taken once by CreateTables and used by both routines.
QString DataFolder;

int SchemaVersion(int def) { return IniFile(PcSettingsFile()).ReadInteger("VerInfo", "Ver", def); }

// Data folders of older versions key the cash book on `No`. Its indexes are dropped so that they are
// built again on `Num`. Any failure (no cash book yet, no field `No`) ends the step silently.
void RenameCashBookKey()
{
    try {
        TParadoxChange change;
        change.DatabaseName = "Beauty";
        change.TableName = "Account";
        change.ChangeFieldName("No", "Num");
        db::Database database;
        database.Open(DataFolder);
        database.DropIndexes("Account");
    } catch (...) {
    }
}

bool* CreatedFlag(const QString& table)
{
    static const QList<QPair<QString, bool*>> flags{
        {"Setup", &SetupCreated}, {"Gomast", &GomastCreated}, {"Sales", &SalesCreated}, {"SalesTemp2", &SalesTemp2Created}};
    for (const auto& [name, flag] : flags)
        if (name.compare(table, Qt::CaseInsensitive) == 0)
            return flag;
    return nullptr;
}

void AppendSetupRow(db::Database& database)
{
    db::Table setup(database, "Setup");
    setup.Open();
    setup.Append();
    for (const auto& [field, value] : SetupDefaultRow(Clock().Now().date()))
        setup.FieldByName(field).SetValue(value);
    setup.Post();
    setup.Close();
}

void CreateMissingTables()
{
    db::Database database;
    database.Open(DataFolder);
    for (const db::TableDef& def : TableSet()) {
        if (!database.TableExists(def.name)) {
            database.CreateTable(def);
            if (bool* flag = CreatedFlag(def.name))
                *flag = true;
        } else if (!database.IndexesExist(def)) {
            database.CreateIndexes(def);
        }
    }
    if (SetupCreated)
        AppendSetupRow(database);
}

// One statement of the file tables' dialect; a statement that the adapter splits in several runs
// whole or not at all, as one statement does.
void RunStatement(db::Database& database, const QString& statement)
{
    db::Transaction tx(database);
    for (const QString& sql : db::ToSqliteStatements(statement))
        database.Exec(sql);
    tx.Commit();
}

// The table named by its file in the data folder, as a quoted name of the statement dialect.
QString QuotedTableFile(const QString& file)
{
    const QString path = QDir::toNativeSeparators(QDir(DataFolder).filePath(file));
    return '"' + QString(path).replace('"', "\"\"") + '"';
}

// True when the table lacks every column the clause adds. A statement that adds a column already there
// fails whole, so running it would change nothing: it is not run, and a start writes nothing.
bool Adds(db::Database& database, const QString& file, const QString& clause)
{
    const QString table = file.section('.', 0, 0);
    if (!database.TableExists(table))
        return false;
    static const QRegularExpression added("\\bADD\\s+(\\w+)", QRegularExpression::CaseInsensitiveOption);
    const QList<db::ColumnInfo> columns = database.Columns(table);
    for (auto m = added.globalMatch(clause); m.hasNext();) {
        const QString name = m.next().captured(1);
        for (const db::ColumnInfo& c : columns)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                return false;
    }
    return true;
}

}

bool CreateTables(const std::function<bool()>& engineReady,
                  const std::function<bool(const QString& dataFolder)>& claimDataFolder)
{
    if (!CheckDataStore(DataFolder, engineReady ? engineReady : IsBdeReady))
        return false;
    if (claimDataFolder && !claimDataFolder(DataFolder))
        return false;
    if (SchemaVersion(51) <= 51)
        RenameCashBookKey();
    SetupCreated = GomastCreated = SalesCreated = SalesTemp2Created = false;
    try {
        CreateMissingTables();
    } catch (const std::exception& e) {
        Dialogs::ShowError(e);
        return false;
    }
    return true;
}

void UpgradeTables()
{
    struct Step {
        int atMost;
        const bool* created;
        const char* file;
        const char* clause;
    };
    static const Step steps[] = {
        {2, &SetupCreated, "Setup.DB", "ADD Title VarChar(64)"},
        {3, &SalesCreated, "Sales.DB", "ADD Gjong VarChar(10),\nAdd Damdang VarChar(20), ADD DamdangPay Float"},
        {3, &SalesTemp2Created, "SalesTemp.DB", "ADD Gjong VarChar(10)"},
        {4, &GomastCreated, "gomast.DB", "ADD imgpath VarChar(255)"},
        {5, &SalesTemp2Created, "SalesTemp.DB", "ADD DAMDANG VarChar(10)"},
    };
    const int version = SchemaVersion(4);
    try {
        db::Database database;
        database.Open(DataFolder);
        for (const Step& step : steps) {
            if (version > step.atMost || *step.created || !Adds(database, step.file, step.clause))
                continue;
            try {
                RunStatement(database, "Alter Table " + QuotedTableFile(step.file) + " " + step.clause);
            } catch (const std::exception&) {
            }
        }
    } catch (const std::exception&) {
    }
    try {
        IniFile(PcSettingsFile()).WriteInteger("VerInfo", "Ver", CurrentVersion);
    } catch (const IniWriteError&) {
    }
}
