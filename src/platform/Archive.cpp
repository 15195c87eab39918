#include "platform/Archive.h"

#include "platform/Cp949.h"
#include "platform/DiskFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <zip.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

namespace archive {
namespace {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// libzip takes file names in UTF-8 on Windows and in the file system's encoding elsewhere.
QByteArray libzipPath(const QString& path)
{
#ifdef Q_OS_WIN
    return path.toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

Result failure(const QString& text)
{
    Result r;
    r.error = text;
    return r;
}

// libzip's words for each of its error codes, in Korean: its own texts are English.
QString zipCodeText(int code)
{
    switch (code) {
    case ZIP_ER_OK: return "오류가 없습니다";
    case ZIP_ER_MULTIDISK: return "여러 개로 나뉜 압축 파일은 읽을 수 없습니다";
    case ZIP_ER_RENAME: return "임시 파일의 이름을 바꿀 수 없습니다";
    case ZIP_ER_CLOSE: return "압축 파일을 닫을 수 없습니다";
    case ZIP_ER_SEEK: return "파일의 읽을 위치로 옮겨 갈 수 없습니다";
    case ZIP_ER_READ: return "파일을 읽을 수 없습니다";
    case ZIP_ER_WRITE: return "파일을 쓸 수 없습니다";
    case ZIP_ER_CRC: return "풀린 내용의 검사 값이 맞지 않습니다";
    case ZIP_ER_ZIPCLOSED: return "압축 파일이 이미 닫혔습니다";
    case ZIP_ER_NOENT: return "파일이 없습니다";
    case ZIP_ER_EXISTS: return "같은 이름의 항목이 이미 있습니다";
    case ZIP_ER_OPEN: return "파일을 열 수 없습니다";
    case ZIP_ER_TMPOPEN: return "임시 파일을 만들 수 없습니다";
    case ZIP_ER_ZLIB: return "압축된 내용을 풀 수 없습니다";
    case ZIP_ER_MEMORY: return "메모리가 부족합니다";
    case ZIP_ER_CHANGED: return "항목이 바뀌었습니다";
    case ZIP_ER_COMPNOTSUPP: return "지원하지 않는 압축 방식입니다";
    case ZIP_ER_EOF: return "파일이 중간에 끝납니다";
    case ZIP_ER_INVAL: return "잘못된 요청입니다";
    case ZIP_ER_NOZIP: return "압축 파일이 아닙니다";
    case ZIP_ER_INTERNAL: return "압축 처리 중 내부 오류가 났습니다";
    case ZIP_ER_INCONS: return "압축 파일의 목록과 내용이 서로 맞지 않습니다";
    case ZIP_ER_REMOVE: return "파일을 지울 수 없습니다";
    case ZIP_ER_DELETED: return "항목이 지워졌습니다";
    case ZIP_ER_ENCRNOTSUPP: return "지원하지 않는 암호화 방식입니다";
    case ZIP_ER_RDONLY: return "읽기 전용 압축 파일입니다";
    case ZIP_ER_NOPASSWD: return "암호가 걸린 항목이어서 풀 수 없습니다";
    case ZIP_ER_WRONGPASSWD: return "암호가 맞지 않습니다";
    case ZIP_ER_OPNOTSUPP: return "지원하지 않는 작업입니다";
    case ZIP_ER_INUSE: return "아직 사용 중입니다";
    case ZIP_ER_TELL: return "파일의 현재 위치를 알 수 없습니다";
    case ZIP_ER_COMPRESSED_DATA: return "압축된 내용이 올바르지 않습니다";
    case ZIP_ER_CANCELLED: return "작업이 취소되었습니다";
    }
    return QString("압축 처리 오류 %1번").arg(code);
}

// The user's text of a libzip error: its meaning, with the system's reason where there is one, a
// full disk said as such.
QString zipErrorText(const zip_error_t* error)
{
    const QString text = zipCodeText(zip_error_code_zip(error));
    const int system = zip_error_code_system(error);
    if (zip_error_system_type(error) != ZIP_ET_SYS || system == 0)
        return text;
    return disk::IsFull(system) ? disk::ErrorText(system) : text + ": " + disk::ErrorText(system);
}

QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = zipErrorText(&error);
    zip_error_fini(&error);
    return text;
}

// The text of a failed read or write of a file, a full disk said as such; read errno before anything else.
QString deviceErrorText(const QFileDevice& file)
{
    const int error = errno;
    return disk::ErrorText(error, file.error() == QFileDevice::NoError ? QString() : file.errorString());
}

struct ZipCloser {
    void operator()(zip_t* za) const { zip_discard(za); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

// zip_open, keeping the system's reason of a failure (zip_open gives only libzip's code).
ZipHandle openZip(const QString& path, int flags, QString* error)
{
    zip_error_t e;
    zip_error_init(&e);
    zip_t* za = nullptr;
    if (zip_source_t* src = zip_source_file_create(libzipPath(path).constData(), 0, -1, &e)) {
        za = zip_open_from_source(src, flags, &e);
        if (!za)
            zip_source_free(src);
    }
    if (!za)
        *error = zipErrorText(&e);
    zip_error_fini(&e);
    return ZipHandle(za);
}

// Reports progress over a fixed list of files, on behalf of both directions.
class Reporter {
public:
    Reporter(const ProgressFn& fn, int filesTotal, qint64 bytesTotal) : fn_(fn)
    {
        p_.filesTotal = filesTotal;
        p_.bytesTotal = bytesTotal;
    }
    void begin(const QString& name, qint64 size)
    {
        p_.phase = Progress::Phase::FileBegins;
        p_.fileName = name;
        p_.fileBytesDone = 0;
        p_.fileBytesTotal = size;
        notify();
    }
    void advance(qint64 bytes)
    {
        p_.phase = Progress::Phase::Bytes;
        p_.fileBytesDone += bytes;
        p_.bytesDone += bytes;
        notify();
    }
    void fileDone() { ++p_.filesDone; }
    bool allDone() const { return p_.filesDone == p_.filesTotal; }
    void saving()
    {
        p_.phase = Progress::Phase::Saving;
        p_.fileName.clear();
        notify();
    }

private:
    void notify() const
    {
        if (fn_)
            fn_(p_);
    }
    const ProgressFn& fn_;
    Progress p_;
};

// --- writing ---------------------------------------------------------------------------------

// zlib's default, as zip tools use it: level 9 makes the archive 2 % smaller in twice the time.
constexpr zip_uint32_t DeflateLevel = 6;

// One file of the folder as a libzip source, read only while the archive is written, so that
// progress follows the compression itself.
struct FileSource {
    Reporter* reporter;
    QString* failure;
    QFileInfo info;
    QFile file;
    zip_error_t error;
};

zip_int64_t fail(FileSource* s, const QString& text, int code)
{
    if (s->failure->isEmpty())
        *s->failure = text;
    zip_error_set(&s->error, code, 0);
    return -1;
}

zip_int64_t fileSourceCallback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto* s = static_cast<FileSource*>(state);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        s->file.setFileName(s->info.filePath());
        if (!s->file.open(QIODevice::ReadOnly))
            return fail(s, QString("파일을 읽을 수 없습니다: %1").arg(native(s->info.filePath())), ZIP_ER_OPEN);
        s->reporter->begin(s->info.fileName(), s->info.size());
        return 0;
    case ZIP_SOURCE_READ: {
        const qint64 n = s->file.read(static_cast<char*>(data), qint64(len));
        if (n < 0)
            return fail(s, QString("파일을 읽을 수 없습니다: %1").arg(native(s->info.filePath())), ZIP_ER_READ);
        s->reporter->advance(n);
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        s->file.close();
        s->reporter->fileDone();
        if (s->reporter->allDone())
            s->reporter->saving();
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &s->error);
        if (!st)
            return -1;
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        st->size = zip_uint64_t(s->info.size());
        st->mtime = time_t(s->info.lastModified().toSecsSinceEpoch());
        return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s->error, data, len);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&s->error);
        delete s;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// libzip writes no file for an archive without entries; a plain zip tool expects the lone end record.
Result writeEmptyArchive(const QString& archivePath, Reporter& reporter)
{
    reporter.saving();
    QSaveFile out(archivePath);
    QByteArray endRecord(22, '\0');
    std::memcpy(endRecord.data(), "PK\x05\x06", 4);
    errno = 0;
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || out.write(endRecord) != endRecord.size()
        || !out.commit() || !disk::SyncFolder(QFileInfo(archivePath).absolutePath()))
        return failure(QString("압축 파일을 만들 수 없습니다: %1 (%2)").arg(native(archivePath), deviceErrorText(out)));
    Result r;
    r.ok = true;
    return r;
}

// --- reading ---------------------------------------------------------------------------------

// Names flagged as UTF-8 (or valid UTF-8) are read as such; other non-ASCII names come from Korean
// Windows tools and are code page 949.
QString entryName(zip_t* za, zip_uint64_t index)
{
    const char* raw = zip_get_name(za, index, ZIP_FL_ENC_RAW);
    const char* guessed = zip_get_name(za, index, ZIP_FL_ENC_GUESS);
    if (!raw || !guessed)
        return {};
    if (std::strcmp(raw, guessed) == 0)
        return QString::fromUtf8(raw);
    return cp949::decode(QByteArray(raw));
}

// Deflate makes a file at most about 1032 times smaller. Real files stay far below that, however
// empty their pages; a zip bomb uses all of it. Below the plain bound any ratio goes.
constexpr qint64 MaxExpansion = 200;
constexpr qint64 PlainSizeBound = qint64(256) << 20;

bool isBareFileName(const QString& name)
{
    if (name.isEmpty() || name == "." || name == "..")
        return false;
    for (const QChar c : name) {
        if (c == '/' || c == '\\' || c == ':' || c.unicode() < 0x20)
            return false;
    }
    // Windows opens these as devices whatever the folder.
    static const QRegularExpression device("^(con|prn|aux|nul|com[0-9]|lpt[0-9])(\\..*)?$",
                                           QRegularExpression::CaseInsensitiveOption);
    return !device.match(name).hasMatch();
}

struct OpenArchive {
    ZipHandle za;
    QList<Entry> entries;
};

// What the entry's attributes say it is. Only Unix tools store links and folder modes; a folder's name
// ends with "/" whatever wrote it.
Entry::Kind entryKind(zip_t* za, zip_uint64_t index, const QString& name)
{
    constexpr zip_uint32_t TypeBits = 0170000, LinkType = 0120000, FolderType = 0040000;
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    const bool unix = zip_file_get_external_attributes(za, index, 0, &system, &attributes) == 0 && system == ZIP_OPSYS_UNIX;
    const zip_uint32_t type = (attributes >> 16) & TypeBits;
    if (name.endsWith('/') || (unix && type == FolderType))
        return Entry::Kind::Folder;
    return unix && type == LinkType ? Entry::Kind::Link : Entry::Kind::File;
}

bool openArchive(const QString& archivePath, OpenArchive* out, QString* error)
{
    QString why;
    // Without libzip's consistency check: it refuses the data descriptors that bsdtar, Info-ZIP's
    // "zip -fd" and macOS write, though their archives are sound. Each entry's CRC and sizes are
    // checked as it is read instead.
    out->za = openZip(archivePath, ZIP_RDONLY, &why);
    if (!out->za) {
        *error = QString("압축 파일을 열 수 없습니다: %1 (%2)").arg(native(archivePath), why);
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(out->za.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(out->za.get(), zip_uint64_t(i), 0, &st) != 0) {
            *error = QString("압축 파일이 손상되었습니다: %1 (%2)")
                         .arg(native(archivePath), zipErrorText(zip_get_error(out->za.get())));
            return false;
        }
        Entry e;
        e.name = entryName(out->za.get(), zip_uint64_t(i));
        e.kind = entryKind(out->za.get(), zip_uint64_t(i), e.name);
        e.size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
        e.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? qint64(st.comp_size) : 0;
        if (st.valid & ZIP_STAT_MTIME)
            e.modified = QDateTime::fromSecsSinceEpoch(qint64(st.mtime));
        out->entries.append(e);
    }
    return true;
}

// Copies one entry to path, never more bytes than the archive declares, and puts them on the disk;
// false with *error on a damaged entry or a failed write.
bool extractEntry(zip_t* za, zip_uint64_t index, const Entry& entry, const QString& path, Reporter& reporter,
                  QString* error)
{
    QFile out(path);
    const auto cannotWrite = [&] {
        *error = QString("파일을 쓸 수 없습니다: %1 (%2)").arg(native(path), deviceErrorText(out));
        return false;
    };
    const auto damaged = [&](const QString& detail) {
        *error = QString("압축 파일이 손상되었습니다: %1 (%2)").arg(entry.name, detail);
        return false;
    };
    // Unbuffered, so that a failed write (a full disk) is seen where it happens.
    errno = 0;
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return cannotWrite();
    zip_file_t* zf = zip_fopen_index(za, index, 0);
    if (!zf) {
        *error = QString("압축 파일에서 %1 파일을 읽을 수 없습니다 (%2)")
                     .arg(entry.name, zipErrorText(zip_get_error(za)));
        return false;
    }
    reporter.begin(entry.name, entry.size);
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    qint64 total = 0;
    zip_int64_t n = 0;
    while ((n = zip_fread(zf, buffer.data(), zip_uint64_t(buffer.size()))) > 0) {
        if (total + n > entry.size) {
            zip_fclose(zf);
            return damaged("크기 불일치");
        }
        errno = 0;
        if (out.write(buffer.constData(), n) != n) {
            zip_fclose(zf);
            return cannotWrite();
        }
        total += n;
        reporter.advance(n);
    }
    const QString readError = n < 0 ? zipErrorText(zip_file_get_error(zf)) : QString();
    const int closeCode = zip_fclose(zf);
    if (n < 0 || closeCode != 0 || total != entry.size)
        return damaged(!readError.isEmpty() ? readError : closeCode != 0 ? zipErrorText(closeCode) : QString("크기 불일치"));
    errno = 0;
    if ((entry.modified.isValid() && !out.setFileTime(entry.modified, QFile::FileModificationTime))
        || !disk::SyncFile(out))
        return cannotWrite();
    out.close();
    if (out.error() != QFile::NoError)
        return cannotWrite();
    reporter.fileDone();
    return true;
}

std::filesystem::path fsPath(const QString& path) { return std::filesystem::path(path.toStdU16String()); }

// A new empty file of a free name "<archive>.XXXXXX" beside the archive; false with errno.
bool reserveTemporary(const QString& archivePath, QString* temp)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = archivePath + ".";
        for (int i = 0; i < 6; ++i)
            name += QChar(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
        QFile file(name);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            *temp = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// Renames like the system's rename: an existing target is replaced in one step.
QString renameOver(const QString& from, const QString& to)
{
    std::error_code ec;
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
    return ec ? disk::ErrorText(ec.value(), QString::fromStdString(ec.message())) : QString();
}

}

Result ZipFolder(const QString& folder, const QString& archivePath, const ProgressFn& progress)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return failure(QString("압축할 폴더가 없습니다: %1").arg(native(folder)));
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    qint64 bytesTotal = 0;
    for (const QFileInfo& f : files)
        bytesTotal += f.size();
    Reporter reporter(progress, int(files.size()), bytesTotal);
    if (files.isEmpty())
        return writeEmptyArchive(archivePath, reporter);

    const auto cannotCreate = [&](const QString& detail) {
        return failure(QString("압축 파일을 만들 수 없습니다: %1 (%2)").arg(native(archivePath), detail));
    };
    // The archive takes its name only once it is whole on the disk. libzip renames what it writes to
    // the name it is given before that is synced, so it is given a temporary one beside the archive.
    QString temp;
    errno = 0;
    if (!reserveTemporary(archivePath, &temp))
        return cannotCreate(disk::ErrorText(errno));
    const auto cannotFinish = [&](const QString& detail) {
        QFile::remove(temp);
        return cannotCreate(detail);
    };
    QString why;
    ZipHandle za = openZip(temp, ZIP_CREATE | ZIP_TRUNCATE, &why);
    if (!za)
        return cannotFinish(why);

    QString fileFailure;
    for (const QFileInfo& f : files) {
        auto* state = new FileSource{&reporter, &fileFailure, f, {}, {}};
        zip_error_init(&state->error);
        zip_source_t* src = zip_source_function(za.get(), fileSourceCallback, state);
        if (!src) {
            zip_error_fini(&state->error);
            delete state;
            return cannotFinish(zipErrorText(zip_get_error(za.get())));
        }
        const QByteArray name = f.fileName().toUtf8();
        const zip_int64_t index = zip_file_add(za.get(), name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(src);
            return cannotFinish(zipErrorText(zip_get_error(za.get())));
        }
        if (zip_set_file_compression(za.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, DeflateLevel) != 0
            || zip_file_set_mtime(za.get(), zip_uint64_t(index), time_t(f.lastModified().toSecsSinceEpoch()), 0) != 0)
            return cannotFinish(zipErrorText(zip_get_error(za.get())));
    }
    // On failure libzip removes the file it was writing itself.
    if (zip_close(za.get()) != 0) {
        const QString detail = zipErrorText(zip_get_error(za.get()));
        QFile::remove(temp);
        return fileFailure.isEmpty() ? cannotCreate(detail) : failure(fileFailure);
    }
    za.release();
    errno = 0;
    if (!disk::SyncFile(temp))
        return cannotFinish(disk::ErrorText(errno));
    if (const QString error = renameOver(temp, archivePath); !error.isEmpty())
        return cannotFinish(error);
    if (!disk::SyncFolder(QFileInfo(archivePath).absolutePath())) {
        const QString detail = disk::ErrorText(errno);
        QFile::remove(archivePath);
        return cannotCreate(detail);
    }
    Result r;
    r.ok = true;
    r.fileCount = int(files.size());
    return r;
}

bool ListEntries(const QString& archivePath, QList<Entry>* entries, QString* error)
{
    OpenArchive a;
    if (!openArchive(archivePath, &a, error))
        return false;
    *entries = a.entries;
    return true;
}

Result ExtractToTempFolderBeside(const QString& archivePath, const QString& folder, QString* tempFolder,
                                 const ProgressFn& progress, const TakeAs& take)
{
    OpenArchive a;
    QString error;
    if (!openArchive(archivePath, &a, &error))
        return failure(error);
    struct Taken {
        zip_uint64_t index;
        QString fileName;
    };
    QList<Taken> taken;
    // By file name, the entry it is made from; on the shops' Windows disks names that differ in
    // letter case alone name one file.
    QHash<QString, QString> takenFrom;
    QStringList skipped;
    qint64 bytesTotal = 0;
    for (qsizetype i = 0; i < a.entries.size(); ++i) {
        const Entry& e = a.entries[i];
        const QString fileName = take ? take(e) : e.name;
        if (fileName.isEmpty()) {
            skipped << e.name;
            continue;
        }
        if (e.kind == Entry::Kind::Folder)
            return failure(QString("압축 파일의 %1 항목은 파일이 아니라 폴더여서 가져올 수 없습니다.").arg(e.name));
        if (e.kind == Entry::Kind::Link)
            return failure(QString("압축 파일의 %1 항목은 파일이 아니라 다른 곳을 가리키는 링크여서 가져올 수 없습니다.").arg(e.name));
        if (!isBareFileName(fileName))
            return failure(QString("압축 파일에 허용되지 않는 이름이 있습니다: %1").arg(e.name));
        if (const auto other = takenFrom.constFind(fileName.toCaseFolded()); other != takenFrom.constEnd())
            return failure(QString("압축 파일에 같은 파일(%1)이 되는 항목이 둘 있습니다: %2, %3").arg(fileName, *other, e.name));
        takenFrom.insert(fileName.toCaseFolded(), e.name);
        if (e.size > PlainSizeBound && e.size / MaxExpansion > e.compressedSize)
            return failure(QString("압축 파일의 %1 항목은 압축된 크기(%2 KB)에 비해 풀린 크기(%3 MB)가 비정상적으로 큽니다.")
                               .arg(e.name)
                               .arg((e.compressedSize + 1023) >> 10)
                               .arg(e.size >> 20));
        taken << Taken{zip_uint64_t(i), fileName};
        bytesTotal += e.size;
    }

    const QFileInfo target(folder);
    // The archive's own word on the sizes bounds what is written; it must fit the disk.
    const QStorageInfo disk(target.absolutePath());
    if (disk.isValid() && bytesTotal > disk.bytesAvailable())
        return failure(QString("%1 (%2 MB가 필요한데 %3 MB가 남아 있습니다: %4)")
                           .arg(disk::ErrorText(ENOSPC))
                           .arg((bytesTotal + (1 << 20) - 1) >> 20)
                           .arg(disk.bytesAvailable() >> 20)
                           .arg(native(target.absolutePath())));
    errno = 0;
    QTemporaryDir temp(target.absolutePath() + "/" + target.fileName() + ".extract-XXXXXX");
    if (!temp.isValid())
        return failure(QString("임시 폴더를 만들 수 없습니다: %1 (%2)")
                           .arg(native(target.absolutePath()), disk::ErrorText(errno, temp.errorString())));
    Reporter reporter(progress, int(taken.size()), bytesTotal);
    for (const Taken& t : std::as_const(taken)) {
        if (!extractEntry(a.za.get(), t.index, a.entries[qsizetype(t.index)], temp.filePath(t.fileName), reporter, &error))
            return failure(error);
    }
    temp.setAutoRemove(false);
    *tempFolder = temp.path();
    Result r;
    r.ok = true;
    r.fileCount = int(taken.size());
    r.skipped = skipped;
    return r;
}

Result ExtractInto(const QString& archivePath, const QString& folder, const ProgressFn& progress)
{
    if (!disk::MakeFolder(folder))
        return failure(QString("폴더를 만들 수 없습니다: %1").arg(native(folder)));
    QString tempFolder;
    Result r = ExtractToTempFolderBeside(archivePath, folder, &tempFolder, progress);
    if (!r.ok)
        return r;
    const QStringList names = QDir(tempFolder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QString target = QDir(folder).filePath(name);
        if (const QString error = renameOver(tempFolder + "/" + name, target); !error.isEmpty() && r.ok) {
            r.ok = false;
            r.error = QString("파일을 바꿀 수 없습니다: %1 (%2)").arg(native(target), error);
        }
    }
    // A move between two folders is on the disk once both are.
    if (r.ok && (!disk::SyncFolder(folder) || !disk::SyncFolder(tempFolder))) {
        r.ok = false;
        r.error = QString("폴더를 디스크에 쓸 수 없습니다: %1 (%2)").arg(native(folder), disk::ErrorText(errno));
    }
    QDir(tempFolder).removeRecursively();
    return r;
}

}
