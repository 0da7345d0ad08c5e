/*
 * Prepares a throwaway installation of the program and drives it from outside, through X clients
 * and process signals. The ProgramTest constructor lays out the folders, and env() points the
 * child processes at them and at the test's X server. A test may fill the index with writeStore
 * before it starts the program, then act through xdotool or xclip and read the index back. Since
 * the program runs as a separate process, its progress is observed by polling with waitFor.
 * ClipboardReadWatch keeps its own X connection and infers clipboard reads from property events on
 * it.
 */
#include "tests/system/program_test_support.h"

#include "tests/fakes/fake_env.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace corvanta::programtest {

namespace fs = std::filesystem;
using x11test::Child;

// done() is called before the clock is looked at, so a condition that already holds succeeds even
// with a zero guard. The deadline is checked only between calls, so a slow done() can run past it.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds guard) {
    const auto deadline = std::chrono::steady_clock::now() + guard;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A file that cannot be opened reads as an empty string, so a caller can poll for contents before
// the file exists.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

ClipboardReadWatch::ClipboardReadWatch(const std::string& display) {
    dpy_ = XOpenDisplay(display.c_str());
    if (!dpy_)
        throw std::runtime_error("cannot open the test display");
    // The owner is the program's own clipboard window; its captures read through another
    // window of the same name, on the reader's connection.
    const Window owner = XGetSelectionOwner(dpy_, XInternAtom(dpy_, "CLIPBOARD", False));
    char* ownerName = nullptr;
    if (owner == None || !XFetchName(dpy_, owner, &ownerName) || !ownerName) {
        // With no owner this stores None, which makes watching() false and waitForRead() give up
        // at once. An owner without a name is watched alone.
        windows_.push_back(owner);
    } else {
        const std::string name = ownerName;
        XFree(ownerName);
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i) {
                char* n = nullptr;
                if (XFetchName(dpy_, children[i], &n) && n) {
                    if (name == n)
                        windows_.push_back(children[i]);
                    XFree(n);
                }
            }
            if (children)
                XFree(children);
        }
    }
    for (Window w : windows_)
        if (w != None)
            XSelectInput(dpy_, w, PropertyChangeMask);
    // XSelectInput is only buffered by Xlib. The round trip puts the selection in force before the
    // constructor returns, so a read right afterwards is not missed.
    XSync(dpy_, False);
}

ClipboardReadWatch::~ClipboardReadWatch() {
    XCloseDisplay(dpy_);
}

void ClipboardReadWatch::drain() {
    // The round trip brings in events the server has already generated; without it they could
    // arrive after the loop and pass for a new read.
    XSync(dpy_, False);
    while (XPending(dpy_) > 0) {
        XEvent ev;
        XNextEvent(dpy_, &ev);
    }
}

bool ClipboardReadWatch::waitForRead() {
    // Events that do not match are discarded, including the PropertyNotify for a newly written
    // value. The first matching deletion ends the wait, and later ones stay queued for the next
    // call.
    return watching() && waitFor([&] {
               while (XPending(dpy_) > 0) {
                   XEvent ev;
                   XNextEvent(dpy_, &ev);
                   if (ev.type == PropertyNotify && ev.xproperty.state == PropertyDelete &&
                       std::find(windows_.begin(), windows_.end(), ev.xproperty.window) !=
                           windows_.end())
                       return true;
               }
               return false;
           });
}

ProgramTest::ProgramTest() {
    fs::create_directory(programDir());
    fs::create_directory(dir.file("home"));
    fs::create_directory(dir.file("tmp"));
    fs::create_directory(dir.file("runtime"));
    // The XDG convention for a runtime folder is access by its owner alone.
    fs::permissions(dir.file("runtime"), fs::perms::owner_all);
    fs::copy_file(CORVANTA_PROGRAM, program());
    // The program finds its hook library beside it (RUNPATH $ORIGIN).
    fs::copy_file(CORVANTA_HOOK_LIBRARY, programFile("libcorvhook.so"));
    // A portable installation: the program keeps its files in its own folder, where the
    // tests read them.
    writeFile(programFile("corvanta.portable"), "");
}

std::vector<std::string> ProgramTest::env() const {
    std::vector<std::string> e = server.env();
    e.push_back("HOME=" + dir.file("home"));
    e.push_back("XDG_DATA_HOME=" + dir.file("home/share"));
    e.push_back("TMPDIR=" + dir.file("tmp"));
    e.push_back("XDG_RUNTIME_DIR=" + dir.file("runtime"));
    e.push_back("QT_QPA_PLATFORM=xcb");
    return e;
}

x11test::RunResult ProgramTest::run(const std::vector<std::string>& argv) const {
    return x11test::run(argv, env());
}

void ProgramTest::writeStore(const std::function<void(ClipStore&, StoreEnv&)>& fill) const {
    std::filesystem::create_directories(dataDir());
    testing::TestEnv t;
    t.env.dataDir = dataDir();
    ClipStore store;
    store.makeDefault();
    fill(store, t.env);
    const Bytes index = writeIndex(store);
    writeFile(indexFile(), std::string(index.begin(), index.end()));
}

ClipStore ProgramTest::readStore() const {
    testing::TestEnv t;
    t.env.dataDir = dataDir();
    ClipStore store;
    const std::string bytes = readFile(indexFile());
    // EXPECT is used because ASSERT needs a void function, so the store is returned even after a
    // failure.
    EXPECT_FALSE(readIndex(t.env, Bytes(bytes.begin(), bytes.end()), store)) << indexFile();
    return store;
}

void ProgramTest::xdotool(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    // ASSERT leaves only this helper; the calling test goes on with the failure recorded.
    ASSERT_EQ(run(argv).status, 0) << "xdotool " << args.front();
}

std::unique_ptr<Child> ProgramTest::startCorvanta() const {
    return std::make_unique<Child>(std::vector<std::string>{program()}, env());
}

std::optional<std::string> ProgramTest::visibleWindow(const std::string& name) const {
    // The anchors make xdotool's pattern search cover the whole name: "Paste target" does not find
    // "Paste target 2".
    x11test::RunResult r = run({"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"});
    if (r.status != 0 || r.output.empty())
        return std::nullopt;
    // Output "123\n456\n" gives "123".
    return r.output.substr(0, r.output.find('\n'));
}

std::optional<std::string> ProgramTest::waitForWindow(const std::string& name) const {
    std::optional<std::string> w;
    waitFor([&] { return (w = visibleWindow(name)).has_value(); });
    return w;
}

std::optional<std::string> ProgramTest::clipboard(const std::string& target) const {
    std::vector<std::string> argv = {"xclip", "-selection", "clipboard", "-o"};
    if (!target.empty()) {
        argv.push_back("-t");
        argv.push_back(target);
    }
    x11test::RunResult r = run(argv);
    // Nothing means that xclip failed, which stays distinct from an empty clipboard text.
    if (r.status != 0)
        return std::nullopt;
    return r.output;
}

bool ProgramTest::waitUntilRunning() const {
    return waitFor([&] { return clipboard() == std::optional<std::string>(" "); });
}

int ProgramTest::endWithSigterm(Child& child) {
    return endWithSignal(child, SIGTERM);
}

int ProgramTest::endWithSignal(Child& child, int signal) {
    ::kill(child.pid(), signal);
    return waitForExit(child);
}

int ProgramTest::waitForExit(Child& child) {
    siginfo_t info{};
    const bool exited = waitFor([&] {
        // With WNOHANG, waitid also returns 0 when the child has not exited; a nonzero si_pid is
        // what tells an exit, so it is cleared before each try.
        info.si_pid = 0;
        return ::waitid(P_PID, static_cast<id_t>(child.pid()), &info,
                        WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid != 0;
    });
    // WNOWAIT left the exit status uncollected, so wait() can still fetch it. It is called only
    // after the exit was seen; a timeout gives -1 instead of blocking.
    return exited ? child.wait() : -1;
}

// Looks without collecting the status, so waitForExit can still follow. If waitid fails, the
// answer is false.
bool ProgramTest::stillRunning(Child& child) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(child.pid()), &info, WEXITED | WNOHANG | WNOWAIT) ==
               0 &&
           info.si_pid == 0;
}

}  // namespace corvanta::programtest
