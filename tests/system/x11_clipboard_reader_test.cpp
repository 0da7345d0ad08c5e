// The capture reader of the X11 clipboard against a private Xvfb and owners that behave
// badly (x11_hostile_owner): one that never answers, one that drips its transfer, one that
// sends far more than a capture takes, one that changes the clipboard a thousand times a
// second. The test's own X11Clipboard stands for the program's connection.
#include <gtest/gtest.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/posix/posix_file_system.h"
#include "platform/x11/x11_clipboard.h"
#include "platform/x11/x11_clipboard_reader.h"
#include "tests/system/x11_test_support.h"

namespace corvanta {
namespace {

using x11test::Child;

constexpr auto kGuard = std::chrono::seconds(20);
constexpr std::size_t kTextCap = 32 * 1024;

std::vector<std::string> lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

std::size_t countStarting(const std::vector<std::string>& ls, const std::string& prefix) {
    std::size_t n = 0;
    for (const auto& l : ls)
        n += l.rfind(prefix, 0) == 0;
    return n;
}

// The largest "sent N" of the log: the bytes the owner sent in all.
std::size_t bytesSent(const std::vector<std::string>& ls) {
    std::size_t most = 0;
    for (const auto& l : ls)
        if (l.rfind("sent ", 0) == 0)
            most = std::max<std::size_t>(most, std::stoull(l.substr(5)));
    return most;
}

const ClipboardSnapshot::Format* formatOf(const ClipboardSnapshot& s, std::uint32_t number) {
    for (const auto& f : s.formats)
        if (f.number == number)
            return &f;
    return nullptr;
}

class X11ClipboardReaderTest : public ::testing::Test {
protected:
    X11ClipboardReaderTest() {
        clip.onChange = [this](bool) { ++notices; };
        files.makeDirectory(dataDir);
    }

    // What the data folder holds: the spill files of the captures (nothing else goes there).
    std::vector<std::string> dataFiles() { return files.listDirectory(dataDir); }

    // Starts the owner and waits for its change notice on the test's connection.
    void startOwner(const std::vector<std::string>& args) {
        std::vector<std::string> argv{CORVANTA_HOSTILE_OWNER, log};
        argv.insert(argv.end(), args.begin(), args.end());
        const int seen = notices;
        owner = std::make_unique<Child>(argv, server.env(), true);
        ASSERT_EQ(owner->readLine(), "owned");
        ASSERT_TRUE(x11test::pumpUntil(clip, [&] { return notices > seen; }));
    }

    FetchPlan plan(std::vector<FetchPlan::Cap> caps) {
        FetchPlan p;
        p.id = ++lastId;
        p.caps = std::move(caps);
        // As the program's plans: a long text is written to the data folder as it arrives.
        p.spill = SpillPlace{&files, dataDir};
        return p;
    }

    // Serves the test's connection until the reader has a snapshot; nothing after the guard.
    std::optional<ClipboardSnapshot> awaitSnapshot() {
        const auto deadline = std::chrono::steady_clock::now() + kGuard;
        for (;;) {
            clip.processPendingEvents();
            if (auto s = reader.takeSnapshot())
                return s;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return std::nullopt;
            pollfd p[2] = {{reader.readyFd(), POLLIN, 0}, {clip.connectionFd(), POLLIN, 0}};
            if (!clip.hasQueuedEvents())
                poll(p, 2, int(left.count()));
        }
    }

    x11test::XServer server;
    x11test::TempDir dir;
    std::string log = dir.file("owner.log");
    PosixFileSystem files;
    std::string dataDir = dir.file("data");
    X11Clipboard clip{server.display().c_str()};
    X11ClipboardReader reader{server.display().c_str()};
    int notices = 0;
    std::uint64_t lastId = 0;
    std::unique_ptr<Child> owner;  // ended first, before the connections and the server
};

TEST_F(X11ClipboardReaderTest, AnOwnerThatTimedOutIsNotAskedAgainForTheSameCopy) {
    startOwner({"--silent", "UTF8_STRING", "text/html", "image/png"});
    reader.fetch(plan({{"Text", kTextCap}, {"text/html", kTextCap}, {"Bitmap", 1 << 20}}));
    const std::optional<ClipboardSnapshot> s = awaitSnapshot();
    ASSERT_TRUE(s) << "the capture never ended";
    // The formats are known; no data came.
    ASSERT_EQ(s->formats.size(), 3u);
    for (const auto& f : s->formats)
        EXPECT_EQ(f.state, ClipboardSnapshot::State::NotFetched) << f.number;
    // One wait for the first format, none for the other two.
    EXPECT_EQ(countStarting(lines(log), "request "), 1u);
}

TEST_F(X11ClipboardReaderTest, ADrippingTransferEndsAtTheCapturesDeadline) {
    startOwner({"--drip", "30"});
    reader.fetch(plan({{"Text", kTextCap}}));
    const std::optional<ClipboardSnapshot> s = awaitSnapshot();
    ASSERT_TRUE(s) << "the capture never ended";
    const auto* text = formatOf(*s, kFormatText);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->state, ClipboardSnapshot::State::NotFetched);
    // The snapshot came while the owner still had parts to send.
    EXPECT_EQ(countStarting(lines(log), "done"), 0u);
    // What had arrived of the text was written to a spill file, which went with the transfer.
    EXPECT_TRUE(dataFiles().empty());
}

struct IncrCase {
    const char* name;
    std::size_t announced;
    std::size_t size;
    ClipboardSnapshot::State state;
    std::size_t mostSent;  // the owner sent at most this many bytes
};

class IncrTransferTest : public X11ClipboardReaderTest,
                         public ::testing::WithParamInterface<IncrCase> {};

TEST_P(IncrTransferTest, StopsOnceItPassesTheCap) {
    const IncrCase& c = GetParam();
    startOwner({"--incr", std::to_string(c.announced), std::to_string(c.size)});
    reader.fetch(plan({{"Text", kTextCap}}));
    const std::optional<ClipboardSnapshot> s = awaitSnapshot();
    ASSERT_TRUE(s) << "the capture never ended";
    const auto* text = formatOf(*s, kFormatText);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->state, c.state);
    if (c.state == ClipboardSnapshot::State::Fetched) {
        EXPECT_EQ(text->data.size(), c.size + 1);  // and the zero byte
        ASSERT_TRUE(text->spill);
        EXPECT_EQ(text->spill->size(), c.size);
        EXPECT_EQ(dataFiles().size(), 1u);
    } else {
        // A transfer stopped at the cap leaves no spill file behind.
        EXPECT_TRUE(dataFiles().empty());
    }
    EXPECT_LE(bytesSent(lines(log)), c.mostSent);
}

constexpr std::size_t k100MB = std::size_t{100} << 20;
// One part of the owner's (the largest request less a margin) beyond the cap at most.
constexpr std::size_t kOnePartPast = kTextCap + (std::size_t{4} << 20);

INSTANTIATE_TEST_SUITE_P(
    Reader, IncrTransferTest,
    ::testing::Values(
        IncrCase{"AnnouncedBeyondTheCap", k100MB, k100MB, ClipboardSnapshot::State::TooLarge, 0},
        IncrCase{"AnnouncedSmallSentLarge", 1000, k100MB, ClipboardSnapshot::State::TooLarge,
                 kOnePartPast},
        IncrCase{"WithinTheCap", 20000, 20000, ClipboardSnapshot::State::Fetched, 20000}),
    [](const ::testing::TestParamInfo<IncrCase>& i) { return std::string(i.param.name); });

// What an INCR transfer of x11_hostile_owner holds: its letters and digits over and over.
std::string incrBytes(std::size_t size) {
    static const std::string pattern =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string out;
    out.reserve(size);
    while (out.size() < size)
        out.append(pattern, 0, std::min(pattern.size(), size - out.size()));
    return out;
}

struct WholeIncrCase {
    const char* name;
    std::size_t announced;
    std::size_t size;
};

class WholeIncrTransferTest : public X11ClipboardReaderTest,
                              public ::testing::WithParamInterface<WholeIncrCase> {};

// A capture that takes any size (F12) gets every byte in its place, whatever the owner
// announced, and keeps no more memory than the text needs: the announced size only sizes
// the buffer up front, within the cap.
TEST_P(WholeIncrTransferTest, ArrivesByteForByteInABufferOfItsOwnSize) {
    const WholeIncrCase& c = GetParam();
    startOwner({"--incr", std::to_string(c.announced), std::to_string(c.size)});
    FetchPlan p = plan({{"Text", FetchPlan::kNoCap}});
    p.manual = true;
    reader.fetch(p);
    std::optional<ClipboardSnapshot> s = awaitSnapshot();
    ASSERT_TRUE(s) << "the capture never ended";
    const auto* text = formatOf(*s, kFormatText);
    ASSERT_TRUE(text);
    ASSERT_EQ(text->state, ClipboardSnapshot::State::Fetched);
    const std::string expected = incrBytes(c.size) + std::string(1, '\0');
    ASSERT_EQ(text->data.size(), expected.size());
    const auto differ = std::mismatch(expected.begin(), expected.end(), text->data.begin(),
                                      [](char e, std::uint8_t g) { return std::uint8_t(e) == g; });
    EXPECT_EQ(differ.first, expected.end())
        << "first wrong byte at " << (differ.first - expected.begin());
    EXPECT_LE(text->data.capacity(), 2 * expected.size() + (std::size_t{1} << 20));
    // The spill file holds the text as it arrived, without the zero byte, and goes with the
    // snapshot when no item takes it.
    ASSERT_TRUE(text->spill);
    EXPECT_TRUE(text->spill->usable());
    EXPECT_EQ(text->spill->size(), c.size);
    const Bytes spilled = files.readFile(text->spill->path());
    EXPECT_TRUE(
        std::equal(spilled.begin(), spilled.end(), text->data.begin(), text->data.end() - 1));
    EXPECT_EQ(dataFiles().size(), 1u);
    s.reset();
    EXPECT_TRUE(dataFiles().empty());
}

constexpr std::size_t k10MB = std::size_t{10} << 20;

INSTANTIATE_TEST_SUITE_P(
    Reader, WholeIncrTransferTest,
    ::testing::Values(WholeIncrCase{"TenMegabytesAsAnnounced", k10MB, k10MB},
                      WholeIncrCase{"MoreThanAnnounced", 1000, std::size_t{5} << 20},
                      WholeIncrCase{"LessThanAnnounced", k10MB, std::size_t{3} << 20},
                      WholeIncrCase{"FarLessThanAHugeAnnouncement", std::size_t{200} << 20,
                                    std::size_t{2} << 20},
                      WholeIncrCase{"ALittleWithFewParts", 60000, 20000}),
    [](const ::testing::TestParamInfo<WholeIncrCase>& i) { return std::string(i.param.name); });

TEST_F(X11ClipboardReaderTest, AnEndlessTargetListIsNotTaken) {
    struct Case {
        std::size_t targets;
        bool taken;
    };
    for (const Case& c : {Case{100, true}, Case{20000, false}}) {
        std::vector<std::string> argv{CORVANTA_OFFER_HELPER};
        for (std::size_t i = 0; i < c.targets; ++i)
            argv.push_back("application/x-target-" + std::to_string(i));
        const int seen = notices;
        Child owner(argv, server.env(), true);
        ASSERT_EQ(owner.readLine(), "owned");
        ASSERT_TRUE(x11test::pumpUntil(clip, [&] { return notices > seen; }));
        reader.fetch(plan({{"Text", kTextCap}}));
        const std::optional<ClipboardSnapshot> s = awaitSnapshot();
        ASSERT_TRUE(s) << c.targets;
        EXPECT_EQ(s->formats.size(), c.taken ? c.targets : 0u) << c.targets;
    }
}

TEST_F(X11ClipboardReaderTest, AStormOfChangesGivesTheNewestContent) {
    std::string finalText = "storm final";
    finalText.resize(2000, '.');
    finalText.push_back('\0');
    // Every notice asks for the content anew, as the program does.
    clip.onChange = [this](bool) {
        ++notices;
        reader.fetch(plan({{"Text", kTextCap}}));
    };
    startOwner({"--storm", "2"});
    const auto deadline = std::chrono::steady_clock::now() + kGuard;
    std::optional<ClipboardSnapshot> last;
    bool done = false;
    auto textOf = [](const ClipboardSnapshot& s) {
        const auto* f = formatOf(s, kFormatText);
        return f ? std::string(f->data.begin(), f->data.end()) : std::string();
    };
    // Until the storm has ended and the snapshot of the last request is in.
    while (!(done && last && last->id == lastId && textOf(*last) == finalText)) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline)
            << "no snapshot of the newest content after the storm; storm done: " << done
            << ", last request " << lastId << ", last snapshot "
            << (last ? std::to_string(last->id) + " with " + std::to_string(last->formats.size()) +
                           " formats, text of " + std::to_string(textOf(*last).size()) + " bytes"
                     : std::string("none"));
        if (auto s = awaitSnapshot())
            last = std::move(s);
        done = done || countStarting(lines(log), "done") > 0;
    }
    const auto* text = formatOf(*last, kFormatText);
    ASSERT_TRUE(text);
    ASSERT_EQ(text->state, ClipboardSnapshot::State::Fetched);
    EXPECT_EQ(std::string(text->data.begin(), text->data.end()), finalText);
}

}  // namespace
}  // namespace corvanta
