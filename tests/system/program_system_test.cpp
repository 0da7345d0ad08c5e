// The built program on a private Xvfb with openbox, copied into a temporary program folder,
// with xclip, xdotool and xmessage as the other programs. Each step waits for what it needs
// with a generous guard; no result depends on how long anything takes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/ini_file.h"
#include "store/clip_store.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_env.h"
#include "tests/system/program_test_support.h"

namespace corvanta {
namespace {

namespace fs = std::filesystem;
using programtest::ClipboardReadWatch;
using programtest::readFile;
using programtest::waitFor;
using programtest::writeFile;
using x11test::Child;

// Turns file contents read as a string into the Bytes that readIndex takes, one element per char,
// so zero bytes inside an index survive.
Bytes asBytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Appends a 16-bit number with the low byte first: 256 becomes 00 01 and 32 becomes 20 00. Higher
// bits are dropped, so values have to stay below 65536.
void u16(std::string& b, unsigned v) {
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>(v >> 8));
}
// Appends a string with a length word that counts the terminating zero as well. "Active List" has
// 11 characters, so the word is 12 and the whole field takes 14 bytes.
void str(std::string& b, const std::string& s) {
    u16(b, static_cast<unsigned>(s.size() + 1));
    b += s;
    b.push_back('\0');
}

// The index of a store without items: per page one node "Active List" with an empty list.
std::string defaultIndexBytes() {
    // Each page takes 2 + 2 + 14 + 2 + 2 = 22 bytes, so the expected file is exactly 88 bytes
    // long. The tests compare it byte for byte, so the order of the calls is the file format.
    std::string b;
    for (int page = 0; page < 4; ++page) {
        u16(b, 1);  // nodes
        u16(b, 0);  // parent of node 1
        str(b, "Active List");
        u16(b, 0);  // list reserved word
        u16(b, 0);  // entries
    }
    return b;
}

// The profile file of the default set: "<DEFAULT>" with Text 32 K, Bitmap and Metafile
// 256 K, all Auto without priority.
std::string defaultProfileBytes() {
    // The part before the formats takes 20 bytes, and each format takes 11 plus the length of its
    // name: 15, 17 and 19. The whole file is therefore 71 bytes.
    std::string b;
    u16(b, 0);  // list reserved word
    u16(b, 1);  // profiles
    u16(b, 0);  // profile reserved word
    str(b, "<DEFAULT>");
    u16(b, 3);  // formats
    const std::pair<const char*, unsigned> formats[] = {
        {"Text", 32}, {"Bitmap", 256}, {"Metafile", 256}};
    for (const auto& [name, limitK] : formats) {
        u16(b, 0);
        str(b, name);
        b.push_back(0);  // Auto
        // The limit is stored in K, not in bytes; 256 K in bytes would not fit the 16-bit field.
        u16(b, limitK);
        u16(b, 0);
        b.push_back(0);  // no priority
    }
    return b;
}

// A 2 by 2 red RGB picture.
const std::string kRedPng = std::string(
    "\x89PNG\r\n\x1a\n"
    "\x00\x00\x00\x0dIHDR\x00\x00\x00\x02\x00\x00\x00\x02\x08\x02\x00\x00\x00\xfd\xd4\x9a\x73"
    "\x00\x00\x00\x10IDAT\x78\x9c\x63\xf8\xcf\xc0\x00\x44\x0c\x10\x0a\x00\x1f\xee\x03\xfd"
    "\x8b\x5f\x14\xd4"
    "\x00\x00\x00\x00IEND\xae\x42\x60\x82",
    73);

// Text longer than an in-memory text item holds, so that its capture leaves a file.
std::string longText() {
    std::string s;
    for (int line = 0; s.size() < 2000; ++line)
        s += "captured line " + std::to_string(line) + "\n";
    return s;
}

// Returns full paths in whatever order the folder lists them. A folder that cannot be opened, such
// as one the program has not created yet, gives an empty result through ec instead of an
// exception, so waitFor can poll it from the start.
std::vector<std::string> filesEndingWith(const std::string& dir, const std::string& suffix) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        // The name has to be longer than the suffix, which keeps the subtraction below from
        // wrapping around and leaves out a file called just ".txt".
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            found.push_back(e.path().string());
    }
    return found;
}

class ProgramSystemTest : public programtest::ProgramTest {
protected:
    int windowPid(const std::string& window) const {
        // A failed xdotool call gives -1, which equals no child's pid, so a comparison with it
        // fails.
        x11test::RunResult r = run({"xdotool", "getwindowpid", window});
        return r.status == 0 ? std::atoi(r.output.c_str()) : -1;
    }
    void pressReturnIn(const std::string& window) const {
        // One xdotool call does both steps: --sync waits until the window is active, and the key
        // then goes to the window that has the focus.
        run({"xdotool", "windowactivate", "--sync", window, "key", "Return"});
    }
    // Offers a file on the clipboard with xclip (it serves until another program takes the
    // clipboard).
    std::unique_ptr<Child> copyFile(const std::string& path, const std::string& target,
                                    int loops = 0) {
        // With -quiet xclip stays in the foreground, so the Child is the very process that serves
        // the clipboard and not a parent that has already ended.
        std::vector<std::string> argv = {"xclip",  "-selection", "clipboard",
                                         "-quiet", "-t",         target};
        // A positive count makes xclip end by itself after answering that many requests. Zero
        // leaves the option out.
        if (loops > 0) {
            argv.push_back("-loops");
            argv.push_back(std::to_string(loops));
        }
        argv.push_back("-i");
        argv.push_back(path);
        return std::make_unique<Child>(argv, env());
    }
};

TEST_F(ProgramSystemTest, FirstStartWithoutFiles) {
    auto corvanta = startCorvanta();
    std::optional<std::string> tips = waitForWindow("Corvanta");
    ASSERT_TRUE(tips) << "the tip dialog did not show";
    // The tip dialog and the message boxes share the caption "Corvanta", so the pid is what ties
    // the window to the program started here.
    EXPECT_EQ(windowPid(*tips), corvanta->pid());
    EXPECT_EQ(clipboard(), std::optional<std::string>(" "));

    pressReturnIn(*tips);
    // The expected list is compared with its order, sections first. Waiting for all seven keys,
    // rather than for the file to exist, means that a half-written file does not end the wait. It
    // also shows that the settings are written while the program runs, not just at its end.
    const std::vector<std::pair<std::string, std::string>> everyKey = {
        {"ActiveLists", "Text"},     {"ActiveLists", "Bitmap"}, {"ActiveLists", "MetaFile"},
        {"ActiveLists", "Other"},    {"General", "ToolTips"},   {"General", "DayTips"},
        {"General", "KeepClipboard"}};
    ASSERT_TRUE(waitFor([&] {
        return IniFile::parse(readFile(programFile("corvanta.ini"))).keyNames() == everyKey;
    })) << readFile(programFile("corvanta.ini"));
    EXPECT_FALSE(visibleWindow("Corvanta"));
    // Nothing of the main window is to be seen.
    EXPECT_FALSE(visibleWindow("Corvanta V1.0"));

    // The index and the profiles are compared after the exit, when the program can no longer be
    // writing them.
    EXPECT_EQ(endWithSigterm(*corvanta), 0);
    EXPECT_EQ(readFile(programFile("clipdata/corvanta.dta")), defaultIndexBytes());
    EXPECT_EQ(readFile(programFile("corvanta.prf")), defaultProfileBytes());
    const std::string ini = readFile(programFile("corvanta.ini"));
    EXPECT_EQ(ini,
              "[ActiveLists]\nText=25\nBitmap=10\nMetaFile=20\nOther=10\n\n[General]\n"
              "ToolTips=1\nDayTips=1\nKeepClipboard=1\n");
}

TEST_F(ProgramSystemTest, CapturesWhatTheDefaultProfileAsksForFromTheActiveProgram) {
    writeFile(programFile("corvanta.ini"), "[General]\nDayTips=0\n");
    auto corvanta = startCorvanta();
    ASSERT_TRUE(waitUntilRunning());
    ClipboardReadWatch reads(server.display());
    ASSERT_TRUE(reads.watching());

    Child source({"xmessage", "-title", "Capture source", "The source of the copies"}, env());
    std::optional<std::string> sourceWindow = waitForWindow("Capture source");
    ASSERT_TRUE(sourceWindow);
    // The items are expected to name the active window's program, not the clipboard's owner, which
    // is xclip. So xmessage has to be active before the first copy.
    run({"xdotool", "windowactivate", "--sync", *sourceWindow});

    const std::string dataDir = programFile("clipdata");
    const std::string text = longText();
    writeFile(dir.file("text.txt"), text);
    writeFile(dir.file("red.png"), kRedPng);
    writeFile(dir.file("page.html"), "<p>not captured</p>");

    // Each copy waits until the one before was taken: the text and the picture leave their
    // item files; of the HTML the program reads only the list of targets.
    auto textOwner = copyFile(dir.file("text.txt"), "UTF8_STRING");
    // The next xclip takes the clipboard away from this one. Without the wait the text could be
    // gone before the program had read it.
    ASSERT_TRUE(waitFor([&] { return filesEndingWith(dataDir, ".txt").size() == 1; }));
    auto pngOwner = copyFile(dir.file("red.png"), "image/png");
    ASSERT_TRUE(waitFor([&] { return filesEndingWith(dataDir, ".bmp").size() == 1; }));
    // Reads made for the text and the picture may still be queued. Left there, one of them could
    // satisfy waitForRead before the HTML was looked at.
    reads.drain();
    auto htmlOwner = copyFile(dir.file("page.html"), "text/html");
    // The HTML leaves no item file to wait for, so the read itself is the sign. Ending the program
    // earlier would make the empty pages checked below prove nothing.
    ASSERT_TRUE(reads.waitForRead());

    ASSERT_EQ(endWithSigterm(*corvanta), 0);

    // The saved index is loaded with the store's own reader. The environment needs the program's
    // data folder, because the items' files lie there.
    testing::TestEnv t;
    t.env.dataDir = dataDir;
    ClipStore store;
    // A true result from readIndex means that the index could not be read.
    ASSERT_FALSE(readIndex(t.env, asBytes(readFile(dataDir + "/corvanta.dta")), store));

    ASSERT_EQ(store.activeList(TextPage).size(), 1u);
    auto& textItem = dynamic_cast<TTextClipItem&>(store.activeList(TextPage).item(0));
    EXPECT_EQ(textItem.ProgramName, OptString("xmessage"));
    EXPECT_EQ(textItem.WindowCaption, OptString("Capture source"));
    EXPECT_EQ(std::string(textItem.GetText().bytes()), text);

    ASSERT_EQ(store.activeList(BitmapsPage).size(), 1u);
    const TClipItem& picture = store.activeList(BitmapsPage).item(0);
    EXPECT_EQ(picture.ProgramName, OptString("xmessage"));
    EXPECT_EQ(picture.WindowCaption, OptString("Capture source"));
    const std::vector<std::string> bmp = filesEndingWith(dataDir, ".bmp");
    ASSERT_EQ(bmp.size(), 1u);
    // "BM" is the signature that opens a BMP file: the picture was offered as PNG and is stored
    // converted.
    EXPECT_EQ(readFile(bmp[0]).substr(0, 2), "BM");

    EXPECT_TRUE(store.activeList(MetafilesPage).empty());
    EXPECT_TRUE(store.activeList(OthersPage).empty());
}

TEST_F(ProgramSystemTest, SecondStartHandsOverToTheRunningCopy) {
    writeFile(programFile("corvanta.ini"), "[General]\nDayTips=0\n");
    auto first = startCorvanta();
    ASSERT_TRUE(waitUntilRunning());

    auto second = startCorvanta();
    std::optional<std::string> box = waitForWindow("Corvanta");
    ASSERT_TRUE(box) << "the already-running box did not show";
    // Both copies use the same captions, so only the pid shows that the box belongs to the second
    // one.
    EXPECT_EQ(windowPid(*box), second->pid());
    EXPECT_FALSE(visibleWindow("Corvanta V1.0"));

    pressReturnIn(*box);
    EXPECT_EQ(waitForExit(*second), 0);

    // The running copy's main window comes up, on the screen.
    std::optional<std::string> mainWindow = waitForWindow("Corvanta V1.0");
    ASSERT_TRUE(mainWindow);
    EXPECT_EQ(windowPid(*mainWindow), first->pid());
    x11test::RunResult geometry = run({"xdotool", "getwindowgeometry", "--shell", *mainWindow});
    // Both start at -1, so a missing line in the output fails the range checks below.
    int x = -1, y = -1;
    for (std::size_t pos = 0; pos < geometry.output.size();) {
        // A last line without a line break gives npos: substr then takes the rest, and pos becomes
        // npos, which ends the loop.
        std::size_t end = geometry.output.find('\n', pos);
        const std::string line = geometry.output.substr(pos, end - pos);
        // Searching backwards from position 0 tests for a prefix; "X=416" then gives 416.
        if (line.rfind("X=", 0) == 0)
            x = std::atoi(line.c_str() + 2);
        if (line.rfind("Y=", 0) == 0)
            y = std::atoi(line.c_str() + 2);
        pos = end == std::string::npos ? end : end + 1;
    }
    // Room for 448 by 304 pixels has to remain on 1280 by 1024, so x may be 0 to 832 and y 0 to
    // 720.
    EXPECT_GE(x, 0);
    EXPECT_LE(x + 448, 1280);
    EXPECT_GE(y, 0);
    EXPECT_LE(y + 304, 1024);

    EXPECT_TRUE(stillRunning(*first));
    EXPECT_EQ(endWithSigterm(*first), 0);
}

TEST_F(ProgramSystemTest, ReadOnlyProgramFileKeepsTheItemsInThePrivateTemporaryFolder) {
    writeFile(programFile("corvanta.ini"), "[General]\nDayTips=0\n");
    // Only the program file loses its write permission; its folder is left alone, and the profiles
    // are still expected there at the end.
    ASSERT_EQ(::chmod(program().c_str(), 0555), 0);
    auto corvanta = startCorvanta();
    std::optional<std::string> box = waitForWindow("Corvanta");
    ASSERT_TRUE(box) << "the read-only message did not show";
    EXPECT_EQ(windowPid(*box), corvanta->pid());
    pressReturnIn(*box);
    ASSERT_TRUE(waitUntilRunning());

    // The folder's name ends in the user id, for example corvanta-1000 for user 1000.
    const std::string privateDir = dir.file("tmp") + "/corvanta-" + std::to_string(::getuid());
    const std::string dataDir = privateDir + "/clipdata";
    struct stat st {};
    ASSERT_EQ(::stat(privateDir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    writeFile(dir.file("red.png"), kRedPng);
    auto pngOwner = copyFile(dir.file("red.png"), "image/png");
    ASSERT_TRUE(waitFor([&] { return filesEndingWith(dataDir, ".bmp").size() == 1; }));

    ASSERT_EQ(endWithSigterm(*corvanta), 0);
    EXPECT_TRUE(fs::exists(dataDir + "/corvanta.dta"));
    EXPECT_FALSE(fs::exists(programFile("clipdata")));
    // The settings and the profiles stay beside the program.
    EXPECT_EQ(readFile(programFile("corvanta.prf")), defaultProfileBytes());
    EXPECT_EQ(readFile(programFile("corvanta.ini")), "[General]\nDayTips=0\n");
}

// Three texts with item files, an index cut to 40 bytes, then four new texts: the old files
// keep their texts, the new ones take numbers above them, and the old clips come back in
// "Recovered".
TEST_F(ProgramSystemTest, DamagedIndexLosesNoItemFile) {
    writeFile(programFile("corvanta.ini"), "[General]\nDayTips=0\n");
    const std::string dataDir = programFile("clipdata");
    Child source({"xmessage", "-title", "Capture source", "The source of the copies"}, env());
    std::vector<std::unique_ptr<Child>> owners;
    // Copies text number n and waits until its item file is there (count files in all).
    auto copyText = [&](int n, std::size_t count) {
        const std::string path = dir.file("text" + std::to_string(n) + ".txt");
        // The number in the first line makes the texts differ, so that each recovered clip can be
        // told from the others.
        writeFile(path, "text " + std::to_string(n) + "\n" + longText());
        owners.push_back(copyFile(path, "UTF8_STRING"));
        return waitFor([&] { return filesEndingWith(dataDir, ".txt").size() == count; });
    };
    std::vector<std::string> oldFiles;
    {
        // The block ends the first run completely before its index is damaged and a second one
        // starts.
        auto corvanta = startCorvanta();
        ASSERT_TRUE(waitUntilRunning());
        for (int n = 1; n <= 3; ++n)
            ASSERT_TRUE(copyText(n, static_cast<std::size_t>(n))) << "text " << n;
        ASSERT_EQ(endWithSigterm(*corvanta), 0);
        owners.clear();
        oldFiles = filesEndingWith(dataDir, ".txt");
    }
    std::vector<std::string> oldTexts;
    // The contents are kept in memory now, in the order of oldFiles, to be compared after the
    // second run.
    for (const std::string& f : oldFiles)
        oldTexts.push_back(readFile(f));
    const std::string index = readFile(dataDir + "/corvanta.dta");
    // In the layout of defaultIndexBytes the Text page's entries begin at byte 22, so the cut
    // leaves at most 18 bytes of them. The index has to be longer than 40 bytes, or nothing would
    // be cut off.
    ASSERT_GT(index.size(), 40u);
    writeFile(dataDir + "/corvanta.dta", index.substr(0, 40));

    auto corvanta = startCorvanta();
    std::optional<std::string> box = waitForWindow("Corvanta");
    ASSERT_TRUE(box) << "no box told of the damaged index";
    pressReturnIn(*box);
    ASSERT_TRUE(waitUntilRunning());
    // The number of the text is also the expected count of files. If a new item reused an old
    // file's number, the count would stay behind and the wait would fail.
    for (int n = 4; n <= 7; ++n)
        ASSERT_TRUE(copyText(n, static_cast<std::size_t>(n))) << "text " << n;
    ASSERT_EQ(endWithSigterm(*corvanta), 0);

    for (std::size_t i = 0; i < oldFiles.size(); ++i)
        EXPECT_EQ(readFile(oldFiles[i]), oldTexts[i]) << oldFiles[i];
    EXPECT_EQ(readFile(dataDir + "/corvanta.dta.damaged"), index.substr(0, 40));
    testing::TestEnv t;
    t.env.dataDir = dataDir;
    ClipStore store;
    ASSERT_FALSE(readIndex(t.env, asBytes(readFile(dataDir + "/corvanta.dta")), store));
    EXPECT_EQ(store.activeList(TextPage).size(), 4u);
    // Nodes are numbered from 1: the first is the Active List with the four new texts, the second
    // holds the three old ones.
    ASSERT_EQ(store.page(TextPage).count(), 2);
    EXPECT_EQ(store.page(TextPage).node(2).name, "Recovered");
    const TClipStringList& recovered = store.page(TextPage).node(2).list;
    ASSERT_EQ(recovered.size(), 3u);
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < recovered.size(); ++i)
        texts.emplace_back(dynamic_cast<TTextClipItem&>(recovered.item(i)).GetText().bytes());
    // The order of the recovered clips is not part of the test, so both sides are sorted. oldTexts
    // may be sorted only here, since the loop above pairs it with oldFiles by position.
    std::sort(texts.begin(), texts.end());
    std::sort(oldTexts.begin(), oldTexts.end());
    EXPECT_EQ(texts, oldTexts);
}

}  // namespace
}  // namespace corvanta
