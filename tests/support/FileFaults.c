// Preloaded (LD_PRELOAD) into a child process of a test. Once armed through velona_fault_arm(), it
// counts every call that changes what is on the disk (opening for writing, rename, link, unlink,
// mkdir, rmdir, truncate, fsync), can log each with its path, ends the process with SIGKILL right
// before a chosen one, and can fail writes to files under a folder with ENOSPC, as a full disk does.
// Until armed every call passes straight through.
//
// For power cuts it also keeps, under a shadow folder, what a disk may hold of a watched folder when
// the power goes: each file as of its last fsync (a file made since has nothing) and as written
// (files/<n>.now for a file whose last name went; the test finds the others by inode, listed in
// "inodes"), each folder's names as they stood before its first change (none for a folder made
// since), and in "names" every change of a name in order ("a" a name made or renamed to, "r" a name
// removed or renamed from; the lines of one call share its number) among the folders' syncs ("s").
// The test builds disks from that after the process ended (faults::PowerLoss): what the syncs forced
// with a choice of the rest that POSIX allows.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

static volatile int armed;
static long killAt;
static long counted;
static int logFd = -1;
static char fullPrefix[4096];

#define REAL(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

static void logLine(const char* op, const char* a, const char* b)
{
    if (logFd < 0)
        return;
    char line[9000];
    const int n = snprintf(line, sizeof line, "%s %s%s%s\n", op, a ? a : "", b ? " " : "", b ? b : "");
    if (n > 0)
        syscall(SYS_write, logFd, line, (size_t)(n < (int)sizeof line ? n : (int)sizeof line - 1));
}

static const char* fdPath(int fd, char* buffer, size_t size)
{
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, buffer, size - 1);
    buffer[n > 0 ? n : 0] = '\0';
    return buffer;
}

// One operation that changes the disk: counted, logged, and the end of the process when it is the chosen one.
static void operation(const char* op, const char* a, const char* b)
{
    if (!armed)
        return;
    const long n = __atomic_add_fetch(&counted, 1, __ATOMIC_SEQ_CST);
    logLine(op, a, b);
    if (killAt > 0 && n == killAt) {
        logLine("killed", op, a);
        syscall(SYS_kill, getpid(), SIGKILL);
    }
}

static void fdOperation(const char* op, int fd)
{
    if (!armed)
        return;
    char path[4096];
    operation(op, fdPath(fd, path, sizeof path), NULL);
}

static int fullFd(int fd)
{
    if (!armed || fullPrefix[0] == '\0')
        return 0;
    char path[4096];
    return strncmp(fdPath(fd, path, sizeof path), fullPrefix, strlen(fullPrefix)) == 0;
}

static int writes(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0; }

// --- the power-cut shadow -------------------------------------------------------------------------

static char watched[4096];  // the folder whose disk state is kept; empty when not
static char shadow[4096];

// Each file of the watched folder met so far, by inode, with the number of its kept contents.
struct Known {
    dev_t dev;
    ino_t ino;
    long generation;
};
static struct Known known[8192];
static int knownCount;
static long generations;
// Folders whose names are kept, by path.
static char folders[256][4096];
static int folderCount;

static int rawOpen(const char* path, int flags) { return (int)syscall(SYS_openat, AT_FDCWD, path, flags | O_CLOEXEC, 0644); }

static void copyFd(int from, const char* to)
{
    const int out = rawOpen(to, O_WRONLY | O_CREAT | O_TRUNC);
    if (out < 0)
        return;
    char buffer[65536];
    off_t at = 0;
    ssize_t n;
    while ((n = syscall(SYS_pread64, from, buffer, sizeof buffer, at)) > 0) {
        syscall(SYS_write, out, buffer, (size_t)n);
        at += n;
    }
    syscall(SYS_close, out);
}

static int underWatch(const char* path)
{
    const size_t n = strlen(watched);
    return n > 0 && strncmp(path, watched, n) == 0 && (path[n] == '/' || path[n] == '\0');
}

// The absolute form of a path given relative to a folder descriptor.
static const char* absolute(int dir, const char* path, char* out, size_t size)
{
    if (path[0] == '/') {
        snprintf(out, size, "%s", path);
    } else {
        char base[4096];
        if (dir == AT_FDCWD) {
            if (syscall(SYS_getcwd, base, sizeof base) < 0)
                base[0] = '\0';
        } else {
            fdPath(dir, base, sizeof base);
        }
        snprintf(out, size, "%s/%s", base, path);
    }
    return out;
}

static struct Known* findKnown(dev_t dev, ino_t ino)
{
    for (int i = 0; i < knownCount; ++i)
        if (known[i].dev == dev && known[i].ino == ino)
            return &known[i];
    return NULL;
}

static void keptPath(long generation, char* out, size_t size) { snprintf(out, size, "%s/files/%ld", shadow, generation); }

// A file's bytes as written, kept before its last name goes (removed, or renamed over).
static void keepWritten(const char* path)
{
    struct stat st;
    if (syscall(SYS_newfstatat, AT_FDCWD, path, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1)
        return;
    const struct Known* k = findKnown(st.st_dev, st.st_ino);
    const int fd = k ? rawOpen(path, O_RDONLY) : -1;
    if (fd < 0)
        return;
    char kept[4200];
    keptPath(k->generation, kept, sizeof kept);
    strcat(kept, ".now");
    copyFd(fd, kept);
    syscall(SYS_close, fd);
}

// A file met for the first time: what it holds now is what the disk holds (or nothing, when it is new).
static long keep(const struct stat* st, int fd, int isNew)
{
    struct Known* k = findKnown(st->st_dev, st->st_ino);
    if (k && !isNew)
        return k->generation;
    if (!k) {
        if (knownCount == (int)(sizeof known / sizeof known[0]))
            return 0;
        k = &known[knownCount++];
        k->dev = st->st_dev;
        k->ino = st->st_ino;
    }
    k->generation = ++generations;
    char kept[4200];
    int n = snprintf(kept, sizeof kept, "%ld %lu %lu\n", k->generation, (unsigned long)st->st_dev, (unsigned long)st->st_ino);
    char inodes[4200];
    snprintf(inodes, sizeof inodes, "%s/inodes", shadow);
    const int list = rawOpen(inodes, O_WRONLY | O_CREAT | O_APPEND);
    if (list >= 0) {
        syscall(SYS_write, list, kept, (size_t)n);
        syscall(SYS_close, list);
    }
    keptPath(k->generation, kept, sizeof kept);
    if (isNew) {
        const int out = rawOpen(kept, O_WRONLY | O_CREAT | O_TRUNC);
        if (out >= 0)
            syscall(SYS_close, out);
    } else {
        copyFd(fd, kept);
    }
    return k->generation;
}

static long keepPath(const char* path)
{
    struct stat st;
    if (syscall(SYS_newfstatat, AT_FDCWD, path, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return 0;
    const struct Known* k = findKnown(st.st_dev, st.st_ino);
    if (k)
        return k->generation;
    const int fd = rawOpen(path, O_RDONLY);
    if (fd < 0)
        return 0;
    const long g = keep(&st, fd, 0);
    syscall(SYS_close, fd);
    return g;
}

static int folderIndex(const char* path)
{
    for (int i = 0; i < folderCount; ++i)
        if (strcmp(folders[i], path) == 0)
            return i;
    return -1;
}

static int namesFd = -1;
static long nameCalls;

static void namesLine(const char* line, int n)
{
    if (namesFd < 0) {
        char path[4200];
        snprintf(path, sizeof path, "%s/names", shadow);
        namesFd = rawOpen(path, O_WRONLY | O_CREAT | O_APPEND);
    }
    if (namesFd >= 0 && n > 0)
        syscall(SYS_write, namesFd, line, (size_t)n);
}

// Writes the folder's names as the disk now holds them: "f <generation> name" or "d 0 name" a line.
static void keepNames(const char* folder, int index, int empty)
{
    char listing[4200];
    snprintf(listing, sizeof listing, "%s/folders/%d", shadow, index);
    const int out = rawOpen(listing, O_WRONLY | O_CREAT | O_TRUNC);
    if (out < 0)
        return;
    char line[4700];
    int n = snprintf(line, sizeof line, "%s\n", folder);
    syscall(SYS_write, out, line, (size_t)n);
    DIR* dir = empty ? NULL : opendir(folder);
    for (struct dirent* e; dir && (e = readdir(dir));) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0)
            continue;
        char path[4400];
        snprintf(path, sizeof path, "%s/%s", folder, e->d_name);
        struct stat st;
        if (syscall(SYS_newfstatat, AT_FDCWD, path, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        n = snprintf(line, sizeof line, "%c %ld %s\n", S_ISDIR(st.st_mode) ? 'd' : 'f',
                     S_ISREG(st.st_mode) ? keepPath(path) : 0L, e->d_name);
        syscall(SYS_write, out, line, (size_t)n);
    }
    if (dir)
        closedir(dir);
    syscall(SYS_close, out);
}

// Before the first change of a folder's names: they are on the disk as they stand.
static void folderChanges(const char* path)
{
    if (!armed || !watched[0])
        return;
    char folder[4096];
    snprintf(folder, sizeof folder, "%s", path);
    char* slash = strrchr(folder, '/');
    if (!slash || slash == folder)
        return;
    *slash = '\0';
    if (!underWatch(folder) || folderIndex(folder) >= 0 || folderCount == (int)(sizeof folders / sizeof folders[0]))
        return;
    snprintf(folders[folderCount], sizeof folders[0], "%s", folder);
    keepNames(folder, folderCount, 0);
    ++folderCount;
}

// A folder made now: nothing of it is on the disk until it is synced.
static void folderMade(const char* path)
{
    if (!armed || !watched[0] || !underWatch(path) || folderIndex(path) >= 0 || folderCount == (int)(sizeof folders / sizeof folders[0]))
        return;
    snprintf(folders[folderCount], sizeof folders[0], "%s", path);
    keepNames(path, folderCount, 1);
    ++folderCount;
}

// Before a file changes (opened for writing, written, truncated, renamed over, removed).
static void fileChanges(const char* path)
{
    if (armed && watched[0] && underWatch(path)) {
        folderChanges(path);
        keepPath(path);
    }
}

static void fdChanges(int fd)
{
    if (!armed || !watched[0])
        return;
    struct stat st;
    if (syscall(SYS_fstat, fd, &st) != 0 || !S_ISREG(st.st_mode) || findKnown(st.st_dev, st.st_ino))
        return;
    char path[4096];
    if (underWatch(fdPath(fd, path, sizeof path))) {
        folderChanges(path);
        keep(&st, fd, 0);
    }
}

static void nameMade(long call, const char* path);
static long nextCall(void);

// After a file was made by an open: nothing of it is on the disk, and its name (an unnamed file gets
// one by a link) waits for its folder's sync.
static void fileMade(int fd, int dir, const char* name, int flags)
{
    struct stat st;
    char path[4096];
    if (fd < 0 || !armed || !watched[0] || syscall(SYS_fstat, fd, &st) != 0 || !underWatch(fdPath(fd, path, sizeof path)))
        return;
    keep(&st, fd, 1);
    if ((flags & __O_TMPFILE) != __O_TMPFILE)
        nameMade(nextCall(), absolute(dir, name, path, sizeof path));
}

// After an fsync: the file's contents, or the folder's names, are on the disk.
static void synced(int fd)
{
    if (!armed || !watched[0])
        return;
    struct stat st;
    char path[4096];
    if (syscall(SYS_fstat, fd, &st) != 0 || !underWatch(fdPath(fd, path, sizeof path)))
        return;
    if (S_ISDIR(st.st_mode)) {
        int index = folderIndex(path);
        if (index < 0) {
            if (folderCount == (int)(sizeof folders / sizeof folders[0]))
                return;
            index = folderCount++;
            snprintf(folders[index], sizeof folders[0], "%s", path);
            keepNames(path, index, 0);
        }
        char line[64];
        namesLine(line, snprintf(line, sizeof line, "s %d\n", index));
    } else if (S_ISREG(st.st_mode)) {
        const long g = keep(&st, fd, 0);
        char kept[4200];
        keptPath(g, kept, sizeof kept);
        copyFd(fd, kept);
    }
}

// The folder index of a path's folder under watch, with the path's bare name; -1 when not watched.
static int nameIn(const char* path, const char** name)
{
    const char* slash = strrchr(path, '/');
    if (!slash || slash == path)
        return -1;
    char folder[4096];
    snprintf(folder, sizeof folder, "%.*s", (int)(slash - path), path);
    if (!underWatch(folder))
        return -1;
    *name = slash + 1;
    return folderIndex(folder);
}

// After a call gave a path its name.
static void nameMade(long call, const char* path)
{
    const char* name;
    const int index = watched[0] ? nameIn(path, &name) : -1;
    struct stat st;
    if (index < 0 || syscall(SYS_newfstatat, AT_FDCWD, path, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    long generation = 0;
    if (S_ISREG(st.st_mode)) {
        const struct Known* k = findKnown(st.st_dev, st.st_ino);
        generation = k ? k->generation : keepPath(path);
    }
    char line[4500];
    namesLine(line, snprintf(line, sizeof line, "a %ld %d %c %ld %s\n", call, index, S_ISDIR(st.st_mode) ? 'd' : 'f',
                             generation, name));
}

// After a call took a path's name away.
static void nameRemoved(long call, const char* path)
{
    const char* name;
    const int index = watched[0] ? nameIn(path, &name) : -1;
    if (index < 0)
        return;
    char line[4500];
    namesLine(line, snprintf(line, sizeof line, "r %ld %d %s\n", call, index, name));
}

void velona_fault_power(const char* folder, const char* shadowFolder)
{
    snprintf(watched, sizeof watched, "%s", folder);
    snprintf(shadow, sizeof shadow, "%s", shadowFolder);
    char sub[4200];
    snprintf(sub, sizeof sub, "%s/files", shadow);
    syscall(SYS_mkdirat, AT_FDCWD, sub, 0755);
    snprintf(sub, sizeof sub, "%s/folders", shadow);
    syscall(SYS_mkdirat, AT_FDCWD, sub, 0755);
    snprintf(sub, sizeof sub, "%s/watched", shadow);
    const int out = rawOpen(sub, O_WRONLY | O_CREAT | O_TRUNC);
    if (out >= 0) {
        syscall(SYS_write, out, folder, strlen(folder));
        syscall(SYS_close, out);
    }
}

// --- the control, found by the test with dlsym -------------------------------------------------

void velona_fault_arm(long killAtOperation, const char* logPath)
{
    killAt = killAtOperation;
    counted = 0;
    if (logPath && *logPath)
        logFd = (int)syscall(SYS_openat, AT_FDCWD, logPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    armed = 1;
}

void velona_fault_fill(const char* folder)
{
    snprintf(fullPrefix, sizeof fullPrefix, "%s", folder ? folder : "");
}

long velona_fault_disarm(void)
{
    armed = 0;
    if (logFd >= 0)
        syscall(SYS_close, logFd);
    logFd = -1;
    fullPrefix[0] = '\0';
    return counted;
}

// --- the calls ------------------------------------------------------------------------------------

// Before an open that writes: what it will change. True when it makes a new file.
static int beforeOpen(int dir, const char* path, int flags)
{
    if (!armed || !watched[0])
        return 0;
    if ((flags & __O_TMPFILE) == __O_TMPFILE)
        return 1;
    char abs[4096];
    absolute(dir, path, abs, sizeof abs);
    struct stat st;
    if (syscall(SYS_newfstatat, AT_FDCWD, abs, &st, 0) == 0) {
        fileChanges(abs);
        return 0;
    }
    folderChanges(abs);
    return 1;
}

// Before a name changes in its folder, and its file with it; gives the absolute path in abs, or
// empty when not watched.
static void beforeNameChanges(int dir, const char* path, char* abs)
{
    abs[0] = '\0';
    if (!armed || !watched[0] || !path || !*path)
        return;
    absolute(dir, path, abs, 4096);
    folderChanges(abs);
    fileChanges(abs);
}

// Before a call that takes a file's name away: its bytes as written.
static void beforeNameGoes(const char* abs)
{
    if (abs[0] && underWatch(abs))
        keepWritten(abs);
}

static long nextCall(void) { return __atomic_add_fetch(&nameCalls, 1, __ATOMIC_SEQ_CST); }

static void renamed(int r, const char* from, const char* to)
{
    if (r != 0 || !from[0] || !to[0])
        return;
    const long call = nextCall();
    nameRemoved(call, from);
    nameMade(call, to);
}

static void made(int r, const char* abs)
{
    if (r == 0 && abs[0])
        nameMade(nextCall(), abs);
}

static void removed(int r, const char* abs)
{
    if (r == 0 && abs[0])
        nameRemoved(nextCall(), abs);
}

#define OPEN_LIKE(name)                                                                                    \
    int name(const char* path, int flags, ...)                                                             \
    {                                                                                                      \
        mode_t mode = 0;                                                                                   \
        if (flags & (O_CREAT | __O_TMPFILE)) {                                                             \
            va_list ap;                                                                                    \
            va_start(ap, flags);                                                                           \
            mode = va_arg(ap, mode_t);                                                                     \
            va_end(ap);                                                                                    \
        }                                                                                                  \
        if (!writes(flags))                                                                                \
            return REAL(name)(path, flags, mode);                                                          \
        operation(#name, path, NULL);                                                                      \
        const int isNew = beforeOpen(AT_FDCWD, path, flags);                                               \
        const int fd = REAL(name)(path, flags, mode);                                                      \
        if (isNew)                                                                                         \
            fileMade(fd, AT_FDCWD, path, flags);                                                           \
        return fd;                                                                                         \
    }
OPEN_LIKE(open)
OPEN_LIKE(open64)

#define OPENAT_LIKE(name)                                                                                  \
    int name(int dir, const char* path, int flags, ...)                                                    \
    {                                                                                                      \
        mode_t mode = 0;                                                                                   \
        if (flags & (O_CREAT | __O_TMPFILE)) {                                                             \
            va_list ap;                                                                                    \
            va_start(ap, flags);                                                                           \
            mode = va_arg(ap, mode_t);                                                                     \
            va_end(ap);                                                                                    \
        }                                                                                                  \
        if (!writes(flags))                                                                                \
            return REAL(name)(dir, path, flags, mode);                                                     \
        operation(#name, path, NULL);                                                                      \
        const int isNew = beforeOpen(dir, path, flags);                                                    \
        const int fd = REAL(name)(dir, path, flags, mode);                                                 \
        if (isNew)                                                                                         \
            fileMade(fd, dir, path, flags);                                                                \
        return fd;                                                                                         \
    }
OPENAT_LIKE(openat)
OPENAT_LIKE(openat64)

#define FOPEN_LIKE(name)                                                                                   \
    FILE* name(const char* path, const char* mode)                                                        \
    {                                                                                                      \
        if (!strpbrk(mode, "wa+"))                                                                         \
            return REAL(name)(path, mode);                                                                 \
        operation(#name, path, NULL);                                                                      \
        const int isNew = beforeOpen(AT_FDCWD, path, O_CREAT);                                             \
        FILE* f = REAL(name)(path, mode);                                                                  \
        if (isNew && f)                                                                                    \
            fileMade(fileno(f), AT_FDCWD, path, O_CREAT);                                                  \
        return f;                                                                                          \
    }
FOPEN_LIKE(fopen)
FOPEN_LIKE(fopen64)

int rename(const char* from, const char* to)
{
    operation("rename", from, to);
    char a[4096], b[4096];
    beforeNameChanges(AT_FDCWD, from, a);
    beforeNameChanges(AT_FDCWD, to, b);
    beforeNameGoes(b);
    const int r = REAL(rename)(from, to);
    renamed(r, a, b);
    return r;
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    operation("renameat", from, to);
    char a[4096], b[4096];
    beforeNameChanges(fromDir, from, a);
    beforeNameChanges(toDir, to, b);
    beforeNameGoes(b);
    const int r = REAL(renameat)(fromDir, from, toDir, to);
    renamed(r, a, b);
    return r;
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
    operation("renameat2", from, to);
    char a[4096], b[4096];
    beforeNameChanges(fromDir, from, a);
    beforeNameChanges(toDir, to, b);
    beforeNameGoes(b);
    const int r = REAL(renameat2)(fromDir, from, toDir, to, flags);
    renamed(r, a, b);
    return r;
}

int link(const char* from, const char* to)
{
    operation("link", from, to);
    char b[4096];
    beforeNameChanges(AT_FDCWD, to, b);
    const int r = REAL(link)(from, to);
    made(r, b);
    return r;
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    operation("linkat", from, to);
    char b[4096];
    beforeNameChanges(toDir, to, b);
    const int r = REAL(linkat)(fromDir, from, toDir, to, flags);
    made(r, b);
    return r;
}

int unlink(const char* path)
{
    operation("unlink", path, NULL);
    char a[4096];
    beforeNameChanges(AT_FDCWD, path, a);
    beforeNameGoes(a);
    const int r = REAL(unlink)(path);
    removed(r, a);
    return r;
}

int unlinkat(int dir, const char* path, int flags)
{
    operation("unlinkat", path, NULL);
    char a[4096];
    beforeNameChanges(dir, path, a);
    beforeNameGoes(a);
    const int r = REAL(unlinkat)(dir, path, flags);
    removed(r, a);
    return r;
}

int mkdir(const char* path, mode_t mode)
{
    operation("mkdir", path, NULL);
    char a[4096];
    beforeNameChanges(AT_FDCWD, path, a);
    const int r = REAL(mkdir)(path, mode);
    if (r == 0 && a[0])
        folderMade(a);
    made(r, a);
    return r;
}

char* mkdtemp(char* pattern)
{
    operation("mkdtemp", pattern, NULL);
    char a[4096];
    beforeNameChanges(AT_FDCWD, pattern, a);
    char* result = REAL(mkdtemp)(pattern);
    if (result && a[0]) {
        absolute(AT_FDCWD, result, a, sizeof a);
        folderMade(a);
        made(0, a);
    }
    return result;
}

int rmdir(const char* path)
{
    operation("rmdir", path, NULL);
    char a[4096];
    beforeNameChanges(AT_FDCWD, path, a);
    const int r = REAL(rmdir)(path);
    removed(r, a);
    return r;
}

int ftruncate(int fd, off_t length)
{
    fdOperation("ftruncate", fd);
    fdChanges(fd);
    return REAL(ftruncate)(fd, length);
}

int ftruncate64(int fd, off64_t length)
{
    fdOperation("ftruncate64", fd);
    fdChanges(fd);
    return REAL(ftruncate64)(fd, length);
}

int fsync(int fd)
{
    fdOperation("fsync", fd);
    const int r = REAL(fsync)(fd);
    if (r == 0)
        synced(fd);
    return r;
}

int fdatasync(int fd)
{
    fdOperation("fdatasync", fd);
    const int r = REAL(fdatasync)(fd);
    if (r == 0)
        synced(fd);
    return r;
}

ssize_t write(int fd, const void* data, size_t size)
{
    if (fullFd(fd)) {
        errno = ENOSPC;
        return -1;
    }
    fdChanges(fd);
    return REAL(write)(fd, data, size);
}

ssize_t writev(int fd, const struct iovec* parts, int count)
{
    if (fullFd(fd)) {
        errno = ENOSPC;
        return -1;
    }
    fdChanges(fd);
    return REAL(writev)(fd, parts, count);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset)
{
    if (fullFd(fd)) {
        errno = ENOSPC;
        return -1;
    }
    fdChanges(fd);
    return REAL(pwrite)(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset)
{
    if (fullFd(fd)) {
        errno = ENOSPC;
        return -1;
    }
    fdChanges(fd);
    return REAL(pwrite64)(fd, data, size, offset);
}

size_t fwrite(const void* data, size_t size, size_t count, FILE* stream)
{
    if (fullFd(fileno(stream))) {
        errno = ENOSPC;
        return 0;
    }
    fdChanges(fileno(stream));
    return REAL(fwrite)(data, size, count, stream);
}
