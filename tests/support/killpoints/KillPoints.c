/* Preloaded into a child process by tests of what a kill leaves on the disk: once armed, the process
 * kills itself just before its n-th file operation (n from VELONA_KILL_AT), so that a test can end a
 * run at every point where files change. A run that never reaches n ends normally. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdlib.h>
#include <sys/sendfile.h>
#include <sys/types.h>
#include <unistd.h>

static long remaining = -1;

/* Called by the child when the operation under test begins. */
void velona_kill_points_arm(void)
{
    const char* at = getenv("VELONA_KILL_AT");
    remaining = at ? atol(at) : -1;
}

static void point(void)
{
    if (remaining > 0 && --remaining == 0)
        raise(SIGKILL);
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

static int opening(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0; }

/* The opens that can create or change a file; the mode is there only with O_CREAT. */
#define OPEN(name, params, args)                                                                    \
    int name params                                                                                 \
    {                                                                                               \
        va_list ap;                                                                                 \
        va_start(ap, flags);                                                                        \
        const mode_t mode = (flags & O_CREAT) ? va_arg(ap, mode_t) : 0;                             \
        va_end(ap);                                                                                 \
        if (opening(flags))                                                                         \
            point();                                                                                \
        return NEXT(name) args;                                                                     \
    }
OPEN(open, (const char* path, int flags, ...), (path, flags, mode))
OPEN(open64, (const char* path, int flags, ...), (path, flags, mode))
OPEN(openat, (int dir, const char* path, int flags, ...), (dir, path, flags, mode))
OPEN(openat64, (int dir, const char* path, int flags, ...), (dir, path, flags, mode))

ssize_t write(int fd, const void* buf, size_t n) { point(); return NEXT(write)(fd, buf, n); }
ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) { point(); return NEXT(pwrite)(fd, buf, n, at); }
ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t at) { point(); return NEXT(pwrite64)(fd, buf, n, at); }
int fsync(int fd) { point(); return NEXT(fsync)(fd); }
int fdatasync(int fd) { point(); return NEXT(fdatasync)(fd); }
int ftruncate(int fd, off_t n) { point(); return NEXT(ftruncate)(fd, n); }
int ftruncate64(int fd, off64_t n) { point(); return NEXT(ftruncate64)(fd, n); }
int rename(const char* a, const char* b) { point(); return NEXT(rename)(a, b); }
int renameat(int da, const char* a, int db, const char* b) { point(); return NEXT(renameat)(da, a, db, b); }
int renameat2(int da, const char* a, int db, const char* b, unsigned flags)
{
    point();
    return NEXT(renameat2)(da, a, db, b, flags);
}
int link(const char* a, const char* b) { point(); return NEXT(link)(a, b); }
int linkat(int da, const char* a, int db, const char* b, int flags) { point(); return NEXT(linkat)(da, a, db, b, flags); }
int unlink(const char* path) { point(); return NEXT(unlink)(path); }
int unlinkat(int dir, const char* path, int flags) { point(); return NEXT(unlinkat)(dir, path, flags); }
ssize_t copy_file_range(int in, off64_t* inAt, int out, off64_t* outAt, size_t n, unsigned flags)
{
    point();
    return NEXT(copy_file_range)(in, inAt, out, outAt, n, flags);
}
ssize_t sendfile(int out, int in, off_t* at, size_t n) { point(); return NEXT(sendfile)(out, in, at, n); }
