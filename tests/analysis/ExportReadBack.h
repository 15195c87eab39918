#pragma once
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

// A file read back by Debian's Python (which has xlrd), its answer in JSON.
inline QJsonDocument readBack(const QString& script, const QString& file)
{
    QProcess p;
    p.start("/usr/bin/python3", {"-c", script, file});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput());
}

// Every sheet's rows, empty cells as null, and each cell's number format.
inline const char* const XlsReader = R"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
rows, formats = [], []
for sheet in book.sheets():
    for r in range(sheet.nrows):
        rows.append([sheet.cell_value(r, c) if sheet.cell_type(r, c) != xlrd.XL_CELL_EMPTY else None
                     for c in range(sheet.ncols)])
        formats.append([book.format_map[book.xf_list[sheet.cell_xf_index(r, c)].format_key].format_str
                        for c in range(sheet.ncols)])
print(json.dumps({'sheets': [s.nrows for s in book.sheets()], 'rows': rows, 'formats': formats}))
)";

inline QList<QStringList> texts(const QJsonArray& rows)
{
    QList<QStringList> out;
    for (const QJsonValue& row : rows) {
        out << QStringList();
        for (const QJsonValue& cell : row.toArray())
            out.last() << cell.toString();
    }
    return out;
}

// The files as LibreOffice Calc opens them with the import filter ("HTML (StarCalc)", or the text
// filter with its options): every cell as Calc shows it. One headless run, with a profile of its own.
inline QList<QList<QStringList>> readByCalc(const QStringList& files, const QString& importFilter)
{
    const QTemporaryDir dir;
    QProcess calc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", dir.path());
    calc.setProcessEnvironment(env);
    calc.start("soffice", QStringList{"-env:UserInstallation=" + QUrl::fromLocalFile(dir.path() + "/profile").toString(),
                                      "--headless", "--infilter=" + importFilter, "--convert-to",
                                      "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true", "--outdir", dir.path()} +
                              files);
    EXPECT_TRUE(calc.waitForFinished(50000)) << "soffice took too long";
    static const char* const reader = R"(
import csv, json, sys
print(json.dumps(list(csv.reader(open(sys.argv[1], encoding='utf-8', newline='')))))
)";
    QList<QList<QStringList>> read;
    for (const QString& file : files) {
        const QString csv = QDir(dir.path()).filePath(QFileInfo(file).completeBaseName() + ".csv");
        EXPECT_TRUE(QFileInfo::exists(csv)) << calc.readAllStandardError().toStdString();
        read << texts(readBack(reader, csv).array());
    }
    return read;
}
