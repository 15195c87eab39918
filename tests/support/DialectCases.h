#pragma once
#include <QList>
#include <QString>

// Every statement the program writes in its own dialect, with the SQLite text it must become
// (several statements are joined by ";\n").
struct DialectCase {
    QString name;
    QString original;
    QString expected;
};

const QList<DialectCase>& DialectCases();
