// Starts a program and reports, as one line of JSON, when its window first
// showed pixels and how much memory it had needed by then:
//
//   first_frame [--size 645x585] [--hold 1] [--click S] [--timeout 30] [--smaps FILE] [--verbose]
//               -- program [args...]
//
// Times are milliseconds from just before fork/exec, on the monotonic clock:
//   created_ms  the window of that size was created,
//   mapped_ms   it was mapped,
//   first_ms    the first drawing inside it (the first frame),
//   full_ms     the moment drawing had covered every pixel of it,
// and the CPU time the program (all its threads) had used at the first frame
// and at the end.
// `hold` seconds after the first frame the program's peak resident memory
// (VmHWM) and current resident memory (VmRSS) are read from /proc, the share
// of lit pixels in the window is measured (and, with --smaps, its memory map
// with the resident size of each mapping is copied to FILE), and the program
// is ended.
//
// With --click, S seconds after the first frame the probe clicks the middle of
// the window (XTest, as a player's mouse would) and reports when the
// drawing that follows began and when it ended (the last drawing before a
// quiet `hold` seconds), and the CPU time the program used in between:
//   click_first_ms  from the click to the first drawing inside the window,
//   click_done_ms   from the click to the last drawing of the screen it opened,
//   click_cpu_ms    the program's CPU time from the click to the end of that.
//
// Drawing is seen through an X Damage object on the root window, created
// before the program starts, so even the quickest first paint cannot slip
// past. Without a compositor every window draws straight to the screen, and
// the root's damage reports it. Meant for a private X server (Xvfb) on which
// nothing else draws.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double nowMs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

[[noreturn]] void fail(const std::string& why)
{
    std::fprintf(stderr, "first_frame: %s\n", why.c_str());
    std::exit(2);
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool mapped = false;
};

long statusField(pid_t pid, const char* field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return -1;
}

double litShare(Display* display, Window root, const Geometry& g)
{
    XImage* image = XGetImage(
        display, root, g.x, g.y, static_cast<unsigned>(g.width), static_cast<unsigned>(g.height), AllPlanes, ZPixmap);
    if (!image)
        return -1.0;
    long lit = 0;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const unsigned r = (pixel >> 16) & 0xFF, gr = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            if (r > 24 || gr > 24 || b > 24)
                ++lit;
        }
    XDestroyImage(image);
    return static_cast<double>(lit) / (static_cast<double>(g.width) * g.height);
}

// CPU time of the whole program so far, in milliseconds, with nanosecond
// resolution (unlike the clock ticks of /proc/PID/stat) and counting the
// threads that have ended too (unlike their schedstat, gone with them).
double cpuMs(pid_t pid)
{
    clockid_t clock;
    timespec spent {};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &spent) != 0)
        return -1.0;
    return static_cast<double>(spent.tv_sec) * 1e3 + static_cast<double>(spent.tv_nsec) / 1e6;
}

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(10'000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace

int main(int argc, char* argv[])
{
    int width = 645, height = 585;
    double holdSeconds = 1.0, timeoutSeconds = 30.0;
    std::optional<double> clickSeconds;
    bool verbose = false;
    std::string smapsCopy;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2)
                fail("--size wants WIDTHxHEIGHT");
        } else if (arg == "--hold" && i + 1 < argc) {
            holdSeconds = std::atof(argv[++i]);
        } else if (arg == "--click" && i + 1 < argc) {
            clickSeconds = std::atof(argv[++i]);
        } else if (arg == "--timeout" && i + 1 < argc) {
            timeoutSeconds = std::atof(argv[++i]);
        } else if (arg == "--smaps" && i + 1 < argc) {
            smapsCopy = argv[++i];
        } else if (arg == "--verbose") {
            verbose = true;
        } else {
            fail("unknown argument " + arg);
        }
    }
    if (i >= argc)
        fail("usage: first_frame [--size WxH] [--hold S] [--click S] [--timeout S] [--smaps FILE] [--verbose] -- "
             "program "
             "[args...]");
    char** command = argv + i;

    Display* display = XOpenDisplay(nullptr);
    if (!display)
        fail("cannot open the display");
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError))
        fail("the X server has no DAMAGE extension");
    int major = 0, minor = 0;
    XDamageQueryVersion(display, &major, &minor);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    const Damage damage = XDamageCreate(display, root, XDamageReportRawRectangles);
    XSync(display, False);
    while (XPending(display)) { // whatever happened before the start is not ours
        XEvent event;
        XNextEvent(display, &event);
    }
    const int fd = ConnectionNumber(display);
    fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);

    const double start = nowMs();
    const pid_t pid = fork();
    if (pid < 0)
        fail(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        execvp(command[0], command);
        std::fprintf(stderr, "first_frame: cannot run %s: %s\n", command[0], std::strerror(errno));
        _exit(127);
    }

    std::map<Window, Geometry> windows;
    std::optional<Window> target;
    std::optional<double> createdMs, mappedMs, firstMs, fullMs, firstCpuMs;
    std::vector<unsigned char> covered(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    std::size_t coveredCount = 0;
    // The click, and the drawing inside the window after it.
    std::optional<double> clickMs, clickFirstMs, clickLastMs, clickCpuMs;
    const double deadline = start + timeoutSeconds * 1e3;

    auto handle = [&](XEvent& event, double at) {
        if (event.type == CreateNotify) {
            const auto& e = event.xcreatewindow;
            windows[e.window] = Geometry {e.x, e.y, e.width, e.height, false};
            if (!createdMs && e.width == width && e.height == height)
                createdMs = at - start;
        } else if (event.type == ConfigureNotify) {
            const auto& e = event.xconfigure;
            auto& g = windows[e.window];
            g.x = e.x;
            g.y = e.y;
            g.width = e.width;
            g.height = e.height;
        } else if (event.type == MapNotify) {
            const auto& e = event.xmap;
            auto& g = windows[e.window];
            g.mapped = true;
            if (!target && g.width == width && g.height == height) {
                target = e.window;
                mappedMs = at - start;
            }
        } else if (event.type == UnmapNotify) {
            windows[event.xunmap.window].mapped = false;
        } else if (event.type == damageEvent + XDamageNotify) {
            const auto& e = *reinterpret_cast<XDamageNotifyEvent*>(&event);
            if (verbose)
                std::fprintf(stderr, "%9.3f ms damage %dx%d+%d+%d\n", at - start, e.area.width, e.area.height, e.area.x,
                    e.area.y);
            if (!target)
                return;
            const Geometry& g = windows[*target];
            const int left = std::max<int>(e.area.x, g.x), top = std::max<int>(e.area.y, g.y);
            const int right = std::min<int>(e.area.x + e.area.width, g.x + g.width);
            const int bottom = std::min<int>(e.area.y + e.area.height, g.y + g.height);
            if (left >= right || top >= bottom)
                return;
            if (!firstMs) {
                firstMs = at - start;
                firstCpuMs = cpuMs(pid);
            }
            if (clickMs) {
                if (!clickFirstMs)
                    clickFirstMs = at - start;
                clickLastMs = at - start;
            }
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x) {
                    auto& cell = covered[static_cast<std::size_t>(y - g.y) * width + (x - g.x)];
                    if (!cell) {
                        cell = 1;
                        ++coveredCount;
                    }
                }
            if (!fullMs && coveredCount == covered.size())
                fullMs = at - start;
        }
        if (verbose && event.type != damageEvent + XDamageNotify) {
            static const char* names[] = {"", "", "KeyPress", "KeyRelease", "ButtonPress", "ButtonRelease",
                "MotionNotify", "EnterNotify", "LeaveNotify", "FocusIn", "FocusOut", "KeymapNotify", "Expose",
                "GraphicsExpose", "NoExpose", "VisibilityNotify", "CreateNotify", "DestroyNotify", "UnmapNotify",
                "MapNotify", "MapRequest", "ReparentNotify", "ConfigureNotify"};
            const char* name = event.type < 23 ? names[event.type] : "other";
            Window subject = event.xany.window;
            if (event.type == CreateNotify)
                subject = event.xcreatewindow.window;
            else if (event.type == MapNotify)
                subject = event.xmap.window;
            else if (event.type == UnmapNotify)
                subject = event.xunmap.window;
            else if (event.type == ConfigureNotify)
                subject = event.xconfigure.window;
            std::fprintf(stderr, "%9.3f ms %s window 0x%lx\n", at - start, name, subject);
        }
    };

    // Wait for the first frame, then hold, still following the drawing; with
    // a click, click once the time for it has come and hold on until the
    // drawing it brought has been quiet for as long.
    std::optional<double> holdUntil;
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            handle(event, nowMs());
        }
        const double now = nowMs();
        if (firstMs && !holdUntil)
            holdUntil = start + *firstMs + (clickSeconds ? *clickSeconds : holdSeconds) * 1e3;
        if (clickSeconds && clickMs && now >= *holdUntil) {
            if (!clickLastMs)
                fail("nothing was drawn after the click");
            if (now >= start + *clickLastMs + holdSeconds * 1e3)
                break;
            holdUntil = start + *clickLastMs + holdSeconds * 1e3;
        } else if (clickSeconds && holdUntil && now >= *holdUntil) {
            const Geometry& g = windows[*target];
            XTestFakeMotionEvent(display, DefaultScreen(display), g.x + g.width / 2, g.y + g.height / 2, CurrentTime);
            const double cpuBefore = cpuMs(pid);
            clickMs = nowMs() - start;
            XTestFakeButtonEvent(display, Button1, True, CurrentTime);
            XTestFakeButtonEvent(display, Button1, False, CurrentTime);
            XFlush(display);
            clickCpuMs = -cpuBefore;
            holdUntil = start + *clickMs + holdSeconds * 1e3;
        } else if (holdUntil && now >= *holdUntil) {
            break;
        }
        if (!holdUntil && now >= deadline) {
            stop(pid);
            fail("no frame within the time-out");
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            fail("the program ended before the measurement was over");
        pollfd p {fd, POLLIN, 0};
        const double until = holdUntil ? *holdUntil : deadline;
        poll(&p, 1, std::max(1, std::min(50, static_cast<int>(until - now))));
    }

    const double cpuAtEnd = cpuMs(pid);
    if (clickCpuMs)
        *clickCpuMs += cpuAtEnd;
    const long hwm = statusField(pid, "VmHWM");
    const long rss = statusField(pid, "VmRSS");
    const double lit = litShare(display, root, windows[*target]);
    if (!smapsCopy.empty()) {
        std::ifstream from("/proc/" + std::to_string(pid) + "/smaps");
        std::ofstream to(smapsCopy);
        to << from.rdbuf();
    }
    stop(pid);
    XDamageDestroy(display, damage);
    XCloseDisplay(display);

    auto field = [](const std::optional<double>& v) { return v ? std::to_string(*v) : std::string("null"); };
    std::printf("{\"created_ms\": %s, \"mapped_ms\": %s, \"first_ms\": %s, \"full_ms\": %s, "
                "\"cpu_at_first_ms\": %s, \"cpu_at_end_ms\": %.3f, \"vmhwm_kb\": %ld, \"vmrss_kb\": %ld, "
                "\"lit\": %.4f, \"click_first_ms\": %s, \"click_done_ms\": %s, \"click_cpu_ms\": %s}\n",
        field(createdMs).c_str(), field(mappedMs).c_str(), field(firstMs).c_str(), field(fullMs).c_str(),
        field(firstCpuMs).c_str(), cpuAtEnd, hwm, rss, lit,
        field(clickFirstMs ? std::optional(*clickFirstMs - *clickMs) : std::nullopt).c_str(),
        field(clickLastMs ? std::optional(*clickLastMs - *clickMs) : std::nullopt).c_str(), field(clickCpuMs).c_str());
    return 0;
}
