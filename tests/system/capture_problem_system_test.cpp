// A data folder that refuses new files while the program runs (made immutable with chattr,
// which needs root and a file system that has the attribute), and one on a small tmpfs that
// runs full (mounted by the test, which needs root): the first text that needs an item file
// shows the "Cannot create file" box, later ones show no more boxes, and every text is kept
// (in memory, then in the index at the end), with no partial item file left.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "store/clip_store.h"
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

// A text too long to be held in memory at capture, so that it needs an item file.
std::string longText(const std::string& tag) {
    std::string s;
    for (int line = 0; s.size() < 2000; ++line)
        s += tag + " line " + std::to_string(line) + "\n";
    return s;
}

class CaptureProblemSystemTest : public programtest::ProgramTest {
protected:
    ~CaptureProblemSystemTest() override {
        if (frozen_)
            run({"chattr", "-i", dataDir()});
    }

    std::string dataDir() const { return programFile("clipdata"); }
    std::string journal() const { return dataDir() + "/corvanta.jnl"; }
    std::uintmax_t journalSize() const {
        std::error_code ec;
        const std::uintmax_t n = fs::file_size(journal(), ec);
        return ec ? 0 : n;
    }
    bool freeze(bool on) {
        frozen_ = on;
        return run({"chattr", on ? "+i" : "-i", dataDir()}).status == 0;
    }
    // The program's message boxes on the screen (the main window is "Corvanta V1.0").
    std::vector<std::string> boxes() const {
        x11test::RunResult r = run({"xdotool", "search", "--onlyvisible", "--name", "^Corvanta$"});
        std::vector<std::string> ids;
        std::istringstream lines(r.status == 0 ? r.output : std::string());
        for (std::string id; std::getline(lines, id);)
            if (!id.empty())
                ids.push_back(id);
        return ids;
    }
    // Copies the text with xclip and waits until the capture went into the journal.
    std::unique_ptr<Child> copyAndWait(const std::string& name, const std::string& text) {
        writeFile(dir.file(name), text);
        const std::uintmax_t before = journalSize();
        auto owner = std::make_unique<Child>(
            std::vector<std::string>{"xclip", "-selection", "clipboard", "-quiet", "-t",
                                     "UTF8_STRING", "-i", dir.file(name)},
            env());
        EXPECT_TRUE(waitFor([&] { return journalSize() > before; })) << name;
        return owner;
    }

private:
    bool frozen_ = false;
};

TEST_F(CaptureProblemSystemTest, FolderRefusingNewFilesShowsOneBoxAndKeepsEveryText) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "making the data folder refuse new files (chattr +i) needs root";
    writeFile(programFile("corvanta.ini"), "[General]\nDayTips=0\n");
    auto corvanta = startCorvanta();
    ASSERT_TRUE(waitUntilRunning());
    // A first clip opens the journal, which then goes on taking records in the folder.
    auto first = copyAndWait("first.txt", "small");
    if (!freeze(true))
        GTEST_SKIP() << "this file system cannot make the data folder immutable";

    std::vector<std::string> texts;
    std::vector<std::unique_ptr<Child>> owners;
    texts.push_back(longText("refused 0"));
    owners.push_back(copyAndWait("t0.txt", texts.back()));
    ASSERT_TRUE(waitFor([&] { return boxes().size() == 1; })) << "no box for the capture";
    for (int n = 1; n <= 3; ++n) {
        texts.push_back(longText("refused " + std::to_string(n)));
        owners.push_back(copyAndWait("t" + std::to_string(n) + ".txt", texts.back()));
    }
    // Later failures of the episode add no box (a bounded look: a box would be posted at once).
    EXPECT_FALSE(waitFor([&] { return boxes().size() > 1; }, std::chrono::milliseconds(1500)));
    const std::vector<std::string> shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    run({"xdotool", "windowactivate", "--sync", shown[0], "key", "Return"});
    ASSERT_TRUE(waitFor([&] { return boxes().empty(); }));

    ASSERT_TRUE(freeze(false));
    ASSERT_EQ(endWithSigterm(*corvanta), 0);

    testing::TestEnv t;
    t.env.dataDir = dataDir();
    ClipStore store;
    const std::string index = readFile(dataDir() + "/corvanta.dta");
    ASSERT_FALSE(readIndex(t.env, Bytes(index.begin(), index.end()), store));
    const TClipStringList& list = store.activeList(TextPage);
    ASSERT_EQ(list.size(), texts.size() + 1);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        auto& item = dynamic_cast<TTextClipItem&>(list.item(texts.size() - 1 - i));
        EXPECT_FALSE(item.FileName.has_value());  // kept in memory, no file
        EXPECT_EQ(std::string(item.GetText().bytes()), texts[i]);
    }
    // No partial item file was left behind.
    for (const auto& e : fs::directory_iterator(dataDir()))
        EXPECT_NE(e.path().extension(), ".txt") << e.path();
}

// clipdata on a tmpfs of its own, so that a capture can run the disk full.
class FullDiskSystemTest : public CaptureProblemSystemTest {
protected:
    ~FullDiskSystemTest() override {
        if (mounted_)
            ::umount2(dataDir().c_str(), MNT_DETACH);
    }
    bool mountSmallDisk() {
        fs::create_directories(dataDir());
        mounted_ = ::mount("tmpfs", dataDir().c_str(), "tmpfs", 0, "size=256k,mode=0700") == 0;
        return mounted_;
    }
    // Copies the text with xclip and waits until the program has read the owner's answers
    // (its target list and the text).
    std::unique_ptr<Child> copyAndWaitForTheRead(const std::string& name, const std::string& text) {
        writeFile(dir.file(name), text);
        reads_->drain();
        auto owner = std::make_unique<Child>(
            std::vector<std::string>{"xclip", "-selection", "clipboard", "-quiet", "-t",
                                     "UTF8_STRING", "-i", dir.file(name)},
            env());
        EXPECT_TRUE(reads_->waitForRead()) << name << ": no read of the targets";
        EXPECT_TRUE(reads_->waitForRead()) << name << ": no read of the text";
        return owner;
    }
    void closeBoxes() {
        for (const std::string& box : boxes())
            run({"xdotool", "windowactivate", "--sync", box, "key", "Return"});
    }

    std::unique_ptr<programtest::ClipboardReadWatch> reads_;

private:
    bool mounted_ = false;
};

TEST_F(FullDiskSystemTest, EveryTextOfAFullDiskIsKeptAndNoPartialFileIsLeft) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs for the data folder needs root";
    if (!mountSmallDisk())
        GTEST_SKIP() << "a tmpfs cannot be mounted here";
    writeFile(programFile("corvanta.ini"), "[ActiveLists]\nText=100\n[General]\nDayTips=0\n");
    // What others left on the disk: room for a few item files only.
    writeFile(dataDir() + "/filler", std::string(192 * 1024, 'f'));
    auto corvanta = startCorvanta();
    ASSERT_TRUE(waitUntilRunning());
    reads_ = std::make_unique<programtest::ClipboardReadWatch>(server.display());
    ASSERT_TRUE(reads_->watching());

    std::vector<std::string> texts;
    std::unique_ptr<Child> owner;
    for (int n = 0; n < 30; ++n) {
        texts.push_back(longText("disk " + std::to_string(n)));
        owner = copyAndWaitForTheRead("d" + std::to_string(n) + ".txt", texts.back());
    }
    // One box for the captures (and at most one for the journal), not one per clip.
    ASSERT_TRUE(waitFor([&] { return !boxes().empty(); })) << "the full disk was not reported";
    EXPECT_LE(boxes().size(), 2u);
    closeBoxes();
    ASSERT_TRUE(waitFor([&] { return boxes().empty(); }));

    // Room again: the end of the session writes the store.
    fs::remove(dataDir() + "/filler");
    ASSERT_EQ(endWithSigterm(*corvanta), 0);

    testing::TestEnv t;
    t.env.dataDir = dataDir();
    ClipStore store;
    const std::string index = readFile(dataDir() + "/corvanta.dta");
    ASSERT_FALSE(readIndex(t.env, Bytes(index.begin(), index.end()), store));
    const TClipStringList& list = store.activeList(TextPage);
    ASSERT_EQ(list.size(), texts.size());
    std::map<std::string, bool> named;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        auto& item = dynamic_cast<TTextClipItem&>(list.item(texts.size() - 1 - i));
        EXPECT_EQ(std::string(item.GetText().bytes()), texts[i]);
        if (item.FileName)
            named[fs::path(*item.FileName).filename().string()] = true;
    }
    EXPECT_FALSE(named.empty()) << "no text got an item file before the disk was full";
    EXPECT_LT(named.size(), texts.size()) << "the disk never ran full";
    // Every item file left is one an item names, whole.
    for (const auto& e : fs::directory_iterator(dataDir())) {
        if (e.path().extension() == ".txt") {
            EXPECT_TRUE(named.count(e.path().filename().string())) << "left over: " << e.path();
        }
    }
}

}  // namespace
}  // namespace corvanta
