#pragma once
#include "platform/db/Schema.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// The shop's 29 tables, in the order in which a new data folder creates them. Table creation,
// the index checks at start and the data module's field lists all read these declarations.
const QList<db::TableDef>& TableSet();

// The program's own table that the shop's file holds beside the set, made when first used: which
// package each package-use line of ClinicTemp2 was taken from.
const db::TableDef& PackageLinkTableDef();

// Every table the shop's file holds: the set, then the program's own.
const QList<db::TableDef>& ShopFileTables();

// The declaration of a table by its file name or its own: "Gomast.DB", "gomast.db" or "Gomast".
// Null for a name outside the set.
const db::TableDef* FindTableDef(const QString& name);

// A field of the table, matched without regard to case ("code" finds `Code`). Null when missing.
const db::FieldDef* FindFieldDef(const db::TableDef& table, const QString& name);

// The one row that a newly created Setup.DB receives, field by field in creation order
// (the AutoInc `No` is left to the engine). The backup folder is the one beside the program.
QList<QPair<QString, QVariant>> SetupDefaultRow(const QDate& today);
