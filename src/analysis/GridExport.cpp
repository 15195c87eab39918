/*
 * Writes a GridContent into a file in one of five formats. ExportGrid sends the workbook to
 * XlsWriter and every other format to exportText. exportText opens a TextFile over a QSaveFile,
 * picks a Format subclass and drives it in this order: begin, the title row, each data row, the
 * footer row if there is one, end, and then commit. The four text formats share TextFile for code
 * page 949 encoding and write checks. Each one only turns a list of cell texts into one row of its
 * own syntax. Any failed open, write or commit throws std::runtime_error.
 */
#include "analysis/GridExport.h"

#include "analysis/GridContent.h"
#include "analysis/XlsWriter.h"
#include "platform/Cp949.h"

#include <QSaveFile>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

[[noreturn]] void failed(const QString& file)
{
    // Every failure of the text formats ends here; the message carries the file name after a
    // carriage return.
    throw std::runtime_error(("파일을 저장하지 못했습니다.\r" + file).toStdString());
}

// A file of text in code page 949, written whole or not at all.
class TextFile {
public:
    explicit TextFile(const QString& file) : file_(file)
    {
        // QSaveFile writes into a temporary file; the target file changes only when commit()
        // succeeds.
        if (!file_.open(QIODevice::WriteOnly))
            failed(file);
    }
    void write(const QString& text) { bytes(cp949::encode(text)); }
    void bytes(const QByteArray& b)
    {
        // A short write counts as a failure, so a full disk stops the export at once rather than
        // going on.
        if (file_.write(b) != b.size())
            failed(file_.fileName());
    }
    void commit()
    {
        // This must run after Format::end(), or the closing markup of HTML and rich text would be
        // missing from the committed file.
        if (!file_.commit())
            failed(file_.fileName());
    }

private:
    QSaveFile file_;
};

// One format's way of writing rows of cell texts.
class Format {
public:
    virtual ~Format() = default;
    // begin and end do nothing by default; the tab and comma formats keep them that way.
    virtual void begin(const GridContent&) {}
    virtual void row(const QStringList& cells, const GridContent& content, bool title) = 0;
    virtual void end() {}
};

bool holdsAny(const QString& cell, QStringView chars)
{
    // True when any character of the cell is among `chars`; an empty cell holds none.
    return std::any_of(cell.begin(), cell.end(), [chars](QChar ch) { return chars.contains(ch); });
}

QString quoted(QString cell)
{
    // Doubles each quote inside and wraps the whole cell in quotes: a"b becomes "a""b".
    return '"' + cell.replace('"', "\"\"") + '"';
}

// Tab-separated text as spreadsheets read it: a cell with a quote, a tab or a line break is quoted.
class TextFormat : public Format {
public:
    explicit TextFormat(TextFile& out) : out_(out) {}
    void row(const QStringList& cells, const GridContent&, bool) override
    {
        QStringList line;
        for (const QString& c : cells)
            line << (holdsAny(c, u"\"\t\r\n") ? quoted(c) : c);
        out_.write(line.join('\t') + "\r\n");
    }

private:
    TextFile& out_;
};

// A cell with a separator, a quote, a line break or blanks at either end is quoted, so that it reads
// back as it was.
bool needsQuotes(const QString& cell)
{
    // Blanks at either end force quotes, so a cell " 12" keeps its leading blank when a reader
    // trims unquoted fields.
    if (!cell.isEmpty() && (cell.front().isSpace() || cell.back().isSpace()))
        return true;
    return holdsAny(cell, u",\"\r\n");
}

class CsvFormat : public Format {
public:
    explicit CsvFormat(TextFile& out) : out_(out) {}
    void row(const QStringList& cells, const GridContent&, bool) override
    {
        QStringList line;
        for (const QString& c : cells)
            line << (needsQuotes(c) ? quoted(c) : c);
        out_.write(line.join(',') + "\r\n");
    }

private:
    TextFile& out_;
};

QString html(QString s)
{
    // & is replaced first, so the entities added by the later replacements are not escaped again.
    return s.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;").replace('"', "&quot;");
}

class HtmlFormat : public Format {
public:
    explicit HtmlFormat(TextFile& out) : out_(out) {}
    void begin(const GridContent&) override
    {
        // The label that browsers and spreadsheets read as code page 949: under "euc-kr" a spreadsheet
        // reads only the 2,350 syllables of KS X 1001.
        out_.write("<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ks_c_5601-1987\">\r\n"
                   "</head>\r\n<body>\r\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\r\n");
    }
    void row(const QStringList& cells, const GridContent& content, bool title) override
    {
        QString line = "<tr>";
        for (int c = 0; c < cells.size(); ++c) {
            // Only the data and footer cells of numeric columns are right-aligned; the title row
            // uses th cells in every column.
            const bool right = !title && content.Numeric(c);
            line += (title ? "<th>" : right ? "<td align=\"right\">" : "<td>") + html(cells[c]) +
                    (title ? "</th>" : "</td>");
        }
        out_.write(line + "</tr>\r\n");
    }
    void end() override { out_.write("</table>\r\n</body>\r\n</html>\r\n"); }

private:
    TextFile& out_;
};

// Rich text: code page 949 bytes as \'hh escapes under a Korean font; both bytes of a Korean
// character, since a second byte can be a Latin letter.
QByteArray rtf(const QString& s)
{
    const QByteArray bytes = cp949::encode(s);
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char b = bytes[i];
        const auto escape = [&out](char c) {
            out += "\\'" + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
        };
        // A byte of 0x80 or above starts a two-byte character, so the byte after it is escaped
        // too, even when it is below 0x80. A lead byte 0xB0 followed by 0x41 becomes \'b0\'41.
        if (static_cast<unsigned char>(b) >= 0x80) {
            escape(b);
            // A lead byte at the very end of the text is escaped on its own.
            if (i + 1 < bytes.size())
                escape(bytes[++i]);
        } else if (b == '\\' || b == '{' || b == '}') {
            out += QByteArray("\\") + b;
        } else if (b == '\n') {
            out += "\\line ";
        } else if (b != '\r') {
            out += b;
        }
    }
    return out;
}

class RtfFormat : public Format {
public:
    explicit RtfFormat(TextFile& out) : out_(out) {}
    void begin(const GridContent& content) override
    {
        // The header declares code page 949 and font f0, the font every cell is set in; the font
        // name itself also goes through rtf().
        out_.bytes("{\\rtf1\\ansi\\ansicpg949\\deff0{\\fonttbl{\\f0\\fnil\\fcharset129 " + rtf("굴림") +
                   ";}}\r\n\\pard\\plain\\f0\\fs20\r\n");
        int right = 0;
        for (int c = 0; c < content.ColumnCount(); ++c) {
            // \cellx takes each cell's right edge, so the widths add up. Columns 100 and 80 pixels
            // wide give \cellx1500 and \cellx2700.
            right += content.Width(c) * 15;  // pixels to twips
            cells_ += "\\cellx" + QByteArray::number(right);
        }
    }
    void row(const QStringList& cells, const GridContent& content, bool title) override
    {
        // Every row repeats the cell boundaries that begin() built, so row() depends on begin()
        // having run first.
        QByteArray line = "\\trowd\\trgaph60" + cells_ + "\r\n";
        for (int c = 0; c < cells.size(); ++c)
            line += QByteArray("\\pard\\intbl") + (title ? "\\qc\\b " : content.Numeric(c) ? "\\qr " : " ") +
                    rtf(cells[c]) + (title ? "\\b0" : "") + "\\cell\r\n";
        out_.bytes(line + "\\row\r\n");
    }
    void end() override { out_.bytes("\\pard\r\n}\r\n"); }

private:
    TextFile& out_;
    QByteArray cells_;
};

QStringList titles(const GridContent& content)
{
    QStringList t;
    for (int c = 0; c < content.ColumnCount(); ++c)
        t << content.Title(c);
    return t;
}

QStringList footer(const GridContent& content)
{
    QStringList f;
    for (int c = 0; c < content.ColumnCount(); ++c)
        f << content.FooterText(c);
    return f;
}

void exportText(const GridContent& content, ExportFormat format, const QString& file,
                const std::function<void(int)>& progress)
{
    TextFile out(file);
    std::unique_ptr<Format> f;
    switch (format) {
    case ExportFormat::Text: f = std::make_unique<TextFormat>(out); break;
    case ExportFormat::Csv: f = std::make_unique<CsvFormat>(out); break;
    case ExportFormat::Html: f = std::make_unique<HtmlFormat>(out); break;
    // Only Rtf reaches the default branch, because ExportGrid sends Xls to exportXls.
    default: f = std::make_unique<RtfFormat>(out); break;
    }
    f->begin(content);
    // The title row is written with title=true; only the HTML and rich-text formats make use of
    // the flag.
    f->row(titles(content), content, true);
    for (int r = 0; r < content.RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < content.ColumnCount(); ++c)
            cells << content.Text(r, c);
        f->row(cells, content, false);
        // progress hears each data row's 0-based index after it is written; the footer row is not
        // reported.
        if (progress)
            progress(r);
    }
    if (content.HasFooter())
        f->row(footer(content), content, false);
    f->end();
    // If anything throws before this point, the QSaveFile is never committed.
    out.commit();
}

// A total under a column of numbers goes into the workbook as the number it shows.
QVariant footerCell(const GridContent& content, int column)
{
    const QString text = content.FooterText(column);
    bool number = false;
    // Grouping commas are removed before parsing. A footer "1,234.5" in a numeric column becomes
    // the number 1234.5; a text footer, or any footer of a text column, stays a string.
    const double value = QString(text).remove(',').toDouble(&number);
    return content.Numeric(column) && number ? QVariant(value) : QVariant(text);
}

void exportXls(const GridContent& content, const QString& file, const std::function<void(int)>& progress)
{
    QList<int> widths;
    for (int c = 0; c < content.ColumnCount(); ++c)
        widths << content.Width(c);
    // The row count includes the footer row, so the writer's sheet count and sheet dimensions
    // allow for it.
    XlsWriter xls(file, titles(content), widths, content.RowCount() + (content.HasFooter() ? 1 : 0));
    for (int r = 0; r < content.RowCount(); ++r) {
        QVariantList cells;
        for (int c = 0; c < content.ColumnCount(); ++c)
            cells << (content.Numeric(c) ? content.Value(r, c) : QVariant(content.Text(r, c)));
        xls.AddRow(cells);
        if (progress)
            progress(r);
    }
    if (content.HasFooter()) {
        QVariantList cells;
        for (int c = 0; c < content.ColumnCount(); ++c)
            cells << footerCell(content, c);
        xls.AddRow(cells);
    }
    // If anything throws before Finish, XlsWriter's destructor removes the half-written file.
    xls.Finish();
}

}

QString ExportFilter(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Text: return "Text files (*.txt)";
    case ExportFormat::Csv: return "Comma separated values (*.csv)";
    case ExportFormat::Html: return "HTML file (*.htm)";
    case ExportFormat::Rtf: return "Rich Text Format (*.rtf)";
    case ExportFormat::Xls: return "Microsoft Excel Workbook (*.xls)";
    }
    // Reached only for a value outside the five named formats.
    return {};
}

QString ExportExtension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Text: return "txt";
    case ExportFormat::Csv: return "csv";
    case ExportFormat::Html: return "htm";
    case ExportFormat::Rtf: return "rtf";
    case ExportFormat::Xls: return "xls";
    }
    return {};
}

void ExportGrid(const GridContent& content, ExportFormat format, const QString& file,
                const std::function<void(int)>& progress)
{
    // The workbook is binary and has its own writer; every other format goes through the shared
    // text path.
    if (format == ExportFormat::Xls)
        exportXls(content, file, progress);
    else
        exportText(content, format, file, progress);
}
