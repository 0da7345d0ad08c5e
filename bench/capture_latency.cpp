// Capture latency on a private Xvfb: another X client (this program started again with
// --owner) takes the CLIPBOARD selection 30 times per case (20 at least) with new content each
// time, while the X11 clipboard, its capture reader (a thread of its own), the X11 desktop,
// the capture engine and the Qt picture object run here in an event loop of their own. Each run
// is timed on CLOCK_MONOTONIC from just before the owner's XSetSelectionOwner until the new item
// stands at the top of its Active List (for texts of 100 bytes, 1 MB and 10 MB, and a PNG
// picture). Prints median and 95th percentile per case with its goal; then, with the program
// (build/bin/corvanta next to this binary, or --program PATH), the time from UM_ACTIVATE (what
// Ctrl+0 posts) to its window shown while an owner that never answers or one that drips its
// transfer holds the program's capture (owners from x11_hostile_owner beside this binary, 20
// runs per case), and the idle wake-ups per second of the program. Each figure is also printed
// as a line "name value unit" (capture_text_10mb_median 21.500 ms) that a script can read.
//
//   capture_latency [--runs N] [--program PATH] [--case NAME]
//
// --case runs only the capture case of that name (capture_text_10mb, say), without the
// program's figures.
#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_report.h"
#include "platform/posix/posix_file_system.h"
#include "platform/qt/qt_locale.h"
#include "platform/qt/qt_picture_io.h"
#include "platform/x11/x11_clipboard.h"
#include "platform/x11/x11_clipboard_reader.h"
#include "platform/x11/x11_desktop.h"
#include "shell/capture_engine.h"
#include "tests/system/x11_test_support.h"
// Last: Xlib's macros (None, Bool, Status ...) clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace corvanta;

namespace {

// Runs at the start of a case that are carried out but not recorded: the loops go to kWarmUpRuns +
// runs and keep a time only from index 3 on. With 30 runs that makes 33 captures and 30 samples,
// so first-use costs stay out of the median.
constexpr int kWarmUpRuns = 3;
// Medians and 95th percentiles are taken over this many runs at least.
constexpr int kMinRuns = 20;
// Runs of each case of Ctrl+0 while an owner holds the capture (a dripping owner takes 1.5 s
// a run).
constexpr int kHeldRuns = kMinRuns;
// Each wait takes its own deadline from this, so it bounds one step and not the whole bench. Most
// waits that run out throw and end the program; idleWakeUps prints that it was skipped instead.
constexpr auto kGuard = std::chrono::seconds(30);  // a stuck run ends the bench

// CLOCK_MONOTONIC is one clock for all processes of the machine, so the time the owner process
// reads before it takes the selection can be subtracted from a time read in this one.
std::int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The descriptor's next line without its newline; nothing at its end or after the guard.
std::optional<std::string> readLine(int fd) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + kGuard;
    for (;;) {
        // Worked out again for every byte, so the guard covers the whole line; a sender that
        // trickles bytes cannot stretch it.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0)
            return std::nullopt;
        // Reading a single byte at a time leaves whatever follows the newline in the descriptor,
        // where the next poll() still sees it. A larger read would need a buffer kept between
        // calls.
        char c;
        // End of file and a read error both give nothing, and a part of a line received before
        // them is dropped.
        if (read(fd, &c, 1) != 1)
            return std::nullopt;
        if (c == '\n')
            return line;
        line.push_back(c);
    }
}

// Once main has set SIGPIPE to be ignored, a write to an owner that has ended comes back as an
// error and is thrown here; with the default action the signal would end the bench without a
// message.
void writeLine(int fd, const std::string& line) {
    const std::string s = line + "\n";
    if (write(fd, s.data(), s.size()) != ssize_t(s.size()))
        throw std::runtime_error("the other side of the pipe is gone");
}

// ---------------------------------------------------------------------------------------------
// The clipboard owner: a separate X client, driven through descriptor 3 ("N" sets content
// number N and answers the time taken just before XSetSelectionOwner; "q" ends).

// The content of run n, different in every run so that the repeat test keeps none of them.
class Payloads {
public:
    explicit Payloads(const std::string& kind) : kind_(kind) {
        if (kind == "png") {
            // Gradients with a noisy channel: compresses like a photograph, not like a
            // flat screenshot.
            image_ = QImage(1000, 1000, QImage::Format_RGB32);
            // The fixed seed gives the same noise at each start, so the PNG cases of two bench
            // runs compress the same picture. The unsigned arithmetic wraps by definition.
            std::uint32_t seed = 12345;
            for (int y = 0; y < 1000; ++y) {
                auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
                for (int x = 0; x < 1000; ++x) {
                    seed = seed * 1103515245 + 12345;
                    // Red runs from 0 at x = 0 to 255 at x = 999, and green does the same with y.
                    // Blue is the noise: six bits (0 to 63) plus 96, so 96 to 159, which means it
                    // is never 0; make() profits from that.
                    line[x] = qRgb(x * 255 / 999, y * 255 / 999, int((seed >> 16) & 0x3F) + 96);
                }
            }
        } else if (kind != "text100" && kind != "text1m" && kind != "text10m") {
            // make() treats every kind it does not name as the 10 MB text, so an unknown kind has
            // to be stopped here.
            throw std::runtime_error("unknown content kind " + kind);
        }
    }

    // The text names all stand for the same bytes: serve() sends the data unchanged under
    // whichever of them is asked for. That works because make() builds plain ASCII, which reads
    // the same in each of these encodings.
    std::vector<std::string> targets() const {
        if (kind_ == "png")
            return {"image/png"};
        return {"UTF8_STRING", "text/plain;charset=utf-8", "STRING", "TEXT"};
    }

    std::string make(int n) {
        if (kind_ == "png") {
            // Run 1234 sets pixel (234, 1) to red 210, green 45, blue 0. The gradient's blue is at
            // least 96, so the pixel does change, and the marks of earlier runs stay in the
            // picture. The row n / 1000 keeps inside the image for n below 1,000,000.
            image_.setPixel(n % 1000, n / 1000, qRgb(n & 0xFF, 255 - (n & 0xFF), 0));
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image_.save(&buffer, "PNG");
            return std::string(bytes.constData(), std::size_t(bytes.size()));
        }
        const std::size_t size = kind_ == "text100"  ? 100
                                 : kind_ == "text1m" ? std::size_t{1} << 20
                                                     : std::size_t{10} << 20;
        char head[32];
        // The number makes the texts differ within their first 12 characters ("Run 000007. "), so
        // even the 100-byte text carries it whole.
        std::snprintf(head, sizeof head, "Run %06d. ", n);
        std::string text = head;
        const std::string line = "The quick brown fox jumps over the lazy dog, 0123456789.\n";
        while (text.size() < size)
            text += line;
        // The loop overshoots by up to a line. For 100 bytes it goes from 12 to 69 to 126, and the
        // cut brings it back to exactly 100.
        text.resize(size);
        return text;
    }

private:
    std::string kind_;
    QImage image_;
};

// Xlib's default handler ends the process on a protocol error such as BadWindow, which would take
// the owner down along with one requestor's window.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;  // requestors may vanish in the middle of a transfer
}

// One thread does everything in turns: it drains the X events, waits in poll() for the display or
// the control descriptor, then carries out the commands received. Requests for the content are
// thus answered between commands, never in the middle of one. Returns 2 when the display or poll()
// fails, and 0 on "q" or when the control descriptor closes.
int runOwner(const std::string& kind) {
    const int control = 3;
    Payloads payloads(kind);
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return 2;
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(dpy);
    const Atom aClipboard = XInternAtom(dpy, "CLIPBOARD", False);
    const Atom aTargets = XInternAtom(dpy, "TARGETS", False);
    const Atom aTimestamp = XInternAtom(dpy, "TIMESTAMP", False);
    const Atom aIncr = XInternAtom(dpy, "INCR", False);
    const Atom aPid = XInternAtom(dpy, "_NET_WM_PID", False);
    std::vector<Atom> offered;
    for (const auto& t : payloads.targets())
        offered.push_back(XInternAtom(dpy, t.c_str(), False));
    // Larger data goes in INCR parts of this size, the rule the program's own clipboard
    // follows too.
    const std::size_t maxChunk = std::size_t(XMaxRequestSize(dpy)) * 4 - 256;

    // A visible window with the focus, as an editor that copies would have: the desktop
    // adapter finds it as the active window and reads its caption and program.
    const Window win = XCreateSimpleWindow(dpy, root, 20, 20, 320, 60, 0, 0, 0xFFFFFF);
    // Selected before the window is mapped, or the MapNotify waited for below could be missed and
    // the wait would not end. The property events are what serverTime() reads its timestamp from.
    XSelectInput(dpy, win, PropertyChangeMask | StructureNotifyMask);
    XStoreName(dpy, win, "Capture latency owner");
    // Xlib takes the data of a format 32 property as an array of long, also where long has 64
    // bits, so the pid is widened first. The same holds for the atoms, the timestamp and the size
    // sent by serve().
    const long pid = getpid();
    XChangeProperty(dpy, win, aPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XMapWindow(dpy, win);
    XEvent ev;
    // Setting the focus to a window that is not viewable yet is an X error (BadMatch), so the map
    // has to be seen first.
    do
        XWindowEvent(dpy, win, StructureNotifyMask, &ev);
    while (ev.type != MapNotify);
    XSetInputFocus(dpy, win, RevertToParent, CurrentTime);
    XSync(dpy, False);

    // One INCR transfer in progress, found again by requestor and property together. It holds no
    // copy of the content: offset counts the bytes of the shared `data` already sent, so `data`
    // must not change while a transfer is open.
    struct Transfer {
        Window requestor;
        Atom property;
        Atom type;
        std::size_t offset;
    };
    std::vector<Transfer> transfers;
    std::string data;
    Time ownTime = CurrentTime;
    bool owning = false;
    long targetsRequests = 0, dataRequests = 0;  // since the start or the last "z"

    // Gets a timestamp from the X server: appending zero bytes leaves the window's name as it is
    // but still causes a PropertyNotify that carries the server's time. XIfEvent takes just the
    // matching event and leaves others, such as selection requests, in the queue for the main
    // loop.
    auto serverTime = [&] {
        XChangeProperty(dpy, win, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
        XEvent e;
        XIfEvent(
            dpy, &e,
            [](Display*, XEvent* x, XPointer arg) -> Bool {
                return x->type == PropertyNotify &&
                       x->xproperty.window == *reinterpret_cast<Window*>(arg);
            },
            reinterpret_cast<XPointer>(const_cast<Window*>(&win)));
        return e.xproperty.time;
    };

    // Answers one SelectionRequest. The reply starts out with property None, which means a
    // refusal, and gets a property only in a branch that has stored something; a wrong selection,
    // an unknown target or a lost ownership therefore still gets an answer, and the requestor need
    // not wait for its timeout.
    auto serve = [&](const XSelectionRequestEvent& r) {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = r.requestor;
        reply.selection = r.selection;
        reply.target = r.target;
        reply.time = r.time;
        reply.property = None;
        // Older requestors send None as the property; by the ICCCM the target's atom then serves
        // as the property name.
        const Atom prop = r.property != None ? r.property : r.target;
        // A request stamped before this ownership began was meant for an earlier content or owner
        // and is refused. CurrentTime carries no real time and is let through.
        const bool current = r.time == CurrentTime || r.time >= ownTime;
        if (r.selection == aClipboard && owning && current) {
            if (r.target == aTargets) {
                ++targetsRequests;
                std::vector<long> atoms{long(aTargets), long(aTimestamp)};
                for (Atom a : offered)
                    atoms.push_back(long(a));
                XChangeProperty(dpy, r.requestor, prop, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(atoms.data()),
                                int(atoms.size()));
                reply.property = prop;
            } else if (r.target == aTimestamp) {
                const long t = long(ownTime);
                XChangeProperty(dpy, r.requestor, prop, XA_INTEGER, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&t), 1);
                reply.property = prop;
            } else if (std::find(offered.begin(), offered.end(), r.target) != offered.end()) {
                ++dataRequests;
                // XMaxRequestSize counts units of four bytes. Where it is 65535, maxChunk is 65535
                // * 4 - 256 = 261,884 bytes: the 100-byte text goes in one property, while the 1
                // MB and 10 MB texts take the INCR path.
                if (data.size() <= maxChunk) {
                    XChangeProperty(dpy, r.requestor, prop, r.target, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(data.data()),
                                    int(data.size()));
                } else {
                    // The requestor starts each part by deleting the property, and this client
                    // hears of it only if it has selected property events on that window. Doing so
                    // after the INCR property is stored could miss the first deletion and stall
                    // the transfer.
                    XSelectInput(dpy, r.requestor, PropertyChangeMask);
                    const long size = long(data.size());
                    XChangeProperty(dpy, r.requestor, prop, aIncr, 32, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(&size), 1);
                    // No content is sent yet; continueTransfer() sends the first part when the
                    // requestor deletes the INCR property.
                    transfers.push_back(Transfer{r.requestor, prop, r.target, 0});
                }
                reply.property = prop;
            }
        }
        // Sent last, as the requestor reads the property as soon as this notice arrives.
        XSendEvent(dpy, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(dpy);
    };

    // Sends the next part each time a requestor has deleted the last one. Storing a part raises a
    // PropertyNotify too, with the state PropertyNewValue, so only deletions may move the transfer
    // on.
    auto continueTransfer = [&](const XPropertyEvent& e) {
        if (e.state != PropertyDelete)
            return;
        auto it = std::find_if(transfers.begin(), transfers.end(), [&](const Transfer& t) {
            return t.requestor == e.window && t.property == e.atom;
        });
        if (it == transfers.end())
            return;
        // With parts of 261,884 bytes, 10,485,760 bytes take 40 full parts and one of 10,400. The
        // deletion of that last part then finds offset equal to the size, which gives n = 0 and
        // the closing empty part.
        const std::size_t n = std::min(maxChunk, data.size() - it->offset);
        XChangeProperty(dpy, it->requestor, it->property, it->type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data.data() + it->offset), int(n));
        it->offset += n;
        if (n == 0) {  // the empty part ends the transfer
            XSelectInput(dpy, it->requestor, NoEventMask);
            transfers.erase(it);
        }
        XFlush(dpy);
    };

    writeLine(control, "ready");
    std::string pending;
    for (;;) {
        // Xlib may already have read events from the socket into its own queue, where poll()
        // cannot see them. The queue has to be empty before the wait, or a request could lie there
        // until something else arrives.
        while (XPending(dpy) > 0) {
            XNextEvent(dpy, &ev);
            if (ev.type == SelectionRequest)
                serve(ev.xselectionrequest);
            else if (ev.type == SelectionClear && ev.xselectionclear.selection == aClipboard)
                owning = false;
            else if (ev.type == PropertyNotify && ev.xproperty.window != win)
                continueTransfer(ev.xproperty);
        }
        pollfd p[2] = {{control, POLLIN, 0}, {ConnectionNumber(dpy), POLLIN, 0}};
        if (poll(p, 2, -1) < 0)
            return 2;
        // POLLHUP counts as well: when the bench closes its end, read() returns 0 and the owner
        // ends instead of staying on the display.
        if (!(p[0].revents & (POLLIN | POLLHUP)))
            continue;
        char buf[64];
        const ssize_t got = read(control, buf, sizeof buf);
        if (got <= 0)
            return 0;
        // A read may bring part of a command or several at once, such as "z" followed by the next
        // number. The bytes are collected here and only complete lines are carried out, in order.
        pending.append(buf, std::size_t(got));
        std::size_t eol;
        while ((eol = pending.find('\n')) != std::string::npos) {
            const std::string command = pending.substr(0, eol);
            pending.erase(0, eol + 1);
            if (command == "q") {
                writeLine(control,
                          std::to_string(targetsRequests) + " " + std::to_string(dataRequests));
                return 0;
            }
            if (command == "z") {
                targetsRequests = dataRequests = 0;
                continue;
            }
            // Building 10 MB of text or encoding a PNG takes time of its own, so it is done before
            // the clock is read; the same goes for the round trip in serverTime().
            data = payloads.make(std::stoi(command));
            // Open transfers would go on at their old offsets in the new content and hand out a
            // mixture of the two, so they are dropped.
            transfers.clear();
            ownTime = serverTime();
            const std::int64_t before = monotonicNs();
            XSetSelectionOwner(dpy, aClipboard, win, ownTime);
            XFlush(dpy);
            owning = true;
            // The answer is "time size", for instance "5000000000 100"; CaptureBench::run splits
            // it at the space. It is written after the selection is taken, so the capture can be
            // under way before the bench has read this line.
            writeLine(control, std::to_string(before) + " " + std::to_string(data.size()));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The capturing side.

class SystemClock : public Clock {
public:
    double now() const override {
        const auto t = std::chrono::system_clock::now();
        const std::time_t secs = std::chrono::system_clock::to_time_t(t);
        std::tm local{};
        localtime_r(&secs, &local);
        // Milliseconds since the epoch modulo 1000 leave the part within the second, which std::tm
        // has no field for. The other fields need shifting: tm_year counts from 1900 and tm_mon
        // from 0.
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count() %
            1000;
        return encodeClipTime(CivilDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                            local.tm_hour, local.tm_min, local.tm_sec, int(ms)});
    }
};

// The engine needs views to report to. These do nothing, so the figures contain the capture and
// the store but no filling or painting of lists.
class NoViews : public CaptureViews {
public:
    void repaintMetafileGrid() override {}
    void repaintBitmapGrid() override {}
    void fillTextList() override {}
    void rebuildFormatCombo() override {}
    void showCaptureStatus(const std::string&) override {}
};

// The link names the running binary whatever the current directory or argv[0] is. It serves to
// start this program again as the owner and to find the programs beside it.
std::string selfPath() {
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

struct Case {
    const char* label;
    // Also the name that --case compares with, and the prefix of the printed _median and _p95
    // lines.
    const char* key;  // of the lines a script reads
    const char* kind;
    int page;
    // Printed beside the result only; a missed goal does not change the exit code.
    double goalMs;
};

struct Figures {
    std::vector<double> ms;  // one a run
    std::size_t bytes = 0;
    double targetsRequests = 0, dataRequests = 0;  // per capture
};

// Runs the capture side in the calling thread. A selection change reaches onChange and the engine,
// which asks the reader; the reader's thread signals readyFd() when the content is in, and
// deliverSnapshot() hands it to the engine, which puts the item into the store. One store serves
// all cases, so item and content numbers run on from case to case.
class CaptureBench {
public:
    explicit CaptureBench(const x11test::XServer& server)
        : server_(server),
          clipboard_(server.display().c_str()),
          desktop_(server.display().c_str()),
          engine_(env_, store_, profiles_, state_, settings_, clipboard_, desktop_, views_,
                  [this] { clipboard_.processPendingEvents(); }) {
        env_.dataDir = data_.file("clipdata");
        files_.makeDirectory(env_.dataDir);
        store_.makeDefault();
        // The default profile with limits that let 10 MB texts and 1000 x 1000 images in.
        auto profile = std::make_unique<TAppProfile>(std::string("<DEFAULT>"));
        const auto autoMode = std::uint8_t(CaptureMode::Auto);
        profile->Formats.emplace_back(std::string("Text"), autoMode, 16384, false);
        profile->Formats.emplace_back(std::string("Bitmap"), autoMode, 8192, false);
        profiles_.Profiles.push_back(std::move(profile));
        // As in the program: the change asks the reader for the content, and the pass runs
        // when its snapshot is in.
        engine_.useReader(&reader_);
        // The callback holds a pointer to this object, as the engine holds references to its
        // members, so a CaptureBench must stay where it was built.
        clipboard_.onChange = [this](bool own) { engine_.clipboardChanged(own); };
    }

    // Passes a finished snapshot to the engine and notes when a new item stands on top. Does
    // nothing if the reader has none ready, so the loop may call it on each turn.
    void deliverSnapshot() {
        std::optional<ClipboardSnapshot> s = reader_.takeSnapshot();
        if (!s)
            return;
        engine_.captureFetched(std::move(*s));
        // Read right after the engine returns, so that the look into the list below is not part of
        // the measured time.
        const std::int64_t now = monotonicNs();
        auto& list = store_.activeList(page_);
        // A snapshot that adds no item leaves the old number on top and capturedAt_ unchanged, so
        // the loop goes on waiting. topNumber_ is kept when the page changes, so the check relies
        // on item numbers rising across pages.
        if (list.size() > 0 && list.item(0).ItemNumber > topNumber_) {
            topNumber_ = list.item(0).ItemNumber;
            capturedAt_ = now;
        }
    }

    // Measures one case with an owner process of its own: each turn sends a content number, pumps
    // clipboard and reader until the new item is there, and takes the difference between the
    // owner's time and capturedAt_.
    Figures run(const Case& c, int runs) {
        int sv[2];
        // Without close-on-exec the owner would also inherit the bench's end of the pair, and
        // would then not see the hang-up when the bench closes it.
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
            throw std::runtime_error("socketpair failed");
        x11test::Child owner({selfPath(), "--owner", c.kind}, server_.env(), false, sv[1]);
        // Only the owner may hold its end, or readLine() would see no end of file after the owner
        // has gone.
        close(sv[1]);
        const int control = sv[0];
        if (readLine(control) != "ready")
            throw std::runtime_error("the clipboard owner did not start");
        // Set before the first number is sent, because deliverSnapshot() looks at the list of this
        // page.
        page_ = c.page;
        std::vector<double> ms;
        Figures f;
        for (int i = 0; i < kWarmUpRuns + runs; ++i) {
            const std::int64_t mark = capturedAt_;
            writeLine(control, std::to_string(serial_++));
            std::optional<std::int64_t> before;
            const auto deadline = std::chrono::steady_clock::now() + kGuard;
            // The owner's line and the captured item may arrive in either order, so both are
            // awaited.
            while (!before || capturedAt_ == mark) {
                clipboard_.processPendingEvents();
                deliverSnapshot();
                // Checked again before the poll: the capture may just have finished, and then
                // nothing more would come to wake it until the guard ran out.
                if (before && capturedAt_ != mark)
                    break;
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                if (left.count() <= 0)
                    throw std::runtime_error(std::string("no capture of ") + c.label);
                pollfd p[3] = {{clipboard_.connectionFd(), POLLIN, 0},
                               {control, POLLIN, 0},
                               {reader_.readyFd(), POLLIN, 0}};
                // Events already in the queue would not wake poll(), so it is skipped while there
                // are some. The revents are then still 0 from the initialiser, and the control
                // line is read on a later turn.
                if (!clipboard_.hasQueuedEvents() && poll(p, 3, int(left.count())) < 0)
                    throw std::runtime_error("poll failed");
                if (!before && (p[1].revents & POLLIN)) {
                    const auto line = readLine(control);
                    if (!line)
                        throw std::runtime_error("the clipboard owner is gone");
                    before = std::stoll(*line);
                    f.bytes = std::stoull(line->substr(line->find(' ') + 1));
                }
            }
            if (i >= kWarmUpRuns)
                ms.push_back(double(capturedAt_ - *before) / 1e6);
            // After the third warm-up run the owner's counters go back to zero, so the counts
            // cover the measured runs only. The pair keeps its order, so "z" is handled before the
            // next number.
            if (i + 1 == kWarmUpRuns)
                writeLine(control, "z");
        }
        writeLine(control, "q");
        const auto counts = readLine(control);
        owner.wait();
        close(control);
        f.ms = std::move(ms);
        if (counts) {
            // An answer of "60 30" after 30 runs gives 2 TARGETS requests and 1 data request per
            // capture. If no answer came, both stay 0.
            f.targetsRequests = std::stod(*counts) / runs;
            f.dataRequests = std::stod(counts->substr(counts->find(' ') + 1)) / runs;
        }
        return f;
    }

private:
    const x11test::XServer& server_;
    x11test::TempDir data_;
    PosixFileSystem files_;
    SystemClock clock_;
    QtLocale locale_;
    QtPictureIo pictures_{files_};
    StoreEnv env_{files_, clock_, locale_, pictures_};
    ClipStore store_;
    TAppList profiles_;
    ShellState state_;
    Settings settings_;
    X11Clipboard clipboard_;
    X11ClipboardReader reader_{server_.display().c_str()};
    X11Desktop desktop_;
    NoViews views_;
    // Built from references to the members above, so it stands after them: they exist before it is
    // constructed and outlive it when the bench is destroyed.
    CaptureEngine engine_;
    int page_ = TextPage;
    std::int32_t topNumber_ = 0;
    std::int64_t capturedAt_ = 0;
    int serial_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Idle wake-ups of the program.

// Voluntary and involuntary context switches of every thread of the process; main: of its
// main thread only.
std::int64_t contextSwitches(pid_t pid, bool mainOnly) {
    std::int64_t total = 0;
    auto add = [&](const std::string& status) {
        std::ifstream in(status);
        std::string line;
        while (std::getline(in, line)) {
            // Matching at position 0 matters, as the second name contains the first. Each of the
            // two lines is added once.
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                total += std::stoll(line.substr(line.find(':') + 1));
        }
    };
    const std::string proc = "/proc/" + std::to_string(pid);
    // /proc/PID/status holds the counts of the main thread alone; those of all threads have to be
    // added up from the task directory.
    if (mainOnly) {
        add(proc + "/status");
    } else {
        std::error_code ec;
        for (const auto& task : std::filesystem::directory_iterator(proc + "/task", ec))
            add(task.path().string() + "/status");
    }
    return total;
}

// Whether the process still runs (an ended child stays a zombie until it is reaped).
bool alive(pid_t pid) {
    // A process that has been reaped has no status file, so nothing is read and the answer is
    // false. A state of Z (zombie) or X (dead) counts as ended too.
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("State:", 0) == 0)
            return line.find('Z') == std::string::npos && line.find('X') == std::string::npos;
    }
    return false;
}

bool programRunning(const x11test::XServer& server) {
    Display* dpy = XOpenDisplay(server.display().c_str());
    if (!dpy)
        return false;
    // The running program owns this selection, so an owner other than None tells that it has come
    // up.
    const bool owned =
        XGetSelectionOwner(dpy, XInternAtom(dpy, "_CORVANTA_RUNNING", False)) != None;
    XCloseDisplay(dpy);
    return owned;
}

void idleWakeUps(const x11test::XServer& server, const std::string& program) {
    namespace fs = std::filesystem;
    if (!fs::exists(program)) {
        std::printf("idle wake-ups per second: skipped, no program at %s (goal 1)\n",
                    program.c_str());
        return;
    }
    // A portable installation in a temporary program folder: the program, the shared
    // objects beside it, and settings without the tip of the day.
    x11test::TempDir dir;
    const fs::path from = fs::path(program).parent_path();
    fs::copy_file(program, dir.file("corvanta"));
    for (const auto& e : fs::directory_iterator(from)) {
        if (e.path().extension() == ".so")
            fs::copy_file(e.path(), dir.file(e.path().filename().string()));
    }
    dir.write("corvanta.ini", "[General]\nDayTips=0\n");
    // Home, data and config folders point into the temporary directory, so the program started
    // here neither reads nor changes the user's own clips and settings.
    std::vector<std::string> env = server.env();
    env.push_back("HOME=" + dir.file(""));
    env.push_back("XDG_DATA_HOME=" + dir.file("share"));
    env.push_back("XDG_CONFIG_HOME=" + dir.file("config"));
    x11test::Child corvanta({dir.file("corvanta")}, env);

    const auto deadline = std::chrono::steady_clock::now() + kGuard;
    while (!programRunning(server)) {
        if (!alive(corvanta.pid()) || std::chrono::steady_clock::now() > deadline) {
            std::printf("idle wake-ups per second: skipped, the program did not start\n");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Let the start-up settle (first show, loading, the first timer ticks).
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const pid_t pid = corvanta.pid();
    // The counts run from the start of each thread, so only the difference of two readings is of
    // use: 12 more switches over 10 s are 1.2 wake-ups per second.
    const std::int64_t all0 = contextSwitches(pid, false), main0 = contextSwitches(pid, true);
    const int seconds = 10;
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const std::int64_t all1 = contextSwitches(pid, false), main1 = contextSwitches(pid, true);
    // An ended process would read as 0 switches and turn the difference negative, so the figure is
    // dropped.
    if (!alive(pid)) {
        std::printf("idle wake-ups per second: skipped, the program ended while idle\n");
        return;
    }
    std::printf(
        "idle wake-ups per second: %.1f (all threads; main thread %.1f; over %d s of %s) "
        "(goal 1, the 1-second timer)\n",
        double(all1 - all0) / seconds, double(main1 - main0) / seconds, seconds, program.c_str());
    bench::printFigure("idle_wakeups", double(all1 - all0) / seconds, "per_s");
    corvanta.terminate();
}

// ---------------------------------------------------------------------------------------------
// Calling the window up while an owner holds a capture.

class ActivationBench {
public:
    ActivationBench(const x11test::XServer& server, const std::string& program,
                    const std::string& hostileOwner)
        : server_(server), hostileOwner_(hostileOwner) {
        namespace fs = std::filesystem;
        const fs::path from = fs::path(program).parent_path();
        fs::copy_file(program, dir_.file("corvanta"));
        for (const auto& e : fs::directory_iterator(from)) {
            if (e.path().extension() == ".so")
                fs::copy_file(e.path(), dir_.file(e.path().filename().string()));
        }
        dir_.write("corvanta.ini", "[General]\nDayTips=0\n");
        std::vector<std::string> env = server.env();
        env.push_back("HOME=" + dir_.file(""));
        env.push_back("XDG_DATA_HOME=" + dir_.file("share"));
        env.push_back("XDG_CONFIG_HOME=" + dir_.file("config"));
        corvanta_ =
            std::make_unique<x11test::Child>(std::vector<std::string>{dir_.file("corvanta")}, env);

        dpy_ = XOpenDisplay(server.display().c_str());
        if (!dpy_)
            throw std::runtime_error("cannot open the display");
        message_ = XInternAtom(dpy_, "_CORVANTA_MESSAGE", False);

        const Atom running = XInternAtom(dpy_, "_CORVANTA_RUNNING", False);
        const auto deadline = std::chrono::steady_clock::now() + kGuard;
        // The owner of this selection is the window that later gets the messages and whose mapping
        // is watched, so the loop yields main_ as well as the sign of life.
        while ((main_ = XGetSelectionOwner(dpy_, running)) == None) {
            if (!alive(corvanta_->pid()) || std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("the program did not start");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Has to come before the first callUp(), which learns of the window's showing from the
        // MapNotify this selects.
        XSelectInput(dpy_, main_, StructureNotifyMask);
        // The program takes calls once its first show has finished.
        bool up = false;
        for (int attempt = 0; attempt < 20 && !up; ++attempt)
            up = callUp(std::chrono::seconds(1)).has_value();
        if (!up)
            throw std::runtime_error("the program never came up");
        // Each run must start from a hidden window, since one already mapped would send no new
        // MapNotify.
        hide();
    }

    ~ActivationBench() {
        if (dpy_)
            XCloseDisplay(dpy_);
    }

    // Milliseconds from UM_ACTIVATE to the window mapped, per run, while an owner started
    // with these arguments holds the capture of its content (its log has shown `underWay`).
    std::vector<double> run(const std::vector<std::string>& ownerArgs, const std::string& underWay,
                            int runs) {
        std::vector<double> ms;
        for (int i = 0; i < kWarmUpRuns + runs; ++i) {
            // A new owner for each run, so that the program has a new capture to be held in.
            // Without arguments there is none, which gives the idle case to compare with.
            std::unique_ptr<x11test::Child> owner;
            if (!ownerArgs.empty()) {
                const std::string log = dir_.file("owner.log");
                std::vector<std::string> argv{hostileOwner_, log};
                argv.insert(argv.end(), ownerArgs.begin(), ownerArgs.end());
                owner = std::make_unique<x11test::Child>(argv, server_.env(), true);
                if (owner->readLine() != "owned")
                    throw std::runtime_error("the clipboard owner did not start");
                // Timing starts only when the owner's log shows that the program has begun to read
                // from it; otherwise the run might measure an idle program.
                if (!logShows(log, underWay))
                    throw std::runtime_error("the program never read from the owner");
            }
            const std::optional<double> t = callUp(kGuard);
            if (!t)
                throw std::runtime_error("the window did not come up");
            if (i >= kWarmUpRuns)
                ms.push_back(*t);
            hide();
        }
        return ms;
    }

private:
    static bool logShows(const std::string& log, const std::string& prefix) {
        const auto deadline = std::chrono::steady_clock::now() + kGuard;
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream in(log);
            for (std::string line; std::getline(in, line);)
                if (line.rfind(prefix, 0) == 0)
                    return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // Waits for the main window's map (true) or unmap (false) notice.
    bool awaitMapping(bool mapped, std::chrono::milliseconds guard) {
        const auto deadline = std::chrono::steady_clock::now() + guard;
        for (;;) {
            // Queued events are gone through before each wait, as poll() sees the socket only.
            // Events of other kinds are dropped, so an unmap notice left from before does not pass
            // for a map notice.
            while (XPending(dpy_) > 0) {
                XEvent ev;
                XNextEvent(dpy_, &ev);
                if (ev.xany.window == main_ && ev.type == (mapped ? MapNotify : UnmapNotify))
                    return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
            poll(&p, 1, int(left.count()));
        }
    }

    std::optional<double> callUp(std::chrono::milliseconds guard) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = main_;
        ev.xclient.message_type = message_;
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = 1025;  // UM_ACTIVATE
        const std::int64_t t0 = monotonicNs();
        // With an empty event mask the X server delivers the event to the client that created the
        // window, which needs no selection on its side.
        XSendEvent(dpy_, main_, False, NoEventMask, &ev);
        XFlush(dpy_);
        if (!awaitMapping(true, guard))
            return std::nullopt;
        // The end is the arrival of the MapNotify at this client, so the figure includes the way
        // through the X server in both directions.
        return double(monotonicNs() - t0) / 1e6;
    }

    // Esc in the window hides it.
    void hide() {
        // xdotool waits until the window has the focus before it sends the key; an Escape sent
        // earlier could go to another window, such as the owner's.
        x11test::run({"xdotool", "windowfocus", "--sync", std::to_string(main_), "key", "Escape"},
                     server_.env());
        if (!awaitMapping(false, kGuard))
            throw std::runtime_error("Esc did not hide the window");
    }

    const x11test::XServer& server_;
    std::string hostileOwner_;
    x11test::TempDir dir_;
    std::unique_ptr<x11test::Child> corvanta_;
    Display* dpy_ = nullptr;
    Atom message_ = None;
    Window main_ = None;
};

void activationWhileHeld(const x11test::XServer& server, const std::string& program, int runs) {
    namespace fs = std::filesystem;
    const std::string owner = (fs::path(selfPath()).parent_path() / "x11_hostile_owner").string();
    if (!fs::exists(program) || !fs::exists(owner)) {
        std::printf("Ctrl+0 while an owner holds the capture: skipped, no %s or %s\n",
                    program.c_str(), owner.c_str());
        return;
    }
    struct HeldCase {
        const char* label;
        const char* key;
        std::vector<std::string> owner;
        const char* underWay;
    };
    // The last field is the start of the log line that shows the capture is held: a request
    // received by the silent owner, or the first part sent by the dripping one. The idle case
    // starts no owner and leaves it unused.
    const HeldCase cases[] = {
        {"no capture under way", "activate_idle", {}, ""},
        {"an owner that never answers",
         "activate_silent_owner",
         {"--silent", "UTF8_STRING", "text/html"},
         "request "},
        {"an owner that drips an INCR transfer (1000 bytes every 1.5 s)",
         "activate_dripping_owner",
         {"--drip", "30"},
         "part 1"},
    };
    // One instance of the program serves all cases, so its start-up is paid for once and is not in
    // the figures.
    ActivationBench bench(server, program, owner);
    for (const HeldCase& c : cases) {
        const std::vector<double> ms = bench.run(c.owner, c.underWay, runs);
        const bench::Spread f = bench::spreadOf(ms);
        std::printf(
            "Ctrl+0 (UM_ACTIVATE) to window shown, %s: median %.2f ms, 95th percentile %.2f "
            "ms over %d runs (goal 50 ms)\n",
            c.label, f.median, f.p95, runs);
        bench::printSpread(c.key, ms, "ms");
        std::fflush(stdout);
    }
}
}  // namespace

int main(int argc, char** argv) {
    // Comes before all else: as the owner, this process is a plain X client that must not start a
    // server or a bench of its own.
    if (argc == 3 && std::string(argv[1]) == "--owner")
        return runOwner(argv[2]);
    int runs = 30;
    std::string program = (std::filesystem::path(selfPath()).parent_path() / "corvanta").string();
    std::string only;
    // Options are read in pairs, so a last option without a value is ignored. A --runs below 20,
    // or one that is not a number (atoi gives 0), becomes 20.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        if (opt == "--runs")
            runs = std::max(kMinRuns, std::atoi(argv[i + 1]));
        else if (opt == "--program")
            program = argv[i + 1];
        else if (opt == "--case")
            only = argv[i + 1];
    }
    // Makes a write to an owner that has ended return an error, which writeLine() turns into an
    // exception for the handler below.
    signal(SIGPIPE, SIG_IGN);
    try {
        x11test::XServer server;
        const Case cases[] = {
            {"100-byte text", "capture_text_100b", "text100", TextPage, 5},
            {"1 MB text", "capture_text_1mb", "text1m", TextPage, 30},
            {"10 MB text", "capture_text_10mb", "text10m", TextPage, 30},
            {"1000 x 1000 PNG image", "capture_png_1000x1000", "png", BitmapsPage, 80},
        };
        std::printf(
            "capture latency on %s: %d runs per case after %d warm-up runs, from just before "
            "the owner's XSetSelectionOwner to the new item at the top of its Active List\n",
            server.display().c_str(), runs, kWarmUpRuns);
        {
            // Lives in a block of its own, so that its clipboard, reader and desktop are gone from
            // the display before the program is started there for the next figures.
            CaptureBench bench(server);
            for (const auto& c : cases) {
                if (!only.empty() && only != c.key)
                    continue;
                const Figures f = bench.run(c, runs);
                const bench::Spread spread = bench::spreadOf(f.ms);
                std::printf(
                    "%s (%zu bytes): median %.2f ms, 95th percentile %.2f ms (goal %g ms); "
                    "per capture %.1f TARGETS and %.1f data requests\n",
                    c.label, f.bytes, spread.median, spread.p95, c.goalMs, f.targetsRequests,
                    f.dataRequests);
                bench::printSpread(c.key, f.ms, "ms");
                std::fflush(stdout);
            }
        }
        if (only.empty()) {
            activationWhileHeld(server, program, kHeldRuns);
            idleWakeUps(server, program);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "capture_latency: %s\n", e.what());
        return 1;
    }
    return 0;
}
