// Preloaded (LD_PRELOAD) into a child process of a test. Once armed through velona_fault_arm(), it
// counts every call that changes what is on the disk (opening for writing, rename, link, unlink,
// mkdir, rmdir, truncate, fsync), can log each with its path, ends the process with SIGKILL right
// before a chosen one, and can fail writes to files under a folder with ENOSPC, as a full disk does.
// Until armed every call passes straight through.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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
        if (writes(flags))                                                                                 \
            operation(#name, path, NULL);                                                                  \
        return REAL(name)(path, flags, mode);                                                              \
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
        if (writes(flags))                                                                                 \
            operation(#name, path, NULL);                                                                  \
        return REAL(name)(dir, path, flags, mode);                                                         \
    }
OPENAT_LIKE(openat)
OPENAT_LIKE(openat64)

FILE* fopen(const char* path, const char* mode)
{
    if (strpbrk(mode, "wa+"))
        operation("fopen", path, NULL);
    return REAL(fopen)(path, mode);
}

FILE* fopen64(const char* path, const char* mode)
{
    if (strpbrk(mode, "wa+"))
        operation("fopen64", path, NULL);
    return REAL(fopen64)(path, mode);
}

int rename(const char* from, const char* to)
{
    operation("rename", from, to);
    return REAL(rename)(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    operation("renameat", from, to);
    return REAL(renameat)(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
    operation("renameat2", from, to);
    return REAL(renameat2)(fromDir, from, toDir, to, flags);
}

int link(const char* from, const char* to)
{
    operation("link", from, to);
    return REAL(link)(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    operation("linkat", from, to);
    return REAL(linkat)(fromDir, from, toDir, to, flags);
}

int unlink(const char* path)
{
    operation("unlink", path, NULL);
    return REAL(unlink)(path);
}

int unlinkat(int dir, const char* path, int flags)
{
    operation("unlinkat", path, NULL);
    return REAL(unlinkat)(dir, path, flags);
}

int mkdir(const char* path, mode_t mode)
{
    operation("mkdir", path, NULL);
    return REAL(mkdir)(path, mode);
}

int rmdir(const char* path)
{
    operation("rmdir", path, NULL);
    return REAL(rmdir)(path);
}

int ftruncate(int fd, off_t length)
{
    fdOperation("ftruncate", fd);
    return REAL(ftruncate)(fd, length);
}

int ftruncate64(int fd, off64_t length)
{
    fdOperation("ftruncate64", fd);
    return REAL(ftruncate64)(fd, length);
}

int fsync(int fd)
{
    fdOperation("fsync", fd);
    return REAL(fsync)(fd);
}

int fdatasync(int fd)
{
    fdOperation("fdatasync", fd);
    return REAL(fdatasync)(fd);
}

ssize_t write(int fd, const void* data, size_t size)
{
    if (fullFd(fd)) {
        errno = ENOSPC;
        return -1;
    }
    return REAL(write)(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset)
{
    if (fullFd(fd)) {
        errno = ENOSPC;
        return -1;
    }
    return REAL(pwrite)(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset)
{
    if (fullFd(fd)) {
        errno = ENOSPC;
        return -1;
    }
    return REAL(pwrite64)(fd, data, size, offset);
}

size_t fwrite(const void* data, size_t size, size_t count, FILE* stream)
{
    if (fullFd(fileno(stream))) {
        errno = ENOSPC;
        return 0;
    }
    return REAL(fwrite)(data, size, count, stream);
}
