#pragma once
#include <QString>

#include <functional>

// Set-up of the data store at start, before the data module opens any table.

// True for each of these tables when this run created it.
extern bool SetupCreated;
extern bool GomastCreated;
extern bool SalesCreated;
extern bool SalesTemp2Created;

// Runs the start-up check (engine, alias "Beauty", data folder), renames the cash book's old key,
// creates every missing table with its indexes, adds the indexes of a table that lost them and gives a
// new settings table its row. False when the program must end: the reason has been shown.
// `engineReady` stands for the engine's own check; `claimDataFolder` runs on the data folder once the
// check has passed, before any table is touched, and ends the start when it gives false.
bool CreateTables(const std::function<bool()>& engineReady = {},
                  const std::function<bool(const QString& dataFolder)>& claimDataFolder = {});

// Brings tables of older versions up to the current layout by the schema version in "Velona.ini",
// then records the current version. Never fails visibly.
void UpgradeTables();
