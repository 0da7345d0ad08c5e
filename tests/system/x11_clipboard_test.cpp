// The X11 clipboard adapter against a private Xvfb, with xclip, a small owner program
// (x11_offer_helper) and an owner on a thread of the test (CountingOwner) as the other
// programs on the clipboard.
#include <gtest/gtest.h>
// After gtest: the X11 headers define macros such as None and Bool.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/posix_file_system.h"
#include "platform/x11/x11_clipboard.h"
#include "platform/x11/x11_error_trap.h"
#include "tests/system/x11_test_support.h"

namespace corvanta {
namespace {

using x11test::Child;
using x11test::pumpUntil;
using x11test::runServing;

// Copies the characters as they are, embedded zeros included, and adds no terminator. Picture,
// HTML and metafile content goes in this way.
Bytes bytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}
// Text set under format 1 carries one closing zero byte, and the tests hand it over in this form.
// Readers in other programs get the text without that byte.
Bytes zeroEnded(const std::string& s) {
    Bytes b = bytes(s);
    b.push_back(0);
    return b;
}
// A missing read prints as "<nothing>", so it cannot pass for an empty text, and a failed
// comparison stays readable.
std::string text(const std::optional<Bytes>& b) {
    return b ? std::string(b->begin(), b->end()) : std::string("<nothing>");
}

// Text of a given size with varied lines, so that a misplaced part shows.
std::string largeText(std::size_t size) {
    std::string s;
    s.reserve(size);
    for (std::size_t line = 0; s.size() < size; ++line)
        s += "line " + std::to_string(line) + "\n";
    s.resize(size);
    return s;
}

// The length is given because the literal holds zero bytes, at which a plain C string would end: 8
// + 4 + 4 = 16 bytes. The BMP below needs its 6 for the same reason.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + "png-body";
const std::string kBmp = std::string("BM\x46\0\0\0", 6) + "bmp-body";

struct Target {
    std::string name;                 // target name, optionally "@TYPE"
    std::optional<std::string> data;  // nothing: listed but refused
};

// A clipboard owner on a connection and a thread of its own that offers one text under the
// given targets and counts the requests it answers, target by target.
class CountingOwner {
public:
    // Runs on the test's thread and makes every atom the owner will use, so that later lookups
    // need no X call. The text is stored as given, without a closing zero.
    CountingOwner(const std::string& display, const std::vector<std::string>& targets,
                  const std::string& text)
        : text_(text) {
        dpy_ = XOpenDisplay(display.c_str());
        if (!dpy_)
            throw std::runtime_error("cannot open the test display");
        x11::adoptDisplay(dpy_);
        // The pipe lets other threads interrupt the poll in serve(), which otherwise waits on the
        // X connection alone.
        if (pipe2(wake_, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        clipboard_ = XInternAtom(dpy_, "CLIPBOARD", False);
        targets_ = XInternAtom(dpy_, "TARGETS", False);
        atoms_.emplace("TARGETS", targets_);
        for (const auto& t : targets) {
            offered_.push_back(XInternAtom(dpy_, t.c_str(), False));
            atoms_.emplace(t, offered_.back());
        }
        XSetWindowAttributes attrs{};
        // take() waits for a PropertyNotify on this window. Without this mask the server would not
        // send one and take() would block for good.
        attrs.event_mask = PropertyChangeMask;
        win_ = XCreateWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 1, 1, 0, 0, InputOnly,
                             CopyFromParent, CWEventMask, &attrs);
        // Taken before the thread starts, so one thread at a time uses the connection. Requests
        // that come in before serve() runs wait in the queue.
        if (!take())
            throw std::runtime_error("the counting owner could not take the clipboard");
        // Started last, since serve() uses the window, the atoms and the pipe set up above.
        thread_ = std::thread([this] { serve(); });
    }

    // The flag is set before the wake, so the thread finds it when it reads the byte. The join
    // comes before the closes because serve() polls both the pipe and the connection until it
    // returns. Closing the connection also gives up the clipboard.
    ~CountingOwner() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake();
        thread_.join();
        close(wake_[0]);
        close(wake_[1]);
        XCloseDisplay(dpy_);
        x11::releaseDisplay(dpy_);
    }

    // Takes the clipboard again with new text from the same window; returns once the server
    // has made the change (false when it did not).
    bool retake(const std::string& text) {
        std::unique_lock lock(mutex_);
        // The new text is in place before the selection changes hands, so a request prompted by
        // the change gets it and not the old one.
        text_ = text;
        // Cleared together with the new order under one lock. Otherwise a second retake would see
        // the finished flag of the first and return at once.
        retakeDone_ = false;
        retake_ = true;
        // serve() needs the mutex to see the order, so it is let go before the wake.
        lock.unlock();
        wake();
        lock.lock();
        // The predicate covers the case that serve() has finished before this wait begins, when
        // the notification has already gone by.
        done_.wait(lock, [&] { return retakeDone_; });
        return retaken_;
    }

    // The next request for this target is refused.
    void refuseNext(const std::string& target) {
        std::lock_guard lock(mutex_);
        // A set holds each target once, so two calls before the next request still refuse a single
        // one. A target not named at construction makes the lookup throw.
        refuse_.insert(atom(target));
    }

    // Counts refused requests too. A target that nobody asked for gives 0, as the map creates its
    // entry on the spot.
    int requests(const std::string& target) {
        std::lock_guard lock(mutex_);
        return counts_[atom(target)];
    }

private:
    // The atom of a target named at the start (the display belongs to the thread then).
    Atom atom(const std::string& name) const { return atoms_.at(name); }

    // The byte stays in the pipe until serve() reads it, so a wake sent while the thread is busy
    // answering is not lost.
    void wake() {
        const char c = 'w';
        [[maybe_unused]] const ssize_t n = write(wake_[1], &c, 1);
    }

    // Takes the selection at the time of a property change on its own window.
    bool take() {
        // Appending zero bytes leaves the property's content alone but still makes the server
        // report a change, and that report carries the server time needed to take a selection.
        XChangeProperty(dpy_, win_, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
        XEvent ev;
        // Blocks until the matching event comes and leaves the others in the queue, so a
        // SelectionRequest that arrives meanwhile still reaches serve().
        XIfEvent(
            dpy_, &ev,
            [](Display*, XEvent* e, XPointer arg) -> Bool {
                // Xlib takes a plain function here, so the lambda cannot capture and the window
                // comes in through the argument.
                return e->type == PropertyNotify &&
                       e->xproperty.window == *reinterpret_cast<Window*>(arg);
            },
            reinterpret_cast<XPointer>(&win_));
        XSetSelectionOwner(dpy_, clipboard_, win_, ev.xproperty.time);
        // Asking for the owner is a round trip: the server has handled the change by the time the
        // answer is here. This is what lets retake() promise that the change is made.
        return XGetSelectionOwner(dpy_, clipboard_) == win_;
    }

    // Answers one request on the owner's thread. The reply starts with the property None, which
    // tells the requestor that it was refused, and gets the real property only where data was
    // written.
    void answer(const XSelectionRequestEvent& r) {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = r.requestor;
        reply.selection = r.selection;
        reply.target = r.target;
        reply.time = r.time;
        reply.property = None;
        std::string text;
        bool refused = false;
        {
            // Held just long enough to count the request and copy what the answer needs, so the X
            // calls below run without it. Counting comes before the reply, so whoever has received
            // the data also finds it counted.
            std::lock_guard lock(mutex_);
            ++counts_[r.target];
            text = text_;
            // Erasing uses the refusal up: the next request for the same target is served again.
            refused = refuse_.erase(r.target) > 0;
        }
        const bool listed = std::find(offered_.begin(), offered_.end(), r.target) != offered_.end();
        if (r.target == targets_) {
            // Xlib expects the elements of a 32-bit property as an array of long, even where a
            // long has 64 bits. TARGETS lists itself first, then the offered targets in their
            // given order.
            std::vector<long> list{static_cast<long>(targets_)};
            for (Atom a : offered_)
                list.push_back(static_cast<long>(a));
            XChangeProperty(dpy_, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(list.data()),
                            static_cast<int>(list.size()));
            reply.property = r.property;
        } else if (listed && !refused) {
            // Each listed target gets the same bytes, with the target itself as the property's
            // type.
            XChangeProperty(dpy_, r.requestor, r.property, r.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
            reply.property = r.property;
        }
        // Sent after the property is written, since the requestor reads the property as soon as
        // this event arrives.
        XSendEvent(dpy_, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(dpy_);
    }

    // Alternates between answering what is queued and sleeping until the X connection or the pipe
    // has something. Quitting and retaking are looked at only after a wake byte.
    void serve() {
        for (;;) {
            // Empties Xlib's own queue before the poll. Events that Xlib has already read from the
            // socket, for example during take(), would not make the socket readable again.
            while (XPending(dpy_) > 0) {
                XEvent ev;
                XNextEvent(dpy_, &ev);
                if (ev.type == SelectionRequest)
                    answer(ev.xselectionrequest);
            }
            pollfd p[2] = {{ConnectionNumber(dpy_), POLLIN, 0}, {wake_[0], POLLIN, 0}};
            if (poll(p, 2, -1) < 0)
                return;
            // Only the connection has something: back to the top, where the events are answered.
            if (!(p[1].revents & POLLIN))
                continue;
            char c;
            // Takes one byte for one wake. If more were sent, the pipe stays readable and the next
            // poll returns at once.
            [[maybe_unused]] const ssize_t n = read(wake_[0], &c, 1);
            std::unique_lock lock(mutex_);
            if (quit_)
                return;
            if (retake_) {
                retake_ = false;
                // take() waits for the server, so the mutex is free meanwhile and callers of
                // requests() or refuseNext() are not held up.
                lock.unlock();
                const bool taken = take();
                lock.lock();
                // The result is stored before the flag, both under the lock, so retake() returns
                // the outcome of its own order.
                retaken_ = taken;
                retakeDone_ = true;
                done_.notify_all();
            }
        }
    }

    // Belongs to the constructor until the thread starts, to serve() while it runs, and to the
    // destructor after the join. No lock guards it.
    Display* dpy_ = nullptr;
    Window win_ = None;
    Atom clipboard_ = None, targets_ = None;
    std::vector<Atom> offered_;
    // Filled in the constructor and not changed afterwards.
    std::map<std::string, Atom> atoms_;
    // Read end first, write end second.
    int wake_[2] = {-1, -1};
    std::thread thread_;

    // Guards the text, the counts, the refusals and the four flags below, which the test's thread
    // and the owner's thread share.
    std::mutex mutex_;
    std::condition_variable done_;
    std::string text_;
    std::map<Atom, int> counts_;
    std::set<Atom> refuse_;
    bool quit_ = false, retake_ = false, retakeDone_ = false, retaken_ = false;
};

// Gives each test a private server, a clipboard under test and a record of its change notices.
// Other programs run as children, or as a CountingOwner where requests are counted.
class X11ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override { clip = makeClipboard(); }

    // Empties the record first, so tests that replace the clipboard count the new one's notices
    // from zero.
    std::unique_ptr<X11Clipboard> makeClipboard() {
        changes.clear();
        auto c = std::make_unique<X11Clipboard>(server.display().c_str());
        c->onChange = [this](bool own) { changes.push_back(own); };
        return c;
    }

    // Lets another program take the clipboard and waits for the change notice.
    void startOwner(std::vector<std::string> argv) {
        // Counted before the child starts. Waiting for one more notice then means that the
        // clipboard has seen the new owner, as long as no older notice is still waiting to be
        // handled.
        const std::size_t seen = changes.size();
        // Earlier owners stay in the list, and the tests that need one gone clear the list
        // themselves.
        owners.push_back(std::make_unique<Child>(argv, server.env()));
        ASSERT_TRUE(pumpUntil(*clip, [&] { return changes.size() > seen; }))
            << "no change notice after starting " << argv[0];
    }

    // Turns the targets into the helper's arguments, after the mode if there is one. A target with
    // data becomes "UTF8_STRING::" and the path of a file such as data0; one without data is
    // passed by its bare name.
    void offer(const std::vector<Target>& targets, const std::string& mode = "") {
        std::vector<std::string> argv{CORVANTA_OFFER_HELPER};
        if (!mode.empty())
            argv.push_back(mode);
        for (const auto& t : targets) {
            std::string arg = t.name;
            // The running number gives each offer a file of its own, so a later offer does not
            // overwrite what an earlier owner was given. xclipIn() draws from the same counter.
            if (t.data)
                arg += "::" + dir.write("data" + std::to_string(files++), *t.data);
            argv.push_back(arg);
        }
        startOwner(argv);
    }

    void xclipIn(const std::string& target, const std::string& data) {
        // With -quiet xclip stays in the foreground, so the child held in the owners list is the
        // process that owns the clipboard and ending it ends the offer.
        startOwner({"xclip", "-quiet", "-selection", "clipboard", "-t", target, "-i",
                    dir.write("xclip" + std::to_string(files++), data)});
    }

    // The clipboard under test lives on this thread, so its events have to be served while xclip
    // runs. Simply waiting for xclip would leave its request unanswered.
    x11test::RunResult xclipOut(const std::string& target) {
        return runServing(*clip, {"xclip", "-o", "-selection", "clipboard", "-t", target},
                          server.env());
    }

    // xclip prints the target names one to a line, so each line is one target.
    std::vector<std::string> offeredTargets() {
        std::vector<std::string> lines;
        std::istringstream in(xclipOut("TARGETS").output);
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }

    // Declared first and so destroyed last, after everything that is connected to it.
    x11test::XServer server;
    x11test::TempDir dir;
    int files = 0;
    // One entry for each notice in the order of arrival, true for a change reported as our own.
    std::vector<bool> changes;
    std::unique_ptr<X11Clipboard> clip;
    std::vector<std::unique_ptr<Child>> owners;  // killed first, before the clipboard and server
};

// ---- formats

struct FormatsCase {
    const char* name;
    std::vector<std::string> targets;
    std::vector<std::uint32_t> expected;
    std::vector<std::string> registeredNames;  // of 0xC000, 0xC001, ...
};

TEST_F(X11ClipboardTest, FormatsAreNumberedInTheOwnersOrder) {
    // In the third case eight targets give seven numbers, because image/x-wmf at the end falls
    // under 3, which the office metafile at the front has already placed. In the second,
    // UTF8_STRING and image/bmp repeat 1 and 2 in the same way.
    const FormatsCase cases[] = {
        {"text, html and png",
         {"TARGETS", "UTF8_STRING", "text/html", "image/png", "TIMESTAMP"},
         {1, 0xC000, 2},
         {"text/html"}},
        {"first target of a format gives its place",
         {"image/png", "text/html", "STRING", "UTF8_STRING", "image/bmp"},
         {2, 0xC000, 1},
         {"text/html"}},
        {"each standard kind",
         {"application/x-openoffice-wmf;windowsformatname=\"Image WMF\"", "image/tiff", "audio/wav",
          "image/x-emf", "text/uri-list", "COMPOUND_TEXT", "image/jpeg", "image/x-wmf"},
         {3, 6, 12, 14, 15, 1, 2},
         {}},
        {"protocol targets are no formats",
         {"TARGETS", "MULTIPLE", "SAVE_TARGETS", "DELETE", "INSERT_SELECTION", "INSERT_PROPERTY",
          "TIMESTAMP", "chromium/x-web-custom-data", "text/html"},
         {0xC000, 0xC001},
         {"chromium/x-web-custom-data", "text/html"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clip = makeClipboard();  // registered numbers count from 0xC000 in each run
        std::vector<Target> targets;
        // The targets carry no data, since listing the formats needs only their names.
        for (const auto& t : c.targets)
            targets.push_back({t, std::nullopt});
        offer(targets);
        EXPECT_EQ(clip->formats(), c.expected);
        for (std::size_t i = 0; i < c.registeredNames.size(); ++i) {
            const auto number = static_cast<std::uint32_t>(0xC000 + i);
            EXPECT_EQ(clip->registeredName(number), c.registeredNames[i]);
            // Registering a name that an offer has brought in gives the number it already has, not
            // a new one.
            EXPECT_EQ(clip->registerFormat(c.registeredNames[i]), number);
        }
        // The first number after the expected names is still free, which shows that no other
        // target, a protocol one for instance, was given a number.
        EXPECT_EQ(
            clip->registeredName(static_cast<std::uint32_t>(0xC000 + c.registeredNames.size())),
            std::nullopt);
        EXPECT_EQ(clip->registeredName(1), std::nullopt);
        // A second look gives the same numbers.
        EXPECT_EQ(clip->formats(), c.expected);
    }
}

TEST_F(X11ClipboardTest, RegisteringANameKeepsItsNumberForLaterOffers) {
    // Registered before any offer, so it gets the first number. text/html then gets 0xC001
    // although the owner lists it first: the list follows the owner's order, the numbers the order
    // of registration.
    const std::uint32_t own = clip->registerFormat("application/x-corvanta-test");
    EXPECT_EQ(own, 0xC000u);
    EXPECT_EQ(clip->registerFormat("application/x-corvanta-test"), own);
    offer({{"text/html", "<i>x</i>"}, {"application/x-corvanta-test", "payload"}});
    EXPECT_EQ(clip->formats(), (std::vector<std::uint32_t>{0xC001, own}));
    EXPECT_EQ(text(clip->data(own)), "payload");
}

TEST_F(X11ClipboardTest, NoOwnerMeansNoFormats) {
    EXPECT_TRUE(clip->formats().empty());
    EXPECT_EQ(clip->data(1), std::nullopt);
}

// ---- data

struct TextCase {
    const char* name;
    std::vector<Target> targets;
    std::optional<std::string> expected;  // the UTF-8 text, before its one zero byte
};

TEST_F(X11ClipboardTest, TextComesAsUtf8WithOneZeroByte) {
    // Some literals are split before an "e" because a hex escape would swallow it: "\x9Fe" is one
    // escape, not a byte and a letter. In the Latin-1 cases each byte above 0x7F becomes two, so
    // FC turns into C3 BC and DF into C3 9F.
    const TextCase cases[] = {
        {"UTF8_STRING as it is",
         {{"UTF8_STRING",
           "Gr\xC3\xBC\xC3\x9F"
           "e \xE2\x9C\x93"}},
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x9C\x93"},
        {"STRING is Latin-1",
         {{"STRING",
           "Gr\xFC\xDF"
           "e"}},
         "Gr\xC3\xBC\xC3\x9F"
         "e"},
        {"UTF8_STRING before an earlier STRING",
         {{"STRING", "from STRING"}, {"UTF8_STRING", "from UTF8_STRING"}},
         "from UTF8_STRING"},
        {"charset=utf-8 before STRING",
         {{"STRING", "from STRING"}, {"text/plain;charset=utf-8", "from text/plain"}},
         "from text/plain"},
        {"TEXT answered as STRING", {{"TEXT@STRING", "\xE9t\xE9"}}, "\xC3\xA9t\xC3\xA9"},
        {"TEXT answered as UTF8_STRING",
         {{"TEXT@UTF8_STRING", "\xC3\xA9t\xC3\xA9"}},
         "\xC3\xA9t\xC3\xA9"},
        {"COMPOUND_TEXT", {{"COMPOUND_TEXT", "Gr\xFC\xDF"}}, "Gr\xC3\xBC\xC3\x9F"},
        {"plain text that is not UTF-8", {{"text/plain", "caf\xE9"}}, "caf\xC3\xA9"},
        {"trailing zeros become one", {{"UTF8_STRING", std::string("abc\0\0\0", 6)}}, "abc"},
        {"a zero inside stays", {{"UTF8_STRING", std::string("a\0b", 3)}}, std::string("a\0b", 3)},
        {"empty text", {{"UTF8_STRING", ""}}, ""},
        {"a refused target gives way to the next",
         {{"UTF8_STRING", std::nullopt}, {"STRING", "fallback"}},
         "fallback"},
        {"no text target", {{"text/html", "<p>x</p>"}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        offer(c.targets);
        const auto got = clip->data(1);
        // The zero is added to the expected text here, so an empty text is one zero byte, while an
        // offer without text is no value at all. "abc" with three zeros has to come back as four
        // bytes.
        if (c.expected)
            EXPECT_EQ(text(got), *c.expected + std::string(1, '\0'));
        else
            EXPECT_EQ(got, std::nullopt);
    }
}

struct DataCase {
    const char* name;
    std::vector<Target> targets;
    std::uint32_t format;  // 0: the registered number of `registered`
    // Left empty where the format has a standard number, as it is then not used.
    const char* registered;
    std::optional<std::string> expected;
};

TEST_F(X11ClipboardTest, OtherFormatsComeAsTheOwnerGivesThem) {
    // For pictures the kind decides and not the owner's order: PNG, then BMP, then whatever image
    // there is. Nothing is added or cut off; the HTML with a zero in the middle keeps its 3 + 1 +
    // 4 = 8 bytes.
    const DataCase cases[] = {
        {"png preferred over an earlier bmp",
         {{"image/bmp", kBmp}, {"image/png", kPng}},
         2,
         "",
         kPng},
        {"bmp preferred over an earlier jpeg",
         {{"image/jpeg", "jpeg"}, {"image/bmp", kBmp}},
         2,
         "",
         kBmp},
        {"any raster image", {{"image/gif", "GIF89a"}}, 2, "", "GIF89a"},
        {"image/x-wmf preferred",
         {{"application/x-openoffice-wmf;x=1", "office"}, {"image/x-wmf", "wmf"}},
         3,
         "",
         "wmf"},
        {"wave", {{"audio/x-wav", "RIFF"}}, 12, "", "RIFF"},
        {"file list without a zero added",
         {{"text/uri-list", "file:///tmp/a\r\n"}},
         15,
         "",
         "file:///tmp/a\r\n"},
        {"registered target",
         {{"text/html", std::string("<b>\0</b>", 8)}},
         0,
         "text/html",
         std::string("<b>\0</b>", 8)},
        {"registered name not offered", {{"text/html", "x"}}, 0, "text/rtf", std::nullopt},
        {"standard number not offered", {{"UTF8_STRING", "x"}}, 2, "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        offer(c.targets);
        // Done after the offer. For text/rtf, which the owner does not list, this yields a number
        // with nothing behind it, and the read has to give nothing.
        const std::uint32_t format = c.format ? c.format : clip->registerFormat(c.registered);
        const auto got = clip->data(format);
        if (c.expected)
            EXPECT_EQ(text(got), *c.expected);
        else
            EXPECT_EQ(got, std::nullopt);
    }
}

TEST_F(X11ClipboardTest, ReadsAPropertyLargerThanOneReadInOnePiece) {
    // The odd 5 bytes matter because X counts read offsets in units of four bytes: the size is no
    // multiple of four, so the last part ends inside a unit.
    const std::string big = largeText(3 * 1024 * 1024 + 5);  // one property, read in parts
    offer({{"application/x-big", big}});
    const auto got = clip->data(clip->registerFormat("application/x-big"));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->size(), big.size());
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of text. The size
    // check above it tells a short read from a wrong one.
    EXPECT_TRUE(text(got) == big);
}

TEST_F(X11ClipboardTest, ReadsFiveMegabytesOfTextThroughIncr) {
    const std::string big = largeText(5 * 1024 * 1024);
    xclipIn("UTF8_STRING", big);  // xclip sends more than a request holds as INCR
    const auto got = clip->data(1);
    ASSERT_TRUE(got);
    ASSERT_EQ(got->size(), big.size() + 1);
    EXPECT_TRUE(text(got) == big + std::string(1, '\0'));
}

// A long text read with a spill place is also written there as its parts arrive. The file
// is handed on only while it holds the start of the text as it is stored: not after a
// conversion to UTF-8, nor when more than one trailing zero was cut off, and never for
// another format.
struct SpillCase {
    const char* name;
    const char* target;
    std::string sent;
    bool asText;  // read as the text (else as the target's registered format)
    std::optional<std::size_t> spilled;  // the spill file's size, or no spill file
};

class SpilledText : public X11ClipboardTest, public ::testing::WithParamInterface<SpillCase> {};

TEST_P(SpilledText, IsHandedOnOnlyAsTheStartOfTheStoredText) {
    const SpillCase& c = GetParam();
    // Hides the fixture's file counter of the same name, which xclipIn() still uses. Declared
    // before the read result, so it outlives a spill file that the result holds.
    PosixFileSystem files;
    const std::string folder = dir.file("data");
    files.makeDirectory(folder);
    xclipIn(c.target, c.sent);
    // Set after the offer is made and around the one read under test.
    clip->setSpillPlace(SpillPlace{&files, folder});
    const std::uint32_t format = c.asText ? 1 : clip->registerFormat(c.target);
    // The limit of 64 MiB is far above the 5 MiB sent, so no case is cut short by it.
    ReadResult r = clip->readUpTo(format, std::size_t{64} << 20);
    // The clipboard lives longer than this test's local file system, so the pointer to it is taken
    // back here.
    clip->setSpillPlace({});
    ASSERT_EQ(r.status, ReadStatus::Data);
    if (!c.spilled) {
        // Having no handle is not enough: a file begun during the transfer must also be gone from
        // the folder.
        EXPECT_FALSE(r.spill);
        EXPECT_TRUE(files.listDirectory(folder).empty());
        return;
    }
    ASSERT_TRUE(r.spill);
    EXPECT_EQ(r.spill->size(), *c.spilled);
    const Bytes spilled = files.readFile(r.spill->path());
    // std::equal reads as many bytes from the second range as the first one has, so the stored
    // data must be at least as long. It may be longer, by the zero byte that is added after the
    // transfer.
    ASSERT_LE(spilled.size(), r.data.size());
    EXPECT_TRUE(std::equal(spilled.begin(), spilled.end(), r.data.begin()));
    // The handle owns the file, and dropping it removes the file from the folder.
    r.spill.reset();
    EXPECT_TRUE(files.listDirectory(folder).empty());
}

const std::size_t kSpillSize = 5 * 1024 * 1024;  // more than one request: xclip uses INCR

// With no zero sent, the file has 5242880 bytes and the stored text one more. With one zero sent,
// both have 5242881. With two, the file would be a byte longer than the text, and in Latin-1 the
// closing E9 bytes differ from their UTF-8 form, so neither file is handed on.
INSTANTIATE_TEST_SUITE_P(
    X11Clipboard, SpilledText,
    ::testing::Values(SpillCase{"Utf8", "UTF8_STRING", largeText(kSpillSize), true, kSpillSize},
                      SpillCase{"Utf8WithItsZero", "UTF8_STRING",
                                largeText(kSpillSize) + std::string(1, '\0'), true, kSpillSize + 1},
                      SpillCase{"Utf8WithTwoZeros", "UTF8_STRING",
                                largeText(kSpillSize) + std::string(2, '\0'), true, std::nullopt},
                      SpillCase{"Latin1", "STRING", largeText(kSpillSize) + "\xe9t\xe9", true,
                                std::nullopt},
                      SpillCase{"ARegisteredFormat", "application/x-long", largeText(kSpillSize),
                                false, std::nullopt}),
    [](const ::testing::TestParamInfo<SpillCase>& i) { return std::string(i.param.name); });

TEST_F(X11ClipboardTest, AnOwnerThatVanishesInsideAnIncrTransferGivesNothing) {
    offer({{"UTF8_STRING", "never sent"}}, "--incr-vanish");
    const std::size_t seen = changes.size();
    // A transfer that breaks off counts as no data; the parts received so far are not returned.
    EXPECT_EQ(clip->data(1), std::nullopt);
    // This notice has to be used up before the next owner starts. xclipIn() waits for just one
    // more notice and would otherwise take this one for xclip's.
    ASSERT_TRUE(pumpUntil(*clip, [&] { return changes.size() > seen; }));  // the owner is gone
    // The clipboard stays usable.
    xclipIn("UTF8_STRING", "after");
    EXPECT_EQ(text(clip->data(1)), std::string("after\0", 6));
}

TEST_F(X11ClipboardTest, AnOwnerThatNeverAnswersGivesNothing) {
    // The helper owns the clipboard but answers nothing, so even its target list is missing and no
    // format can be named.
    offer({{"UTF8_STRING", "x"}}, "--stall");
    EXPECT_TRUE(clip->formats().empty());
    // A late answer cannot be mistaken for the answer to a later request.
    xclipIn("UTF8_STRING", "after");
    EXPECT_EQ(clip->formats(), std::vector<std::uint32_t>{1});
    EXPECT_EQ(text(clip->data(1)), std::string("after\0", 6));
}

// ---- reading one content several times

TEST_F(X11ClipboardTest, ReadsOfOneContentAskTheOwnerOnce) {
    // The owner answers on its own thread because the reads below block this one.
    CountingOwner owner(server.display(), {"UTF8_STRING", "text/html"}, "first");
    // The reads start after the owner's notice is handled, so one content stays in place for the
    // whole test.
    ASSERT_TRUE(pumpUntil(*clip, [&] { return !changes.empty(); }));
    const std::uint32_t html = clip->registerFormat("text/html");
    // A capture looks at the formats and reads the text several times.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(clip->formats(), (std::vector<std::uint32_t>{1, html}));
        // Whether the content is secret also depends on the targets, so this call must make do
        // with the list already fetched for the formats.
        EXPECT_FALSE(clip->offersSecret());
        EXPECT_EQ(text(clip->data(1)), std::string("first\0", 6));
        EXPECT_EQ(text(clip->data(html)), "first");
    }
    // Three rounds of four calls cost the owner one request for each target.
    EXPECT_EQ(owner.requests("TARGETS"), 1);
    EXPECT_EQ(owner.requests("UTF8_STRING"), 1);
    EXPECT_EQ(owner.requests("text/html"), 1);
}

TEST_F(X11ClipboardTest, ARefusedReadIsAskedForAgain) {
    CountingOwner owner(server.display(), {"UTF8_STRING"}, "second try");
    ASSERT_TRUE(pumpUntil(*clip, [&] { return !changes.empty(); }));
    owner.refuseNext("UTF8_STRING");
    // A refusal is not remembered as the answer: the second read goes to the owner again, which
    // makes two requests.
    EXPECT_EQ(clip->data(1), std::nullopt);
    EXPECT_EQ(text(clip->data(1)), std::string("second try\0", 11));
    EXPECT_EQ(owner.requests("UTF8_STRING"), 2);
}

TEST_F(X11ClipboardTest, ANewContentIsReadBeforeItsNoticeIsHandled) {
    const struct {
        const char* name;
        bool sameOwner;  // the owner takes the clipboard again from the same window
    } cases[] = {{"the same owner again", true}, {"another program", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new clipboard for each case has nothing kept from the case before, and its record of
        // notices is empty.
        clip = makeClipboard();
        CountingOwner owner(server.display(), {"UTF8_STRING"}, "before");
        ASSERT_TRUE(pumpUntil(*clip, [&] { return !changes.empty(); }));
        // This read makes the clipboard hold the old content, which the reads after the change
        // must not return.
        EXPECT_EQ(text(clip->data(1)), std::string("before\0", 7));

        const std::size_t seen = changes.size();
        std::unique_ptr<Child> other;
        if (c.sameOwner) {
            ASSERT_TRUE(owner.retake("after"));
        } else {
            // Started directly and not through startOwner(), which would handle the notice. The
            // line "owned" tells that the change is made.
            other = std::make_unique<Child>(
                std::vector<std::string>{CORVANTA_OFFER_HELPER,
                                         "UTF8_STRING::" + dir.write("after", "after")},
                server.env(), true);
            ASSERT_EQ(other->readLine(), "owned");
        }
        // The server has made the change, but its notice waits unhandled.
        EXPECT_EQ(changes.size(), seen);
        // With the notice still unhandled, the read itself has to find out that the content has
        // changed, even where the owner window is the same as before.
        EXPECT_EQ(clip->formats(), std::vector<std::uint32_t>{1});
        EXPECT_EQ(text(clip->data(1)), std::string("after\0", 6));
        if (c.sameOwner) {
            // One request for the old text and one for the new; the second "after" below is not
            // checked against this count.
            EXPECT_EQ(owner.requests("UTF8_STRING"), 2);
        }

        ASSERT_TRUE(pumpUntil(*clip, [&] { return changes.size() > seen; }));
        // Handling the late notice must not bring the old text back.
        EXPECT_EQ(text(clip->data(1)), std::string("after\0", 6));
    }
}

// ---- secret content

struct SecretCase {
    const char* name;
    std::optional<std::string> hint;  // nothing: no hint target
    bool secret;
};

TEST_F(X11ClipboardTest, TellsContentMarkedSecret) {
    // A zero byte after the hint's value does not hide it: seven bytes count as "secret" just like
    // six. A hint with another value does not mark the content.
    const SecretCase cases[] = {
        {"secret", "secret", true},
        {"secret with a zero", std::string("secret\0", 7), true},
        {"another hint value", "accept", false},
        {"no hint", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Target> targets;
        if (c.hint)
            targets.push_back({"x-kde-passwordManagerHint", *c.hint});
        targets.push_back({"UTF8_STRING", "hunter2"});
        offer(targets);
        EXPECT_EQ(clip->offersSecret(), c.secret);
        const auto f = clip->formats();
        // The mark is only reported. The text stays among the formats, so leaving secret content
        // out is up to the caller.
        EXPECT_NE(std::find(f.begin(), f.end(), 1u), f.end());
    }
}

// ---- offering

TEST_F(X11ClipboardTest, OffersTextAndARegisteredFormatToOtherPrograms) {
    const std::uint32_t html = clip->registerFormat("text/html");
    {
        // Both formats are set within one session and form one offer. Outside a session each
        // setData makes an offer that replaces the one before it.
        ClipboardSession session(*clip);
        clip->setData(1, zeroEnded("Gr\xC3\xBC\xC3\x9F"
                                   "e"));
        clip->setData(html, bytes("<b>hi</b>"));
    }
    const auto targets = offeredTargets();
    // The single text under format 1 appears under six target names, the HTML under the name it
    // was registered with. Further targets in the list would not fail the test.
    for (const char* t : {"TARGETS", "TIMESTAMP", "UTF8_STRING", "text/plain;charset=utf-8",
                          "text/plain", "STRING", "TEXT", "text/html"})
        EXPECT_NE(std::find(targets.begin(), targets.end(), t), targets.end()) << t;

    // The closing zero stays behind in every text read. STRING is converted back to Latin-1, so C3
    // BC goes out as the one byte FC.
    const struct {
        const char* target;
        std::string expected;
    } reads[] = {
        {"UTF8_STRING",
         "Gr\xC3\xBC\xC3\x9F"
         "e"},
        {"text/plain;charset=utf-8",
         "Gr\xC3\xBC\xC3\x9F"
         "e"},
        {"text/plain",
         "Gr\xC3\xBC\xC3\x9F"
         "e"},
        {"TEXT",
         "Gr\xC3\xBC\xC3\x9F"
         "e"},
        {"STRING",
         "Gr\xFC\xDF"
         "e"},
        {"text/html", "<b>hi</b>"},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(r.target);
        const auto got = xclipOut(r.target);
        EXPECT_EQ(got.status, 0);
        EXPECT_EQ(got.output, r.expected);
    }
}

TEST_F(X11ClipboardTest, OffersPicturesUnderTheirImageTargets) {
    {
        ClipboardSession session(*clip);
        clip->setData(2, bytes(kPng));
        // Adds a second form of the same picture under a target of its own, beside the one that
        // setData offers.
        clip->setRepresentation(2, "image/bmp", bytes(kBmp));
    }
    EXPECT_EQ(xclipOut("image/png").output, kPng);
    EXPECT_EQ(xclipOut("image/bmp").output, kBmp);
    const auto targets = offeredTargets();
    // An offer without text must not list a text target, or other programs would ask for something
    // that is not there.
    EXPECT_EQ(std::find(targets.begin(), targets.end(), "UTF8_STRING"), targets.end());

    // A bitmap handed as BMP bytes is offered as what it is.
    clip->setData(2, bytes(kBmp));
    // This setData stands outside a session, so the PNG of the earlier offer is gone as well. The
    // same format 2 went out as image/png before; the target follows the bytes.
    const auto bmpOnly = offeredTargets();
    EXPECT_NE(std::find(bmpOnly.begin(), bmpOnly.end(), "image/bmp"), bmpOnly.end());
    EXPECT_EQ(std::find(bmpOnly.begin(), bmpOnly.end(), "image/png"), bmpOnly.end());
}

TEST_F(X11ClipboardTest, EachSessionReplacesTheWholeOffer) {
    {
        ClipboardSession session(*clip);
        clip->setData(1, zeroEnded("first"));
        clip->setData(clip->registerFormat("text/html"), bytes("<p>first</p>"));
    }
    {
        ClipboardSession session(*clip);
        // Format 3 goes out as image/x-wmf, and the representation below adds image/wmf with other
        // bytes.
        clip->setData(3, bytes("placeable wmf"));
        clip->setRepresentation(3, "image/wmf", bytes("wmf"));
    }
    const auto targets = offeredTargets();
    for (const char* kept : {"image/x-wmf", "image/wmf"})
        EXPECT_NE(std::find(targets.begin(), targets.end(), kept), targets.end()) << kept;
    for (const char* gone : {"UTF8_STRING", "STRING", "text/html"})
        EXPECT_EQ(std::find(targets.begin(), targets.end(), gone), targets.end()) << gone;
    // Beyond missing from the list, the old text is also not handed out to a program that asks for
    // it anyway.
    EXPECT_EQ(xclipOut("UTF8_STRING").output, "");
}

TEST_F(X11ClipboardTest, ServesFiveMegabytesThroughIncr) {
    const std::string big = largeText(5 * 1024 * 1024);
    clip->setData(1, zeroEnded(big));
    const auto got = xclipOut("UTF8_STRING");
    EXPECT_EQ(got.status, 0);
    // Equal to the size before the zero was added, so that byte is not sent in a long transfer
    // either.
    ASSERT_EQ(got.output.size(), big.size());
    EXPECT_TRUE(got.output == big);
}

TEST_F(X11ClipboardTest, ReadsItsOwnOfferWithoutAskingTheServer) {
    const std::uint32_t html = clip->registerFormat("text/html");
    {
        ClipboardSession session(*clip);
        clip->setData(1, zeroEnded("own text"));
        clip->setData(html, bytes("<p>own</p>"));
    }
    EXPECT_EQ(clip->formats(), (std::vector<std::uint32_t>{1, html}));
    // The text comes back with its zero byte, just as it was set and as a read from another
    // program would give it.
    EXPECT_EQ(text(clip->data(1)), std::string("own text\0", 9));
    EXPECT_EQ(text(clip->data(html)), "<p>own</p>");
}

TEST_F(X11ClipboardTest, AnswersMultipleRequestsPairByPair) {
    {
        ClipboardSession session(*clip);
        clip->setData(1, zeroEnded("multi"));
        clip->setData(clip->registerFormat("text/html"), bytes("<p>m</p>"));
    }
    // A raw requestor on a connection of its own, because the test has to write the list of pairs
    // and look at the answer property by property.
    Display* req = XOpenDisplay(server.display().c_str());
    ASSERT_NE(req, nullptr);
    x11::adoptDisplay(req);
    const Window w = XCreateWindow(req, DefaultRootWindow(req), 0, 0, 1, 1, 0, 0, InputOnly,
                                   CopyFromParent, 0, nullptr);
    auto atom = [&](const char* n) { return XInternAtom(req, n, False); };
    // Each pair names a target and the property that should receive it. The last one asks for a
    // picture that is not offered, to see a single pair fail among others that succeed.
    const long pairs[] = {
        static_cast<long>(atom("UTF8_STRING")), static_cast<long>(atom("P_TEXT")),
        static_cast<long>(atom("text/html")),   static_cast<long>(atom("P_HTML")),
        static_cast<long>(atom("image/png")),   static_cast<long>(atom("P_PNG")),
    };
    // The list has to be in place before the request, since the owner reads it to learn what is
    // wanted. The count 6 is in elements, not bytes, and must match the array.
    XChangeProperty(req, w, atom("P_PAIRS"), atom("ATOM_PAIR"), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(pairs), 6);
    XConvertSelection(req, atom("CLIPBOARD"), atom("MULTIPLE"), atom("P_PAIRS"), w, CurrentTime);
    XFlush(req);
    Atom answered = None;
    // Owner and requestor share this thread: pumpUntil serves the clipboard while the condition
    // empties the requestor's queue. A refusal leaves the property None and so ends in a failed
    // wait.
    ASSERT_TRUE(pumpUntil(*clip, [&] {
        while (XPending(req)) {
            XEvent ev;
            XNextEvent(req, &ev);
            if (ev.type == SelectionNotify)
                answered = ev.xselection.property;
        }
        return answered != None;
    }));
    // Returns 8-bit data as a string and puts 32-bit data into the vector if one is given. A
    // property that does not exist gives an empty string.
    auto read = [&](Atom prop, std::vector<long>* longs) {
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* p = nullptr;
        std::string out;
        // The length counts units of four bytes, so this reads up to 4 MiB in one go. The property
        // is not deleted.
        if (XGetWindowProperty(req, w, prop, 0, 1 << 20, False, AnyPropertyType, &type, &format, &n,
                               &after, &p) == Success &&
            p) {
            if (format == 8)
                out.assign(reinterpret_cast<char*>(p), n);
            // As when writing, Xlib hands over 32-bit elements as longs.
            if (format == 32 && longs)
                longs->assign(reinterpret_cast<long*>(p), reinterpret_cast<long*>(p) + n);
        }
        if (p)
            XFree(p);
        return out;
    };
    EXPECT_EQ(answered, atom("P_PAIRS"));
    std::vector<long> result;
    // The owner writes the list back with None in place of the property of each pair it could not
    // serve. The odd places hold the properties, hence 1, 3 and 5 below.
    read(atom("P_PAIRS"), &result);
    ASSERT_EQ(result.size(), 6u);
    EXPECT_EQ(result[1], static_cast<long>(atom("P_TEXT")));
    EXPECT_EQ(result[3], static_cast<long>(atom("P_HTML")));
    EXPECT_EQ(result[5], static_cast<long>(None));  // image/png is not offered
    EXPECT_EQ(read(atom("P_TEXT"), nullptr), "multi");
    EXPECT_EQ(read(atom("P_HTML"), nullptr), "<p>m</p>");
    XCloseDisplay(req);
    x11::releaseDisplay(req);
}

TEST_F(X11ClipboardTest, AnotherProgramTakingTheClipboardEndsTheOffer) {
    clip->setData(1, zeroEnded("ours"));
    // The notice of our own commit is used up first, so that the one awaited in xclipIn() is the
    // other program's.
    ASSERT_TRUE(pumpUntil(*clip, [&] { return !changes.empty(); }));
    EXPECT_TRUE(clip->ownsClipboard());
    xclipIn("UTF8_STRING", "theirs");
    ASSERT_TRUE(pumpUntil(*clip, [&] { return !clip->ownsClipboard(); }));
    EXPECT_EQ(text(clip->data(1)), std::string("theirs\0", 7));
    // Once the other program is gone, nothing of ours comes back.
    owners.clear();
    // Three in all: our own commit, the other program's copy, and its end.
    ASSERT_TRUE(pumpUntil(*clip, [&] { return changes.size() == 3; }));
    EXPECT_TRUE(clip->formats().empty());
    EXPECT_FALSE(clip->ownsClipboard());
}

// ---- change notices

TEST_F(X11ClipboardTest, OnlyCommitsMadeWhileSuppressedAreOwnChanges) {
    // The flag counts at the commit, not at the notice: it is already off again when the notice
    // arrives, which still has to say true.
    clip->setSuppressed(true);
    clip->setData(1, zeroEnded("pasted"));
    clip->setSuppressed(false);
    // The notice comes later, from the event loop.
    EXPECT_TRUE(changes.empty());
    ASSERT_TRUE(pumpUntil(*clip, [&] { return changes.size() == 1; }));
    EXPECT_EQ(changes, std::vector<bool>{true});

    clip->setData(1, zeroEnded("editor copy"));
    ASSERT_TRUE(pumpUntil(*clip, [&] { return changes.size() == 2; }));
    EXPECT_EQ(changes.back(), false);

    xclipIn("UTF8_STRING", "other program");
    EXPECT_EQ(changes.back(), false);

    // Notices of commits made before the loop ran keep their order.
    clip->setSuppressed(true);
    // Three commits with no event handling between them, and the flag on, off and on. Each keeps
    // its own mark and its own notice; they are not merged into one.
    clip->setData(1, zeroEnded("pasted again"));
    clip->setSuppressed(false);
    clip->setData(1, zeroEnded("copied"));
    clip->setSuppressed(true);
    clip->setData(1, zeroEnded("pasted last"));
    clip->setSuppressed(false);
    // Three notices from above and three from this batch, whose marks are true, false and true.
    ASSERT_TRUE(pumpUntil(*clip, [&] { return changes.size() == 6; }));
    EXPECT_EQ(changes, (std::vector<bool>{true, false, false, true, false, true}));
}

}  // namespace
}  // namespace corvanta
