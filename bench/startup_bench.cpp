// Start-up of the real program on a private Xvfb with openbox: the built program and its hook
// library copied into a temporary program folder whose data folder holds a store of 50,000
// text clips of 200 bytes (bench/sample_clips.h) filed into categories, the same store with
// 30,000 of them in the Active List (which the window lists from the start; the list's limit
// set to keep them), and, for comparison, an empty one.
//
// This process watches the CLIPBOARD selection with XFixes. Each run starts the program and
// measures, from the moment it is spawned:
//   owned:   the program takes the clipboard with its start-up text (its creation, before the
//            store is loaded); this process then takes the clipboard over at once;
//   request: the program's first request for the clipboard's content (a SelectionRequest on
//            this process's window): the store is loaded and the program captures.
// It refuses the request, and every later one, and 0.5 s after the first request, once the
// start has settled (the window's contents are built while the first read is under way), it
// reads the program's VmRSS and RssAnon and kills it (nothing was captured, since the requests
// are refused; the store stays as written). Prints median and 95th
// percentile of each figure, and "name value unit" lines.
//
//   startup_bench [--runs N] [--program PATH] [--smaps DIR]
//       PATH: another build of the program (its hook library beside it), to compare two builds;
//       DIR: where each case's last run leaves a copy of the program's /proc/PID/smaps, to see
//       which mappings its resident pages are in
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "bench/sample_clips.h"
#include "tests/fakes/fake_env.h"
#include "tests/system/x11_test_support.h"
// Last: Xlib's macros (None, Bool, Status ...) clash with the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>

using namespace corvanta;
namespace fs = std::filesystem;

namespace {

constexpr auto kGuard = std::chrono::seconds(20);         // a stuck run ends the bench
constexpr auto kSettle = std::chrono::milliseconds(500);  // from the first request to the RSS

std::int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "startup_bench: %s\n", what.c_str());
    std::exit(1);
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out)
        fail("cannot write " + path);
}

long statusKbOf(pid_t pid, const char* key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::size_t n = std::strlen(key);
    while (std::getline(in, line)) {
        if (line.compare(0, n, key) == 0)
            return std::stol(line.substr(n));
    }
    return 0;
}

// A program folder as the system tests make it: the program, its hook library beside it, the
// portable marker, the settings without the tip of the day, and a data folder with the index.
class ProgramFolder {
public:
    ProgramFolder(int clips, int inActiveList, const std::string& program) {
        fs::create_directory(dir_.file("prog"));
        fs::create_directory(dir_.file("home"));
        fs::create_directory(dir_.file("tmp"));
        fs::create_directory(dir_.file("runtime"));
        fs::permissions(dir_.file("runtime"), fs::perms::owner_all);
        fs::copy_file(program, this->program());
        fs::copy_file(fs::path(program).parent_path() / "libcorvhook.so",
                      dir_.file("prog/libcorvhook.so"));
        writeFile(dir_.file("prog/corvanta.portable"), "");
        // An Active List limit that keeps what the store holds there.
        writeFile(dir_.file("prog/corvanta.ini"), "[General]\nDayTips=0\n[ActiveLists]\nText=" +
                                                      std::to_string(std::max(25, inActiveList)) +
                                                      "\n");
        const std::string data = dir_.file("prog/clipdata");
        fs::create_directory(data);
        fs::permissions(data, fs::perms::owner_all);
        if (clips > 0) {
            testing::TestEnv t;
            t.env.dataDir = data;
            ClipStore store;
            bench::fillSampleStore(t.env, store, clips, inActiveList);
            const Bytes index = writeIndex(store);
            indexBytes = index.size();
            writeFile(data + "/corvanta.dta", std::string(index.begin(), index.end()));
        }
    }
    std::string program() const { return dir_.file("prog/corvanta"); }
    std::vector<std::string> env(const std::string& display) const {
        return {"DISPLAY=" + display,
                "HOME=" + dir_.file("home"),
                "XDG_DATA_HOME=" + dir_.file("home/share"),
                "TMPDIR=" + dir_.file("tmp"),
                "XDG_RUNTIME_DIR=" + dir_.file("runtime"),
                "QT_QPA_PLATFORM=xcb"};
    }
    // The journal a killed run may leave; the next run starts from the index alone.
    void removeJournal() const { fs::remove(dir_.file("prog/clipdata/corvanta.jnl")); }
    std::size_t indexBytes = 0;

private:
    x11test::TempDir dir_;
};

class Watcher {
public:
    explicit Watcher(const std::string& display) {
        dpy_ = XOpenDisplay(display.c_str());
        if (!dpy_)
            fail("cannot open the display");
        // A requestor that is gone by the time it is answered is no error of the bench.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        int error = 0;
        if (!XFixesQueryExtension(dpy_, &fixesEvent_, &error))
            fail("no XFixes");
        clipboard_ = XInternAtom(dpy_, "CLIPBOARD", False);
        window_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 1, 1, 0, 0, 0);
        XFixesSelectSelectionInput(dpy_, DefaultRootWindow(dpy_), clipboard_,
                                   XFixesSetSelectionOwnerNotifyMask);
        XSync(dpy_, False);
    }
    ~Watcher() { XCloseDisplay(dpy_); }

    struct Run {
        double ownedMs = 0, requestMs = 0;
        long rssKb = 0;
        long anonKb = 0;  // RssAnon: the program's own pages, without the libraries' files
    };

    std::string smapsCopy;  // where a run copies the program's smaps, when not empty

    Run run(const ProgramFolder& folder, const std::string& display) {
        drain();
        Run r;
        const std::int64_t start = monotonicNs();
        x11test::Child program({folder.program()}, folder.env(display));
        // The program owns the clipboard with its start-up text.
        pump([&](const XEvent& e) {
            if (e.type != fixesEvent_ + XFixesSelectionNotify)
                return false;
            const auto& n = reinterpret_cast<const XFixesSelectionNotifyEvent&>(e);
            return n.owner != 0 && n.owner != window_;
        });
        r.ownedMs = double(monotonicNs() - start) / 1e6;
        XSetSelectionOwner(dpy_, clipboard_, window_, CurrentTime);
        XFlush(dpy_);
        // Its first request for what this process now offers.
        XSelectionRequestEvent request{};
        pump([&](const XEvent& e) {
            if (e.type != SelectionRequest)
                return false;
            request = e.xselectionrequest;
            return true;
        });
        r.requestMs = double(monotonicNs() - start) / 1e6;
        refuse(request);
        // The memory is read once the start has settled: the program builds its window's
        // contents while its first read is under way.
        settle(kSettle);
        r.rssKb = statusKbOf(program.pid(), "VmRSS:");
        r.anonKb = statusKbOf(program.pid(), "RssAnon:");
        if (!smapsCopy.empty()) {
            // procfs files report no size, so they are copied by reading, not by copy_file.
            std::ifstream in("/proc/" + std::to_string(program.pid()) + "/smaps");
            std::ofstream(smapsCopy) << in.rdbuf();
        }
        kill(program.pid(), SIGKILL);
        program.wait();
        XSetSelectionOwner(dpy_, clipboard_, 0, CurrentTime);
        XSync(dpy_, False);
        folder.removeJournal();
        return r;
    }

private:
    void refuse(const XSelectionRequestEvent& req) {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = req.requestor;
        reply.xselection.selection = req.selection;
        reply.xselection.target = req.target;
        reply.xselection.property = 0;
        reply.xselection.time = req.time;
        XSendEvent(dpy_, req.requestor, False, NoEventMask, &reply);
        XFlush(dpy_);
    }
    // Refuses whatever the program asks for until `time` has passed.
    void settle(std::chrono::milliseconds time) {
        const auto deadline = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < deadline) {
            while (XPending(dpy_) > 0) {
                XEvent e;
                XNextEvent(dpy_, &e);
                if (e.type == SelectionRequest)
                    refuse(e.xselectionrequest);
            }
            pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
            poll(&p, 1, 10);
        }
    }
    void drain() {
        XSync(dpy_, False);
        while (XPending(dpy_) > 0) {
            XEvent e;
            XNextEvent(dpy_, &e);
        }
    }
    template <typename F>
    void pump(F&& done) {
        const auto deadline = std::chrono::steady_clock::now() + kGuard;
        for (;;) {
            while (XPending(dpy_) > 0) {
                XEvent e;
                XNextEvent(dpy_, &e);
                if (done(e))
                    return;
            }
            if (std::chrono::steady_clock::now() > deadline)
                fail("the program did not get that far");
            pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
            poll(&p, 1, 100);
        }
    }

    Display* dpy_ = nullptr;
    int fixesEvent_ = 0;
    Atom clipboard_ = 0;
    Window window_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    int runs = 20;
    std::string program = CORVANTA_PROGRAM;
    std::string smapsDir;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--program") == 0)
            program = argv[i + 1];
        else if (std::strcmp(argv[i], "--smaps") == 0)
            smapsDir = argv[i + 1];
    }
    try {
        x11test::XServer server;
        x11test::WindowManager wm(server);
        Watcher watcher(server.display());
        struct Case {
            const char* name;
            int clips;
            int inActiveList;
        };
        for (const Case c : {Case{"empty", 0, 0}, Case{"clips50k", bench::kSampleClips, 0},
                             Case{"clips50k_active30k", bench::kSampleClips, 30000}}) {
            ProgramFolder folder(c.clips, c.inActiveList, program);
            watcher.smapsCopy.clear();
            watcher.run(folder, server.display());  // warm-up: the files in the page cache
            if (!smapsDir.empty())
                watcher.smapsCopy = smapsDir + "/" + c.name + ".smaps";
            std::vector<double> owned, request, rss, anon;
            for (int i = 0; i < runs; ++i) {
                const Watcher::Run r = watcher.run(folder, server.display());
                owned.push_back(r.ownedMs);
                request.push_back(r.requestMs);
                rss.push_back(double(r.rssKb) / 1024.0);
                anon.push_back(double(r.anonKb) / 1024.0);
            }
            const bench::Spread o = bench::spreadOf(owned), q = bench::spreadOf(request),
                                m = bench::spreadOf(rss), a = bench::spreadOf(anon);
            std::printf(
                "%s store (%d clips, index %zu bytes), %d runs: clipboard owned median %.1f ms "
                "(p95 %.1f), first clipboard request median %.1f ms (p95 %.1f), VmRSS then "
                "median %.1f MB (p95 %.1f), of it RssAnon median %.1f MB\n",
                c.name, c.clips, folder.indexBytes, runs, o.median, o.p95, q.median, q.p95,
                m.median, m.p95, a.median);
            const std::string name = std::string("startup_") + c.name;
            bench::printSpread(name + "_clipboard_owned", owned, "ms");
            bench::printSpread(name + "_first_request", request, "ms");
            bench::printSpread(name + "_rss", rss, "MB");
            bench::printSpread(name + "_rss_anon", anon, "MB");
        }
    } catch (const std::exception& e) {
        fail(e.what());
    }
    return 0;
}
