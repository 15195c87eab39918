#include "platform/Archive.h"

#include "platform/Cp949.h"
#include "platform/DiskFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

QString libzipText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// The text of a failed read or write of a file, a full disk said as such; read errno before anything else.
QString deviceErrorText(const QFileDevice& file)
{
    const int error = errno;
    return disk::ErrorText(error, file.error() == QFileDevice::NoError ? QString() : file.errorString());
}

// The text of libzip's last error on an archive, a full disk said as such.
QString archiveErrorText(zip_t* za)
{
    zip_error_t* error = zip_get_error(za);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(error));
    return zip_error_system_type(error) == ZIP_ET_SYS ? disk::ErrorText(zip_error_code_system(error), text) : text;
}

struct ZipCloser {
    void operator()(zip_t* za) const { zip_discard(za); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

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

bool openArchive(const QString& archivePath, OpenArchive* out, QString* error)
{
    int code = 0;
    out->za.reset(zip_open(libzipPath(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!out->za) {
        *error = QString("압축 파일을 열 수 없습니다: %1 (%2)").arg(native(archivePath), libzipText(code));
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(out->za.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(out->za.get(), zip_uint64_t(i), 0, &st) != 0) {
            *error = QString("압축 파일이 손상되었습니다: %1 (%2)")
                         .arg(native(archivePath), QString::fromLocal8Bit(zip_strerror(out->za.get())));
            return false;
        }
        Entry e;
        e.name = entryName(out->za.get(), zip_uint64_t(i));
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
                     .arg(entry.name, QString::fromLocal8Bit(zip_strerror(za)));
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
    const QString readError = n < 0 ? QString::fromLocal8Bit(zip_file_strerror(zf)) : QString();
    const int closeCode = zip_fclose(zf);
    if (n < 0 || closeCode != 0 || total != entry.size)
        return damaged(!readError.isEmpty() ? readError : closeCode != 0 ? libzipText(closeCode) : QString("크기 불일치"));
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
    int code = 0;
    ZipHandle za(zip_open(libzipPath(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!za)
        return cannotCreate(libzipText(code));

    QString fileFailure;
    for (const QFileInfo& f : files) {
        auto* state = new FileSource{&reporter, &fileFailure, f, {}, {}};
        zip_error_init(&state->error);
        zip_source_t* src = zip_source_function(za.get(), fileSourceCallback, state);
        if (!src) {
            zip_error_fini(&state->error);
            delete state;
            return cannotCreate(QString::fromLocal8Bit(zip_strerror(za.get())));
        }
        const QByteArray name = f.fileName().toUtf8();
        const zip_int64_t index = zip_file_add(za.get(), name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(src);
            return cannotCreate(QString::fromLocal8Bit(zip_strerror(za.get())));
        }
        if (zip_set_file_compression(za.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, DeflateLevel) != 0
            || zip_file_set_mtime(za.get(), zip_uint64_t(index), time_t(f.lastModified().toSecsSinceEpoch()), 0) != 0)
            return cannotCreate(QString::fromLocal8Bit(zip_strerror(za.get())));
    }
    // libzip writes a temporary file beside the archive and renames it only on success; on failure
    // it removes the temporary file itself.
    if (zip_close(za.get()) != 0)
        return fileFailure.isEmpty() ? cannotCreate(archiveErrorText(za.get())) : failure(fileFailure);
    za.release();
    // Done only once the archive and its name are on the disk: a power cut never leaves an empty
    // archive under the final name.
    errno = 0;
    if (!disk::SyncFile(archivePath) || !disk::SyncFolder(QFileInfo(archivePath).absolutePath())) {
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
                                 const ProgressFn& progress, const NameFilter& take)
{
    OpenArchive a;
    QString error;
    if (!openArchive(archivePath, &a, &error))
        return failure(error);
    QList<zip_uint64_t> taken;
    QStringList skipped;
    qint64 bytesTotal = 0;
    for (qsizetype i = 0; i < a.entries.size(); ++i) {
        const Entry& e = a.entries[i];
        if (take && !take(e.name)) {
            skipped << e.name;
            continue;
        }
        if (!isBareFileName(e.name))
            return failure(QString("압축 파일에 허용되지 않는 이름이 있습니다: %1").arg(e.name));
        if (e.size > PlainSizeBound && e.size / MaxExpansion > e.compressedSize)
            return failure(QString("압축 파일의 %1 항목은 압축된 크기(%2 KB)에 비해 풀린 크기(%3 MB)가 비정상적으로 큽니다.")
                               .arg(e.name)
                               .arg((e.compressedSize + 1023) >> 10)
                               .arg(e.size >> 20));
        taken << zip_uint64_t(i);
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
    QTemporaryDir temp(target.absolutePath() + "/" + target.fileName() + ".extract-XXXXXX");
    if (!temp.isValid())
        return failure(QString("임시 폴더를 만들 수 없습니다: %1 (%2)").arg(native(target.absolutePath()), temp.errorString()));
    Reporter reporter(progress, int(taken.size()), bytesTotal);
    for (const zip_uint64_t i : taken) {
        const Entry& e = a.entries[qsizetype(i)];
        if (!extractEntry(a.za.get(), i, e, temp.filePath(e.name), reporter, &error))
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
    if (!QDir().mkpath(folder))
        return failure(QString("폴더를 만들 수 없습니다: %1").arg(native(folder)));
    QString tempFolder;
    Result r = ExtractToTempFolderBeside(archivePath, folder, &tempFolder, progress);
    if (!r.ok)
        return r;
    const QStringList names = QDir(tempFolder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        std::error_code ec;
        std::filesystem::rename(fsPath(tempFolder + "/" + name), fsPath(QDir(folder).filePath(name)), ec);
        if (ec && r.ok) {
            r.ok = false;
            r.error = QString("파일을 바꿀 수 없습니다: %1 (%2)")
                          .arg(native(QDir(folder).filePath(name)), QString::fromStdString(ec.message()));
        }
    }
    QDir(tempFolder).removeRecursively();
    return r;
}

}
