// The program against clipboard owners that behave badly (x11_hostile_owner): one that never
// answers, one that drips its transfer, one that sends far more than the profile takes, one
// that changes the clipboard a thousand times a second. The window comes up with Ctrl+0
// while they hold a capture, and what they offered is captured as the profile says.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/app_profile.h"
#include "store/clip_store.h"
#include "store/spill_file.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_env.h"
#include "tests/system/program_test_support.h"

namespace corvanta {
namespace {

namespace fs = std::filesystem;
using programtest::readFile;
using programtest::waitFor;
using programtest::writeFile;
using x11test::Child;

constexpr const char* kMainCaption = "Corvanta V1.0";

std::vector<std::string> lines(const std::string& path) {
    std::vector<std::string> out;
    std::string all = readFile(path);
    std::size_t start = 0;
    for (std::size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(all.substr(start, end - start));
    return out;
}

std::size_t countStarting(const std::vector<std::string>& ls, const std::string& prefix) {
    std::size_t n = 0;
    for (const auto& l : ls)
        n += l.rfind(prefix, 0) == 0;
    return n;
}

std::size_t bytesSent(const std::vector<std::string>& ls) {
    std::size_t most = 0;
    for (const auto& l : ls)
        if (l.rfind("sent ", 0) == 0)
            most = std::max<std::size_t>(most, std::stoull(l.substr(5)));
    return most;
}

// Text longer than an in-memory text item holds, so that its capture leaves a file.
std::string longText(const std::string& head) {
    std::string s = head;
    for (int line = 0; s.size() < 2000; ++line)
        s += "\nline " + std::to_string(line);
    return s;
}

class CaptureSystemTest : public programtest::ProgramTest {
protected:
    std::string log() const { return dir.file("owner.log"); }
    std::string dataDir() const { return programFile("clipdata"); }
    std::vector<std::string> logLines() const { return lines(log()); }

    bool shown() const { return visibleWindow(kMainCaption).has_value(); }
    void key(const std::string& k) const { run({"xdotool", "key", k}); }

    // Starts the program and waits until Ctrl+0 calls its window up (the hooks are in
    // force once the first show has finished); the window is hidden again.
    void startCorvanta() {
        writeFile(programFile("corvanta.ini"), "[General]\nDayTips=0\n");
        corvanta_ = ProgramTest::startCorvanta();
        ASSERT_TRUE(waitUntilRunning()) << "the program did not start";
        bool up = false;
        for (int attempt = 0; attempt < 10 && !up; ++attempt) {
            key("ctrl+0");
            up = waitFor([&] { return shown(); }, std::chrono::seconds(3));
        }
        ASSERT_TRUE(up) << "Ctrl+0 never called the window up";
        hide();
    }
    void hide() {
        key("Escape");
        ASSERT_TRUE(waitFor([&] { return !shown(); })) << "Esc did not hide the window";
    }

    void startOwner(const std::vector<std::string>& args) {
        std::vector<std::string> argv{CORVANTA_HOSTILE_OWNER, log()};
        argv.insert(argv.end(), args.begin(), args.end());
        owner_ = std::make_unique<Child>(argv, env(), true);
        ASSERT_EQ(owner_->readLine(), "owned");
    }

    // The spill files in the data folder: parts of long texts still arriving, or left over.
    std::size_t spillFiles() const {
        std::size_t n = 0;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dataDir(), ec))
            n += isSpillFileName(e.path().filename().string());
        return n;
    }

    std::size_t textFiles() const {
        std::size_t n = 0;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dataDir(), ec))
            n += e.path().extension() == ".txt";
        return n;
    }

    // Another program copies a long text; returns once its item file is there.
    void copyAndAwaitCapture(const std::string& text) {
        const std::size_t before = textFiles();
        writeFile(dir.file("copied.txt"), text);
        xclip_ = std::make_unique<Child>(
            std::vector<std::string>{"xclip", "-selection", "clipboard", "-quiet", "-t",
                                     "UTF8_STRING", "-i", dir.file("copied.txt")},
            env());
        ASSERT_TRUE(waitFor([&] { return textFiles() > before; })) << "the copy was not captured";
    }

    // Ends the program and reads the texts of its Text Active List, newest first.
    std::vector<std::string> endAndReadTexts() {
        EXPECT_EQ(endWithSigterm(*corvanta_), 0);
        testing::TestEnv t;
        t.env.dataDir = dataDir();
        ClipStore store;
        const std::string bytes = readFile(dataDir() + "/corvanta.dta");
        EXPECT_FALSE(readIndex(t.env, Bytes(bytes.begin(), bytes.end()), store));
        std::vector<std::string> texts;
        TClipStringList& list = store.activeList(TextPage);
        for (std::size_t i = 0; i < list.size(); ++i)
            texts.push_back(dynamic_cast<TTextClipItem&>(list.item(i)).GetText().c_str());
        return texts;
    }

    std::unique_ptr<Child> corvanta_;
    std::unique_ptr<Child> owner_;
    std::unique_ptr<Child> xclip_;
};

struct StallCase {
    const char* name;
    std::vector<std::string> owner;
    const char* underWay;  // the log line that tells that the program's read is under way
};

class StallingOwner : public CaptureSystemTest, public ::testing::WithParamInterface<StallCase> {};

TEST_P(StallingOwner, TheWindowComesUpWhileTheOwnerHoldsTheCapture) {
    const StallCase& c = GetParam();
    startCorvanta();
    startOwner(c.owner);
    ASSERT_TRUE(waitFor([&] { return countStarting(logLines(), c.underWay) > 0; }))
        << "the program never read from the owner";

    key("ctrl+0");
    ASSERT_TRUE(waitFor([&] { return shown(); })) << "Ctrl+0 did not call the window up";
    // A dripping owner had not finished its transfer.
    EXPECT_EQ(countStarting(logLines(), "done"), 0u);
    hide();

    // The capture has ended: the next copy is captured, and the stalled owner was asked for
    // one format only (the others were not waited for).
    const std::string text = longText("after the stall");
    copyAndAwaitCapture(text);
    EXPECT_LE(countStarting(logLines(), "request "), 1u);
    EXPECT_EQ(endAndReadTexts(), std::vector<std::string>{text});
}

INSTANTIATE_TEST_SUITE_P(
    Program, StallingOwner,
    ::testing::Values(StallCase{"NeverAnswers",
                                {"--silent", "UTF8_STRING", "text/html", "image/png"},
                                "request "},
                      // 1000 bytes every 1.5 s: 45 s for the whole text.
                      StallCase{"DripsItsTransfer", {"--drip", "30"}, "part 1"}),
    [](const ::testing::TestParamInfo<StallCase>& i) { return std::string(i.param.name); });

struct LargeCase {
    const char* name;
    std::size_t announced;
    std::size_t size;
};

class LargeIncrText : public CaptureSystemTest, public ::testing::WithParamInterface<LargeCase> {};

TEST_P(LargeIncrText, IsStoppedAtTheProfileLimitAndNotCaptured) {
    const LargeCase& c = GetParam();
    startCorvanta();
    startOwner({"--incr", std::to_string(c.announced), std::to_string(c.size)});
    ASSERT_TRUE(waitFor([&] { return countStarting(logLines(), "announce") > 0; }))
        << "the program never asked for the text";
    // The window comes up while the program deals with the text, and the transfer has
    // stopped by then at one part beyond the limit at most (a part is the largest request,
    // about 256 K on Xvfb), far below the 100 MB on offer.
    key("ctrl+0");
    ASSERT_TRUE(waitFor([&] { return shown(); })) << "Ctrl+0 did not call the window up";
    EXPECT_LT(bytesSent(logLines()), std::size_t{20} << 20);
    hide();

    const std::string text = longText("after the large text");
    copyAndAwaitCapture(text);
    EXPECT_EQ(endAndReadTexts(), std::vector<std::string>{text});
    EXPECT_LT(bytesSent(logLines()), std::size_t{20} << 20);
    // What arrived of the stopped transfer was written to a spill file, which went with it.
    EXPECT_EQ(spillFiles(), 0u);
}

// A text of several megabytes, which xclip sends in parts, is written to the data folder as
// it arrives and that file becomes its item file; the part a crash left there goes at start.
TEST_F(CaptureSystemTest, ALongTextIsCapturedWholeAndLeavesNoPartsBehind) {
    TAppList profiles = defaultProfiles();
    for (TClipBoardFormat& f : profiles.FindProfile("")->Formats) {
        if (f.Name == std::string("Text"))
            f.LimitK = 16384;
    }
    const Bytes profileBytes = writeProfiles(profiles);
    writeFile(programFile("corvanta.prf"), std::string(profileBytes.begin(), profileBytes.end()));
    fs::create_directories(dataDir());
    fs::permissions(dataDir(), fs::perms::owner_all, fs::perm_options::replace);
    writeFile(dataDir() + "/capture-1.part", "cut short by a crash");
    startCorvanta();
    EXPECT_EQ(spillFiles(), 0u);

    std::string text;
    for (int line = 0; text.size() < (std::size_t{6} << 20); ++line)
        text += "line " + std::to_string(line) + " of a long text\n";
    copyAndAwaitCapture(text);
    EXPECT_EQ(spillFiles(), 0u);
    EXPECT_EQ(endAndReadTexts(), std::vector<std::string>{text});
}

constexpr std::size_t k100MB = std::size_t{100} << 20;

INSTANTIATE_TEST_SUITE_P(Program, LargeIncrText,
                         ::testing::Values(LargeCase{"AnnouncedAsLarge", k100MB, k100MB},
                                           LargeCase{"AnnouncedAsSmall", 1000, k100MB}),
                         [](const ::testing::TestParamInfo<LargeCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(CaptureSystemTest, AStormOfChangesEndsInOneCaptureOfTheNewestContent) {
    startCorvanta();
    startOwner({"--storm", "10"});

    key("ctrl+0");
    ASSERT_TRUE(waitFor([&] { return shown(); })) << "Ctrl+0 did not call the window up";
    EXPECT_EQ(countStarting(logLines(), "done"), 0u) << "the window came up after the storm";
    hide();

    ASSERT_TRUE(waitFor([&] { return countStarting(logLines(), "done") > 0; }));
    // The storm's texts are short; only the last one leaves an item file.
    ASSERT_TRUE(waitFor([&] { return textFiles() == 1; })) << "the newest content was not captured";
    std::string last = "storm final";
    last.resize(2000, '.');
    const std::vector<std::string> texts = endAndReadTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), last);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), last), 1);
}

}  // namespace
}  // namespace corvanta
