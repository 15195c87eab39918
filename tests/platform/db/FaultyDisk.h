#pragma once
// A disk under SQLite that fails on command: installed as SQLite's default file system while the
// object lives, so every connection opened meanwhile (the data module's too) goes through it.
#include <sqlite3.h>

#include <stdexcept>

class FaultyDisk {
public:
    enum class Fault {
        None,
        Full,     // writes are refused as a full disk
        Broken,   // every read, write, sync and delete is an I/O error
        ReadOnly, // files opened from now on can only be read
    };

    FaultyDisk()
    {
        if (state().real)
            throw std::logic_error("one FaultyDisk at a time");
        state().real = sqlite3_vfs_find(nullptr);
        vfs_ = *state().real;
        vfs_.zName = "faulty";
        vfs_.szOsFile = int(sizeof(File)) + state().real->szOsFile;
        vfs_.xOpen = &open;
        vfs_.xDelete = &remove;
        vfs_.pNext = nullptr;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultyDisk()
    {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(state().real, 1);
        state() = {};
    }
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    void Fail(Fault fault) { state().fault = fault; }
    // Writes and write locks asked for since the disk was installed, refused or not.
    int WritesAsked() const { return state().writes; }

private:
    struct State {
        sqlite3_vfs* real = nullptr;
        Fault fault = Fault::None;
        int writes = 0;
    };
    static State& state()
    {
        static State s;
        return s;
    }
    static bool broken() { return state().fault == Fault::Broken; }
    static bool refusesWrites() { return broken() || state().fault == Fault::Full; }
    static int writeError() { return broken() ? SQLITE_IOERR_WRITE : SQLITE_FULL; }

    struct File {
        sqlite3_file base;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real(); }

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
    {
        static const sqlite3_io_methods methods = {
            1,
            [](sqlite3_file* f) {
                const int rc = real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
                f->pMethods = nullptr;
                return rc;
            },
            [](sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
                return broken() ? SQLITE_IOERR_READ : real(f)->pMethods->xRead(real(f), buf, n, at);
            },
            [](sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
                ++state().writes;
                return refusesWrites() ? writeError() : real(f)->pMethods->xWrite(real(f), buf, n, at);
            },
            [](sqlite3_file* f, sqlite3_int64 size) {
                return refusesWrites() ? SQLITE_IOERR_TRUNCATE : real(f)->pMethods->xTruncate(real(f), size);
            },
            [](sqlite3_file* f, int flags) {
                return refusesWrites() ? SQLITE_IOERR_FSYNC : real(f)->pMethods->xSync(real(f), flags);
            },
            [](sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); },
            [](sqlite3_file* f, int lock) {
                state().writes += lock >= SQLITE_LOCK_RESERVED;
                return real(f)->pMethods->xLock(real(f), lock);
            },
            [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
            [](sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
            [](sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); },
            [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
            [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        };
        if (state().fault == Fault::ReadOnly && (flags & SQLITE_OPEN_MAIN_DB))
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        const int rc = state().real->xOpen(state().real, name, real(file), flags, outFlags);
        // SQLite calls xClose even when the open failed, as long as pMethods is set.
        file->pMethods = &methods;
        return rc;
    }

    static int remove(sqlite3_vfs*, const char* name, int syncDir)
    {
        return broken() ? SQLITE_IOERR_DELETE : state().real->xDelete(state().real, name, syncDir);
    }

    sqlite3_vfs vfs_{};
};
