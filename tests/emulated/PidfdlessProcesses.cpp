// Loaded into every test program of a cross build while it runs under
// qemu-user. Qt's QProcess starts children with clone(CLONE_PIDFD) when the
// kernel offers pidfds, which it asks by a waitid(P_PIDFD) probe. qemu-user
// 7.2 passes the probe through to the kernel, which says yes, but then
// refuses CLONE_PIDFD itself: QProcess is left with a child pid of -1, and
// its kill() or terminate() then signals every process the user may signal.
// Answering the probe as a kernel without pidfds does makes Qt fork and wait
// for its children the classic way, which qemu-user emulates.
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#ifndef P_PIDFD
#define P_PIDFD 3
#endif

extern "C" long syscall(long number, ...)
{
    va_list list;
    va_start(list, number);
    long a[6];
    for (long& value : a)
        value = va_arg(list, long);
    va_end(list);
    if (number == SYS_waitid && a[0] == P_PIDFD) {
        errno = EINVAL;
        return -1;
    }
    using Syscall = long (*)(long, ...);
    static const auto next = reinterpret_cast<Syscall>(dlsym(RTLD_NEXT, "syscall"));
    return next(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

namespace {
// Programs the test starts (direwolf, the shell) are not emulated and must
// not be asked to load an arm64 library.
struct ForgetPreload {
    ForgetPreload() { unsetenv("LD_PRELOAD"); }
} forgetPreload;
} // namespace
