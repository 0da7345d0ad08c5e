/*
 * Starts real programs and a private X server, and lets a test serve the clipboard while those
 * programs talk to it. Child carries the rest: it wires a process's descriptors, reads its output
 * and reaps it, and XServer and WindowManager each own one, so their processes end with them. The
 * server has to exist first, because the window manager and the test programs get its display
 * through the environment. The pump functions work in the test's own thread, taking turns between
 * handling X events and sleeping in poll, since a program waiting for clipboard data gets it from
 * this same process. The sleeps in poll are bounded by a deadline taken once at the start, so
 * steady traffic cannot extend them.
 */
#include "tests/system/x11_test_support.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/x11/x11_error_trap.h"

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

namespace corvanta::x11test {

namespace {

using SteadyClock = std::chrono::steady_clock;
// Hang guard: a stuck step gives up after this long (a failure, never a pass).
constexpr auto kGuard = std::chrono::seconds(30);

// Turns a deadline into a timeout for poll. A passed deadline has to give 0, which only checks,
// because poll takes a negative timeout as "wait forever".
int msLeft(SteadyClock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Builds the child's whole environment: the inherited entries, less those that an extra entry
// replaces, then the extras. Without the removal a name could stand in the list twice, and which
// one the program sees would depend on how it searches.
std::vector<std::string> environmentWith(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // The key keeps its equals sign, so names are compared whole: "DISPLAY=:0" gives
        // "DISPLAY=", which does not match an extra "DISPLAY_NAME=x".
        const std::string key = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const auto& x : extra)
            if (x.compare(0, key.size(), key) == 0)
                replaced = true;
        if (!replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// The result points into the strings of v, so v must outlive it and stay unchanged. The closing
// null is how exec finds the end of the list.
std::vector<char*> pointers(std::vector<std::string>& v) {
    std::vector<char*> p;
    for (auto& s : v)
        p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// Waits until fd is readable; false when the guard ran out.
bool readable(int fd, SteadyClock::time_point deadline) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, msLeft(deadline)) > 0;
}

}  // namespace

// Starts argv[0], looked up on PATH, and throws when it cannot be started; argv must hold at least
// the program. The file actions are only recorded here and run in the child, in the order they
// were added, before the program begins.
Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
             bool keepStdout, int passFd) {
    std::vector<std::string> args = argv;
    std::vector<std::string> env = environmentWith(extraEnv);
    auto argp = pointers(args);
    auto envp = pointers(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeFds[2] = {-1, -1};
    if (keepStdout) {
        // Both ends close on exec, so other children do not inherit them and hold the pipe open.
        // The copy that dup2 makes as descriptor 1 does not carry that flag and stays open for the
        // program.
        if (pipe2(pipeFds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (passFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, passFd, 3);
    const int rc =
        posix_spawnp(&pid_, args[0].c_str(), &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (keepStdout) {
        // The child has its own copy of the write end by now. If this one stayed open, reading
        // would never reach end of file, even after the program exits.
        close(pipeFds[1]);
        out_ = pipeFds[0];
    }
    if (rc != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + args[0]);
    }
}

// After wait() or finish() has reaped the process, terminate() returns at once and only the pipe
// is left to close.
Child::~Child() {
    terminate();
    if (out_ >= 0)
        close(out_);
}

// Reads byte by byte so that nothing after the newline is taken: the next readLine() or finish()
// goes on with the following line. The deadline covers the whole line, and without a kept stdout
// the result is empty at once.
std::string Child::readLine() {
    std::string line;
    const auto deadline = SteadyClock::now() + kGuard;
    char c;
    while (out_ >= 0 && readable(out_, deadline) && read(out_, &c, 1) == 1) {
        if (c == '\n')
            break;
        line.push_back(c);
    }
    return line;
}

// Drains stdout before waiting, because a program that writes more than the pipe holds blocks
// until someone reads and would never exit. With a null output the data is read and dropped. If
// the guard runs out, the process is ended and the result is -1.
int Child::finish(std::string* output) {
    const auto deadline = SteadyClock::now() + kGuard;
    char buf[65536];
    while (out_ >= 0) {
        if (!readable(out_, deadline)) {
            terminate();
            return -1;
        }
        const ssize_t n = read(out_, buf, sizeof buf);
        if (n <= 0)
            break;
        if (output)
            output->append(buf, static_cast<std::size_t>(n));
    }
    return wait();
}

int Child::wait() {
    if (pid_ < 0)
        return -1;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, 0);
    // Once reaped, the process number may be given to another process. Clearing it keeps a later
    // terminate() from signalling a stranger, and makes a second wait() return -1.
    pid_ = -1;
    if (r < 0 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

void Child::terminate() {
    if (pid_ < 0)
        return;
    kill(pid_, SIGTERM);
    // A process that ignores SIGTERM is killed once the guard runs out.
    const auto deadline = SteadyClock::now() + std::chrono::seconds(5);
    int status = 0;
    // With WNOHANG the result is 0 while the process still runs. Its number, once it has ended, or
    // -1 on an error both leave the loop.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (SteadyClock::now() > deadline) {
            // SIGKILL cannot be caught or ignored, so the wait after it may block.
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        usleep(10000);
    }
    pid_ = -1;
}

DisplayRange testDisplayRange() {
    const char* value = std::getenv("CORVANTA_TEST_DISPLAYS");
    if (!value || !*value)
        return DisplayRange{};
    const std::string text = value;
    auto fail = [&] {
        return std::runtime_error("CORVANTA_TEST_DISPLAYS=\"" + text +
                                  "\" is no range of display numbers such as 200-299");
    };
    const std::size_t dash = text.find('-');
    // Refuses "200", "-299" and "200-", so both parts handed to number() have at least one
    // character.
    if (dash == std::string::npos || dash == 0 || dash + 1 == text.size())
        throw fail();
    auto number = [&](const std::string& part) {
        // Five digits at most keep std::stoi from overflowing. A second dash fails here too:
        // "1-2-3" splits into "1" and "2-3", and the latter holds a character that is no digit.
        if (part.size() > 5 || part.find_first_not_of("0123456789") != std::string::npos)
            throw fail();
        return std::stoi(part);
    };
    const DisplayRange r{number(text.substr(0, dash)), number(text.substr(dash + 1))};
    if (r.first > r.last)
        throw fail();
    return r;
}

// Tries the range in ascending order. The lock file only saves a useless start; what decides is
// the number Xvfb reports. If another server takes the display in between, Xvfb exits without an
// answer and the next number is tried.
XServer::XServer() {
    const DisplayRange range = testDisplayRange();
    for (int n = range.first; n <= range.last; ++n) {
        const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        struct stat st;
        if (stat(lock.c_str(), &st) == 0)
            continue;
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            break;
        // Keep the write end clear of the descriptor number it gets in the child.
        const int high = fcntl(fds[1], F_DUPFD_CLOEXEC, 10);
        close(fds[1]);
        fds[1] = high;
        // Xvfb writes the display number to fd 3 once it accepts connections, and exits
        // at once when the display is taken.
        auto xvfb = std::make_unique<Child>(
            std::vector<std::string>{"Xvfb", std::string(":").append(std::to_string(n)),
                                     "-nolisten", "tcp", "-displayfd", "3", "-screen", "0",
                                     "1280x1024x24"},
            std::vector<std::string>{}, false, fds[1]);
        // With this copy closed, Xvfb holds the write end, so its exit shows as end of file and
        // the loop below stops at once instead of waiting for the guard.
        close(fds[1]);
        std::string answer;
        const auto deadline = SteadyClock::now() + kGuard;
        char c;
        while (readable(fds[0], deadline) && read(fds[0], &c, 1) == 1 && c != '\n')
            answer.push_back(c);
        close(fds[0]);
        // An empty or different answer means that this display did not come up. The Child goes out
        // of scope with this round, which ends the process.
        if (answer == std::to_string(n)) {
            display_ = std::string(":").append(answer);
            xvfb_ = std::move(xvfb);
            return;
        }
    }
    throw std::runtime_error("no free display for Xvfb in :" + std::to_string(range.first) +
                             " to :" + std::to_string(range.last));
}

XServer::~XServer() = default;

namespace {

Window windowProperty(Display* dpy, Window w, Atom property) {
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* p = nullptr;
    Window result = None;
    // Accepts exactly one item of format 32; anything else gives None. Xlib hands out such items
    // as unsigned long, even where that type is 64 bits wide, hence the cast.
    if (XGetWindowProperty(dpy, w, property, 0, 1, False, AnyPropertyType, &type, &format, &n,
                           &after, &p) == Success &&
        p && format == 32 && n == 1)
        result = static_cast<Window>(*reinterpret_cast<unsigned long*>(p));
    if (p)
        XFree(p);
    return result;
}

// Takes the queued and arriving events until `found` accepts one or `until` passes.
bool eventBefore(Display* dpy, SteadyClock::time_point until,
                 const std::function<bool(const XEvent&)>& found) {
    // The queue is emptied before each sleep. Events that Xlib has already read from the socket no
    // longer make it readable, so polling first could sleep while the wanted event waits. Events
    // that are not accepted are dropped.
    for (;;) {
        while (XPending(dpy) > 0) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (found(ev))
                return true;
        }
        if (!readable(ConnectionNumber(dpy), until))
            return false;
    }
}

}  // namespace

WindowManager::WindowManager(const XServer& server) {
    Display* dpy = XOpenDisplay(server.display().c_str());
    if (!dpy)
        throw std::runtime_error("cannot open the test display");
    x11::adoptDisplay(dpy);
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, PropertyChangeMask);
    // The server has to know of the selection before openbox starts, or the change of the root's
    // property could pass unseen.
    XSync(dpy, False);
    openbox_ = std::make_unique<Child>(std::vector<std::string>{"openbox"}, server.env());
    const auto deadline = SteadyClock::now() + kGuard;

    // First its check window: the root names it, and it names itself.
    const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
    // The test against None comes first because the second read needs a window to ask. The window
    // must also name itself.
    auto checked = [&] {
        const Window w = windowProperty(dpy, root, check);
        return w != None && windowProperty(dpy, w, check) == w;
    };
    // Looks once before waiting, as the property may be set already. After that an event serves as
    // a cue to look again, whatever it reports.
    bool running =
        checked() || eventBefore(dpy, deadline, [&](const XEvent&) { return checked(); });

    // openbox names the check window before its event loop runs and drops what other
    // clients ask meanwhile (a window mapped then stays unmapped). It runs once it answers
    // a request for a window's frame extents; the request goes again at each pause until
    // then, as a dropped one is never answered.
    const Window probe = XCreateSimpleWindow(dpy, root, 0, 0, 1, 1, 0, 0, 0);
    // The answer comes as a property set on the probe, so its changes have to be watched before
    // the first request is sent.
    XSelectInput(dpy, probe, PropertyChangeMask);
    const Atom request = XInternAtom(dpy, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = XInternAtom(dpy, "_NET_FRAME_EXTENTS", False);
    constexpr auto kPause = std::chrono::milliseconds(50);
    bool answered = false;
    while (running && !answered && SteadyClock::now() < deadline) {
        XEvent ask{};
        ask.xclient.type = ClientMessage;
        ask.xclient.window = probe;
        ask.xclient.message_type = request;
        ask.xclient.format = 32;
        XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ask);
        XFlush(dpy);
        // Waits 50 ms for an answer, or less near the deadline, then the loop asks again.
        answered = eventBefore(
            dpy, std::min(deadline, SteadyClock::now() + kPause), [&](const XEvent& ev) {
                return ev.type == PropertyNotify && ev.xproperty.window == probe &&
                       ev.xproperty.atom == extents && ev.xproperty.state == PropertyNewValue;
            });
    }
    XDestroyWindow(dpy, probe);
    XSync(dpy, False);
    XCloseDisplay(dpy);
    x11::releaseDisplay(dpy);
    // Thrown only after the connection is closed. Members already built are destroyed when a
    // constructor throws, so the openbox process ends as well.
    if (!running || !answered)
        throw std::runtime_error("openbox did not start");
}

WindowManager::~WindowManager() = default;

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "corvanta-x11-XXXXXX").string();
    // mkdtemp writes the generated name over the six X's, which is why the template is a
    // modifiable string and is stored only afterwards.
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    // The overload with an error code does not throw for a file that cannot be removed, which
    // matters in a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// Replaces a file of the same name. Binary mode keeps the bytes as given, and the stream is closed
// on return, so the path can be handed to another program right away.
std::string TempDir::write(const std::string& name, const std::string& bytes) const {
    const std::string path = file(name);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// done() is asked after every batch, so a condition that already holds succeeds without any event
// arriving.
bool pumpUntil(X11Clipboard& clipboard, const std::function<bool()>& done) {
    const auto deadline = SteadyClock::now() + kGuard;
    for (;;) {
        clipboard.processPendingEvents();
        if (done())
            return true;
        // One call handles a batch of events; the rest may wait in the queue already.
        if (!clipboard.hasQueuedEvents() && !readable(clipboard.connectionFd(), deadline))
            return false;
    }
}

// Reading the output and serving the clipboard have to take turns: the program may be waiting for
// clipboard data before it writes, or for room in the pipe before it asks for more.
RunResult runServing(X11Clipboard& clipboard, const std::vector<std::string>& argv,
                     const std::vector<std::string>& extraEnv) {
    RunResult result;
    Child child(argv, extraEnv, true);
    const auto deadline = SteadyClock::now() + kGuard;
    char buf[65536];
    for (;;) {
        clipboard.processPendingEvents();
        pollfd p[2] = {{child.stdoutFd(), POLLIN, 0}, {clipboard.connectionFd(), POLLIN, 0}};
        // Events left in the queue by the last batch are handled before any sleep.
        const bool queued = clipboard.hasQueuedEvents();
        // With events queued, poll only looks and does not sleep. A result of 0 is then no
        // timeout, which is why the next test asks for queued as well.
        const int ready = poll(p, 2, queued ? 0 : msLeft(deadline));
        if (ready < 0 || (ready == 0 && !queued))
            return result;  // guard: child is killed
        // A closed pipe is reported as POLLHUP rather than POLLIN, so any flag leads to a read.
        // Data still in the pipe comes first, and then 0 ends the loop.
        if (p[0].revents) {
            const ssize_t n = read(child.stdoutFd(), buf, sizeof buf);
            if (n <= 0)
                break;
            result.output.append(buf, static_cast<std::size_t>(n));
        }
    }
    // The clipboard is no longer served from here on, so the program must need no further answers
    // once it has closed its stdout.
    result.status = child.wait();
    return result;
}

RunResult run(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
    RunResult result;
    Child child(argv, extraEnv, true);
    result.status = child.finish(&result.output);
    return result;
}

// Climbs from the focused window towards the root until it meets w. If the focus is on a
// grandchild of w, the third comparison matches. None and PointerRoot are special values, not
// windows, so they have no parent to ask for.
bool inputFocusWithin(Display* dpy, Window w) {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    while (focus != None && focus != PointerRoot) {
        if (focus == w)
            return true;
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(dpy, focus, &root, &parent, &children, &n))
            return false;
        if (children)
            XFree(children);
        // The top is reached without a match; w being the root itself was already caught by the
        // comparison above.
        if (focus == root)
            return false;
        focus = parent;
    }
    return false;
}

}  // namespace corvanta::x11test
