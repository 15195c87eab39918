#pragma once
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

// An Excel 97-2003 workbook (BIFF8 in an OLE compound file) written row by row: texts as Unicode
// text cells, numbers as number cells shown "#,##0", empty values as no cell. A sheet holds 65,536
// rows; the rows go on in further sheets, each starting with the title row again.
class XlsWriter {
public:
    // `rows` counts every row that will follow the titles, so that the sheets are known from the start.
    // Throws std::runtime_error (a Korean text) when the file cannot be made.
    XlsWriter(const QString& file, const QStringList& titles, const QList<int>& widths, int rows);
    ~XlsWriter();
    XlsWriter(const XlsWriter&) = delete;
    XlsWriter& operator=(const XlsWriter&) = delete;

    // A value that is a number (int, double) becomes a number cell; anything else its text.
    void AddRow(const QVariantList& cells);
    // Completes the file; without it the file is removed.
    void Finish();

    static constexpr int SheetRows = 65536;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};
