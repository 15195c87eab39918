#pragma once
#include "data/TableSet.h"
#include "platform/ProgramFolder.h"
#include "platform/db/Database.h"
#include "support/TempProgramFolder.h"

#include <QDir>

// A temp program folder (the program's folder while the fixture lives) with "Data/Beauty.sqlite"
// holding every table of the set, all empty: each test adds the rows it needs.
class TestDataFolder {
public:
    TestDataFolder()
    {
        QDir(program_.path()).mkpath("Data");
        db::Database database;
        database.Open(dataPath());
        for (const db::TableDef& def : TableSet())
            database.CreateTable(def);
    }

    QString programPath() const { return program_.path(); }
    QString dataPath() const { return program_.file("Data"); }

private:
    TempProgramFolder program_;
};
