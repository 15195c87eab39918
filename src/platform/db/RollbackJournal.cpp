#include "platform/db/RollbackJournal.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

namespace db {
namespace {

const QByteArray JournalMagic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);

// SQLite then undoes the journal only when that file lists it, and deletes the file; otherwise it takes
// the unfinished transaction as done. The program never writes one.
bool namesSuperJournal(const QString& path)
{
    QFile journal(path);
    const qint64 size = journal.size();
    if (size < 16 || !journal.open(QIODevice::ReadOnly) || !journal.seek(size - 16))
        return false;
    const QByteArray tail = journal.read(16);
    const quint32 length = qFromBigEndian<quint32>(tail.constData());
    return tail.size() == 16 && tail.mid(8) == JournalMagic && length > 0 && length <= size - 16;
}

// SQLite stops without a word where the journal ends early or a record fails its checksum, and the
// pages not put back keep the transaction's rows.
// The walk is SQLite's: segments of a header (magic, record count, checksum nonce, database pages
// before the transaction, sector size, page size) padded to a sector, then the records it promises,
// each a page number, the page and a checksum; a count of 0xFFFFFFFF means "to the end of the file".
JournalState walk(const QString& path)
{
    QFile journal(path);
    if (!journal.exists() || journal.size() == 0)
        return JournalState::Whole;
    if (!journal.open(QIODevice::ReadOnly))
        return JournalState::Unreadable;
    const qint64 size = journal.size();
    const auto u32 = [](const QByteArray& bytes, int at) { return qFromBigEndian<quint32>(bytes.constData() + at); };
    QByteArray header = journal.read(28);
    if (header.startsWith('\0'))
        return JournalState::Whole;
    if (header.size() < 28)
        return JournalState::Cut;
    if (!header.startsWith(JournalMagic))
        return JournalState::Damaged;
    const quint32 sector = u32(header, 20), pageSize = u32(header, 24), pagesBefore = u32(header, 16);
    const auto powerOfTwo = [](quint32 v) { return (v & (v - 1)) == 0; };
    if (sector < 32 || sector > 65536 || pageSize < 512 || pageSize > 65536 || !powerOfTwo(sector) || !powerOfTwo(pageSize))
        return JournalState::Damaged;
    if (size < sector)
        return JournalState::Cut;
    const qint64 recordSize = qint64(pageSize) + 8;
    // The page of the lock bytes is never journaled.
    const quint32 lockPage = 0x40000000 / pageSize + 1;
    for (qint64 at = 0;;) {
        const qint64 records = at + sector;
        const quint32 nonce = u32(header, 12);
        const qint64 count = u32(header, 8) == 0xFFFFFFFF ? (size - records) / recordSize : u32(header, 8);
        if (records + count * recordSize > size)
            return JournalState::Cut;
        journal.seek(records);
        for (qint64 i = 0; i < count; ++i) {
            const QByteArray record = journal.read(recordSize);
            if (record.size() != recordSize)
                return JournalState::Cut;
            const quint32 page = u32(record, 0);
            if (page == 0 || page == lockPage)
                return JournalState::Damaged;
            // Pages the transaction added are cut off, not put back.
            if (page > pagesBefore)
                continue;
            quint32 sum = nonce;
            for (qint64 k = pageSize - 200; k > 0; k -= 200)
                sum += quint8(record.at(4 + k));
            if (sum != u32(record, 4 + int(pageSize)))
                return JournalState::Damaged;
        }
        // With no count the records run to the end, where the last one may be cut short.
        if (u32(header, 8) == 0xFFFFFFFF)
            return JournalState::Whole;
        at = (records + count * recordSize + sector - 1) / sector * sector;
        if (at >= size)
            return JournalState::Whole;
        journal.seek(at);
        header = journal.read(28);
        // A header not yet marked as written out (SQLite sets its magic only then), whole or not:
        // none of the pages after it reached the database.
        if (const QByteArray magic = header.left(8); magic.count('\0') == magic.size())
            return JournalState::Whole;
        if (size - at < sector)
            return JournalState::Cut;
        if (!header.startsWith(JournalMagic))
            return JournalState::Damaged;
    }
}

}

JournalState ReadJournal(const QString& path)
{
    return namesSuperJournal(path) ? JournalState::SuperJournal : walk(path);
}

}
