// bench_main_thread_watch PID: watches the main thread of process PID every millisecond until the process
// ends or this one is stopped, and prints each stretch of at least a millisecond during which that thread was
// away from its event loop's wait, as "<start> <end>" in seconds since the epoch (the clock of bash's
// $EPOCHREALTIME). Away means running, waiting for a processor, or blocked on anything but the wait for
// events (a lock, another thread's drawing, a page of memory): the stretches a person at the panel feels as a
// stall. Reads /proc/PID/task/PID/syscall, which the kernel shows to the process's owner only where ptrace
// would be allowed (root, or kernel.yama.ptrace_scope=0).
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t stopped = 0;

// The system calls an event loop sleeps in (x86-64 and AArch64 numbers): poll, select and epoll in their
// forms.
bool waitsForEvents(long call)
{
#if defined(__x86_64__)
    return call == 7 || call == 23 || call == 232 || call == 270 || call == 271 || call == 281 || call == 441;
#elif defined(__aarch64__)
    return call == 22 || call == 72 || call == 73 || call == 441;
#else
    (void)call;
    return false;
#endif
}

double epochSeconds()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PID\n", argv[0]);
        return 2;
    }
    const std::string path = std::string("/proc/") + argv[1] + "/task/" + argv[1] + "/syscall";
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    char text[256];
    if (file < 0 || pread(file, text, sizeof text - 1, 0) <= 0) {
        std::fprintf(stderr, "cannot read %s: %s (run as root, or with kernel.yama.ptrace_scope=0)\n",
            path.c_str(), std::strerror(errno));
        return 1;
    }
    std::signal(SIGTERM, [](int) { stopped = 1; });
    std::signal(SIGINT, [](int) { stopped = 1; });

    double awaySince = 0;
    while (!stopped) {
        const ssize_t length = pread(file, text, sizeof text - 1, 0);
        if (length <= 0)
            break; // the process ended
        text[length] = '\0';
        const double now = epochSeconds();
        // "running", or the number of the call the thread is blocked in and its arguments; -1 outside a call.
        const bool away
            = std::strncmp(text, "running", 7) == 0 || !waitsForEvents(std::strtol(text, nullptr, 10));
        if (away && awaySince == 0) {
            awaySince = now;
        } else if (!away && awaySince != 0) {
            if (now - awaySince >= 0.001) {
                std::printf("%.6f %.6f\n", awaySince, now);
                std::fflush(stdout);
            }
            awaySince = 0;
        }
        const timespec millisecond { 0, 1'000'000 };
        nanosleep(&millisecond, nullptr);
    }
    if (awaySince != 0)
        std::printf("%.6f %.6f\n", awaySince, epochSeconds());
    return 0;
}
