// The glib headers that libgsf brings must come before Qt's keyword macros.
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include "analysis/XlsWriter.h"

#include <QFile>

#include <cstring>
#include <stdexcept>

namespace {

// Record types of the BIFF8 format.
enum : quint16 {
    BOF = 0x0809,
    EOF_ = 0x000A,
    CODEPAGE = 0x0042,
    WINDOW1 = 0x003D,
    FONT = 0x0031,
    XF = 0x00E0,
    STYLE = 0x0293,
    BOUNDSHEET = 0x0085,
    DIMENSIONS = 0x0200,
    WINDOW2 = 0x023E,
    COLINFO = 0x007D,
    LABEL = 0x0204,
    NUMBER = 0x0203,
};

// These indices count the XF records written by globals(). The 15 style records take 0 to 14, so
// the default cell format is 15 and the number format is 16.
constexpr quint16 TextXf = 15;    // the default cell format
constexpr quint16 NumberXf = 16;  // built-in number format 3, "#,##0"
constexpr int MaxColumns = 256;
constexpr int MaxLabel = 255;     // characters a text cell holds
constexpr int MinStream = 4096;   // Excel reads no smaller workbook stream

class Bytes {
public:
    Bytes& u8(quint8 v) { data_.append(char(v)); return *this; }
    // Values are written low byte first: u16(0x0809) appends 09 and then 08.
    Bytes& u16(quint16 v) { return u8(v & 0xFF).u8(v >> 8); }
    Bytes& u32(quint32 v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& f64(double v)
    {
        char b[8];
        std::memcpy(b, &v, 8);  // little-endian machines only, as every target of the program
        data_.append(b, 8);
        return *this;
    }
    // A text in UTF-16, with its length in `lengthBytes` bytes and the high-byte flag.
    Bytes& text(const QString& s, int lengthBytes)
    {
        // The length counts UTF-16 units and is cut to the field's size. The flag byte 1 marks
        // two-byte characters.
        lengthBytes == 1 ? u8(quint8(s.size())) : u16(quint16(s.size()));
        u8(1);
        for (QChar c : s)
            u16(c.unicode());
        return *this;
    }
    const QByteArray& data() const { return data_; }

private:
    QByteArray data_;
};

QString cutLabel(const QString& s)
{
    // Never half a surrogate pair.
    int n = std::min<int>(int(s.size()), MaxLabel);
    // If the cut falls just after a high surrogate, that surrogate goes too: a 300-unit text whose
    // 255th unit is a high surrogate keeps 254 units.
    if (n < s.size() && n > 0 && s[n - 1].isHighSurrogate())
        --n;
    return s.left(n);
}

}

struct XlsWriter::Impl {
    QString file;
    QStringList titles;
    QList<int> widths;
    int sheets = 1;
    GsfOutput* sink = nullptr;
    GsfOutfile* ole = nullptr;
    GsfOutput* stream = nullptr;
    QByteArray buffer;
    qint64 written = 0;               // bytes of the stream so far, buffer included
    QList<qint64> sheetOffsetAt;      // where each sheet's offset stands in the globals
    QList<qint64> sheetStart;
    int row = 0;                      // next row of the current sheet
    bool finished = false;

    qint64 position() const { return written; }

    void record(quint16 type, const Bytes& body)
    {
        Bytes r;
        // Each record is a header of type and body length, both 16 bits, followed by the body.
        r.u16(type).u16(quint16(body.data().size()));
        buffer += r.data();
        buffer += body.data();
        written += r.data().size() + body.data().size();
        // Records gather in the buffer and go to the stream once it holds 64 KiB or more.
        if (buffer.size() >= (1 << 16))
            flush();
    }

    void flush()
    {
        // A failed write throws before the buffer is cleared, and the exception leaves the writer
        // unfinished.
        if (!buffer.isEmpty() && !gsf_output_write(stream, size_t(buffer.size()), reinterpret_cast<const guint8*>(buffer.constData())))
            fail();
        buffer.clear();
    }

    [[noreturn]] void fail()
    {
        throw std::runtime_error(("엑셀 파일을 저장하지 못했습니다.\r" + file).toStdString());
    }

    void bof(quint16 kind)
    {
        // The kind tells which substream begins: globals() passes one value and startSheet() the
        // other.
        record(BOF, Bytes().u16(0x0600).u16(kind).u16(0x0DBB).u16(0x07CC).u32(0).u32(6));
    }

    void globals()
    {
        bof(0x0005);
        record(CODEPAGE, Bytes().u16(1200));
        record(WINDOW1, Bytes().u16(0).u16(0).u16(0x3A5C).u16(0x23BE).u16(0x0038).u16(0).u16(0).u16(1).u16(0x0258));
        // Excel expects four fonts before the first it skips.
        for (int i = 0; i < 4; ++i)
            record(FONT, Bytes().u16(200).u16(0).u16(0x7FFF).u16(400).u16(0).u8(0).u8(0).u8(0x81).u8(0)
                             .text(QStringLiteral("굴림"), 1));
        // Fifteen style formats, the default cell format, then the number cells' format.
        for (int i = 0; i < 15; ++i)
            record(XF, xf(0, i == 0 ? 0x00 : 0xF4, false));
        record(XF, xf(0, 0x00, true));
        record(XF, xf(3, 0x04, true));
        record(STYLE, Bytes().u16(0x8000).u8(0).u8(0xFF));
        for (int s = 0; s < sheets; ++s) {
            // A sheet's offset in the stream is not known yet. BOUNDSHEET gets 0, and the place of
            // that field, 4 bytes into the record past its header, is kept for Finish to fill in.
            sheetOffsetAt << position() + 4;
            record(BOUNDSHEET, Bytes().u32(0).u8(0).u8(0).text("Sheet" + QString::number(s + 1), 1));
        }
        record(EOF_, Bytes());
    }

    static Bytes xf(quint16 format, quint8 used, bool cell)
    {
        Bytes b;
        b.u16(0).u16(format).u16(cell ? 0x0001 : 0xFFF5).u8(0x20).u8(0).u8(0).u8(used);
        b.u32(0).u32(0).u16(0x20C0);
        return b;
    }

    void startSheet(int index)
    {
        sheetStart << position();
        bof(0x0010);
        // The sheet's row count for DIMENSIONS is the title row plus the rows still to come,
        // capped at SheetRows.
        const int total = std::min(SheetRows, remaining + 1);
        record(DIMENSIONS, Bytes().u32(0).u32(quint32(total)).u16(0).u16(quint16(titles.size())).u16(0));
        const quint16 shown = index == 0 ? 0x06B6 : 0x00B6;
        record(WINDOW2, Bytes().u16(shown).u16(0).u16(0).u16(0x40).u16(0).u16(0).u16(0).u16(0).u16(0));
        for (int c = 0; c < widths.size(); ++c)
            record(COLINFO, Bytes().u16(quint16(c)).u16(quint16(c)).u16(quint16(std::min(255 * 256, widths[c] * 256 / 7)))
                                .u16(TextXf).u16(0).u16(0));
        row = 0;
        // The row number restarts and the titles become row 0 of every sheet.
        cells(titles);
    }

    void endSheet() { record(EOF_, Bytes()); }

    int remaining = 0;  // rows still to come after the titles, for the dimensions of each sheet

    void cells(const QVariantList& values)
    {
        for (int c = 0; c < values.size() && c < titles.size(); ++c) {
            const QVariant& v = values[c];
            // Null, invalid and empty-text values write no record, so the cell stays blank. Values
            // past the last title's column are dropped.
            if (v.isNull() || !v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
                continue;
            const quint16 r = quint16(row);
            const int type = v.typeId();
            // Integer and floating-point values become NUMBER records with the number format;
            // anything else becomes a text LABEL of at most 255 characters.
            if (type == QMetaType::Double || type == QMetaType::LongLong || type == QMetaType::Int ||
                type == QMetaType::ULongLong || type == QMetaType::UInt)
                record(NUMBER, Bytes().u16(r).u16(quint16(c)).u16(NumberXf).f64(v.toDouble()));
            else
                record(LABEL, Bytes().u16(r).u16(quint16(c)).u16(TextXf).text(cutLabel(v.toString()), 2));
        }
        // The row advances even when every cell was blank, so the rows stay aligned with the grid.
        ++row;
    }
    void cells(const QStringList& texts)
    {
        QVariantList values;
        for (const QString& t : texts)
            values << t;
        cells(values);
    }
};

XlsWriter::XlsWriter(const QString& file, const QStringList& titles, const QList<int>& widths, int rows)
    : d_(std::make_unique<Impl>())
{
    // Too many columns fails before any file is opened.
    if (titles.size() > MaxColumns)
        throw std::runtime_error("엑셀 파일에는 256개까지의 열만 저장할 수 있습니다.");
    gsf_init();
    d_->file = file;
    d_->titles = titles;
    d_->widths = widths;
    d_->remaining = rows;
    // Each sheet holds SheetRows rows, one of them the titles, and the result rounds up to at
    // least 1. If SheetRows were 10, 19 rows would give (19 + 8) / 9 = 3 sheets of 9, 9 and 1
    // rows.
    d_->sheets = std::max(1, (rows + SheetRows - 2) / (SheetRows - 1));
    GError* error = nullptr;
    d_->sink = gsf_output_stdio_new(QFile::encodeName(file).constData(), &error);
    if (!d_->sink) {
        // fail() throws from the constructor, so the destructor does not run; nothing has been
        // opened that needs closing.
        g_clear_error(&error);
        d_->fail();
    }
    d_->ole = gsf_outfile_msole_new(d_->sink);
    d_->stream = gsf_outfile_new_child(d_->ole, "Workbook", FALSE);
    // Globals come before the first sheet because globals() records where each sheet offset must
    // later be written.
    d_->globals();
    d_->startSheet(0);
}

XlsWriter::~XlsWriter()
{
    // After Finish these are null, so only an unfinished writer closes its outputs here, and it
    // then removes the file.
    if (d_->stream) {
        gsf_output_close(d_->stream);
        g_object_unref(d_->stream);
    }
    if (d_->ole) {
        gsf_output_close(GSF_OUTPUT(d_->ole));
        g_object_unref(d_->ole);
    }
    if (d_->sink)
        g_object_unref(d_->sink);
    if (!d_->finished)
        QFile::remove(d_->file);
}

void XlsWriter::AddRow(const QVariantList& cells)
{
    // A sheet is full at SheetRows rows, title row included. The next row first ends that sheet
    // and starts another, which repeats the titles.
    if (d_->row >= SheetRows) {
        d_->endSheet();
        d_->startSheet(int(d_->sheetStart.size()));
    }
    d_->cells(cells);
    // remaining falls with each row, so the next sheet's DIMENSIONS counts only the rows still to
    // come.
    --d_->remaining;
}

void XlsWriter::Finish()
{
    d_->endSheet();
    // A stream shorter than MinStream is padded with zero bytes after the last EOF record.
    if (d_->position() < MinStream) {
        const QByteArray pad(int(MinStream - d_->position()), '\0');
        d_->buffer += pad;
        d_->written += pad.size();
    }
    // The buffer must reach the stream before seeking back, because the recorded offsets count
    // bytes that were still buffered.
    d_->flush();
    // The sheets' places, known only now, go into the workbook's list of sheets.
    for (int s = 0; s < d_->sheetStart.size() && s < d_->sheetOffsetAt.size(); ++s) {
        // Each sheet's start offset is written over its placeholder, low byte first.
        const quint32 offset = quint32(d_->sheetStart[s]);
        const guint8 b[4] = {guint8(offset), guint8(offset >> 8), guint8(offset >> 16), guint8(offset >> 24)};
        if (!gsf_output_seek(d_->stream, d_->sheetOffsetAt[s], G_SEEK_SET) || !gsf_output_write(d_->stream, 4, b))
            d_->fail();
    }
    // The seek back to the end comes before closing the stream and the compound file.
    gsf_output_seek(d_->stream, 0, G_SEEK_END);
    const bool closed = gsf_output_close(d_->stream);
    g_object_unref(d_->stream);
    d_->stream = nullptr;
    const bool oleClosed = gsf_output_close(GSF_OUTPUT(d_->ole));
    g_object_unref(d_->ole);
    d_->ole = nullptr;
    // Both closes are attempted before failing. On failure, finished stays false and the
    // destructor removes the file.
    if (!closed || !oleClosed)
        d_->fail();
    d_->finished = true;
}
