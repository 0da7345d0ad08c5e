// The journal in the running program: captures, trims, merges and nickname changes made
// after the last save of the index come back after a crash (the program dropped without
// saving, a second one started on the same files); each save of the index empties it; a
// torn, damaged or unwritable journal at start-up and while running.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "browser/nickname.h"
#include "shell/app_paths.h"
#include "shell/store_journal.h"
#include "store/recovery.h"
#include "tests/fakes/png_bytes.h"
#include "tests/fakes/program_fakes.h"

namespace corvanta {
namespace {

using testing::bytesOf;
using testing::ProgramHarness;

std::vector<std::string> textsOf(TClipStringList& list) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto& item = dynamic_cast<TTextClipItem&>(list.item(i));
        out.emplace_back(item.GetText().c_str());
    }
    return out;
}

std::int64_t sizeOf(const std::string& path) {
    std::error_code ec;
    const auto n = std::filesystem::file_size(path, ec);
    return ec ? -1 : static_cast<std::int64_t>(n);
}

// A program that ran and was killed (nothing saved at the end), and the program started
// after it on the same files.
class JournalCrash : public ::testing::Test {
protected:
    void SetUp() override {
        const AppPaths paths = decideAppPaths(first.platform.facts);
        std::filesystem::create_directories(paths.ProgramDir);
        first.files.writeFile(paths.SettingsFile,
                              bytesOf("[ActiveLists]\nText=" + std::to_string(textLimit) +
                                      "\n[General]\nDayTips=0\n"));
        ASSERT_TRUE(first.start());
    }
    // The killed program's files, read by a new one.
    void restart() {
        second.platform.facts = first.platform.facts;
        ASSERT_TRUE(second.start());
    }
    std::string journalFile() const { return first.dataDir() + "/" + kJournalFileName; }
    std::string indexFile() const { return first.program.paths().IndexFile; }
    // Ticks of the one-second timer; the 121st saves a changed store.
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i)
            first.program.Timer1Timer();
    }

    int textLimit = 3;
    ProgramHarness first;
    ProgramHarness second;
};

TEST_F(JournalCrash, CapturesComeBackInOrderWithTheirTrims) {
    const std::string longText = std::string(1500, 'L') + " in a file";
    for (const std::string& t : {std::string("one"), std::string("two"), longText,
                                 std::string("four"), std::string("five")})
        first.copyText(t);
    ASSERT_EQ(textsOf(first.list(TextPage)), (std::vector<std::string>{"five", "four", longText}));
    EXPECT_FALSE(std::filesystem::exists(indexFile()));  // never saved

    restart();
    EXPECT_EQ(textsOf(second.list(TextPage)), (std::vector<std::string>{"five", "four", longText}));
    EXPECT_EQ(writeIndex(second.program.store()), writeIndex(first.program.store()));
    // The next save folds the journal into the index.
    EXPECT_TRUE(second.program.state().IndexChanged);
    EXPECT_TRUE(second.boxes.shown.empty());
    // New items are numbered above the replayed ones.
    second.copyText("six");
    EXPECT_GT(second.list(TextPage).item(0).ItemNumber, first.list(TextPage).item(0).ItemNumber);
}

TEST_F(JournalCrash, PicturesAndOtherFormatsComeBack) {
    first.copy({{kFormatBitmap, testing::pngHeader(2, 2, 8, 2)},
                {kFormatText, bytesOf(std::string("with a picture\0", 15))}});
    ASSERT_EQ(first.list(BitmapsPage).size(), 1u);
    restart();
    EXPECT_EQ(second.list(BitmapsPage).size(), 1u);
    EXPECT_EQ(writeIndex(second.program.store()), writeIndex(first.program.store()));
}

TEST_F(JournalCrash, ChangesAfterTheLastSaveComeBack) {
    first.copyText("one");
    first.copyText("two");
    tick(121);
    ASSERT_TRUE(std::filesystem::exists(indexFile()));
    // The save holds everything: the journal is empty again.
    EXPECT_EQ(sizeOf(journalFile()), 0);
    first.copyText("three");
    restart();
    EXPECT_EQ(textsOf(second.list(TextPage)), (std::vector<std::string>{"three", "two", "one"}));
}

TEST_F(JournalCrash, FailedSaveKeepsTheJournal) {
    first.copyText("one");
    const std::int64_t before = sizeOf(journalFile());
    ASSERT_GT(before, 0);
    first.files.failWrites(indexFile());
    tick(121);
    EXPECT_EQ(sizeOf(journalFile()), before);
    restart();
    EXPECT_EQ(textsOf(second.list(TextPage)), (std::vector<std::string>{"one"}));
}

TEST_F(JournalCrash, MultiCaptureMergeComesBack) {
    first.program.mMultiCaptureClick();
    first.copyText("alpha ");
    first.copyText("beta ");
    first.copyText("gamma");
    ASSERT_EQ(first.list(TextPage).size(), 1u);
    restart();
    ASSERT_EQ(second.list(TextPage).size(), 1u);
    EXPECT_EQ(textsOf(second.list(TextPage)), textsOf(first.list(TextPage)));
    EXPECT_EQ(writeIndex(second.program.store()), writeIndex(first.program.store()));
}

// The nickname dialog's Ok with the fields as the user left them.
class TypingNicknameForm : public NicknameForm {
public:
    TypingNicknameForm(std::string name, char letter) : name_(std::move(name)), letter_(letter) {}
    bool execute(NicknameDialog& dialog) override {
        dialog.FormShow();
        dialog.ebNickname = name_;
        for (std::size_t i = 0; i < dialog.kbCombo.size(); ++i) {
            if (dialog.kbCombo[i].letter == static_cast<std::uint16_t>(letter_))
                dialog.kbComboIndex = static_cast<int>(i);
        }
        dialog.bOKClick();
        return true;
    }

private:
    std::string name_;
    char letter_;
};

TEST_F(JournalCrash, NicknameAndShortcutComeBack) {
    first.copyText("one");
    first.copyText("two");
    first.selection.selected = &first.list(TextPage).item(1);
    TypingNicknameForm form("First one", 'F');
    first.program.bbNicknameClick(form);
    ASSERT_EQ(first.list(TextPage).item(1).Nickname, OptString("First one"));
    restart();
    EXPECT_EQ(second.list(TextPage).item(1).Nickname, OptString("First one"));
    EXPECT_EQ(second.list(TextPage).item(1).Shortcut, 'F');
}

TEST_F(JournalCrash, AfterADamagedIndexJournaledClipsReturnToTheirListNotAsRecovered) {
    first.copyText("saved");
    tick(121);
    ASSERT_TRUE(std::filesystem::exists(indexFile()));
    // Captured after the save: in the journal only, the long one with an item file too.
    const std::string longText = std::string(1500, 'J') + " journaled";
    first.copyText(longText);
    first.copyText("short");
    // The index is cut inside its first record.
    std::filesystem::resize_file(indexFile(), 40);

    restart();
    EXPECT_EQ(textsOf(second.list(TextPage)), (std::vector<std::string>{"short", longText}));
    // The saved clip's record was lost with the index; it has no item file to come back
    // from, and the journaled one is not brought back a second time.
    const CategoryTree& texts = second.program.store().page(TextPage);
    for (int n = 1; n <= texts.count(); ++n) {
        if (texts.node(n).name == kRecoveredCategoryName)
            ADD_FAILURE() << "a journaled clip came back as recovered";
    }
    ASSERT_EQ(second.boxes.shown.size(), 1u);
    EXPECT_NE(second.boxes.shown[0].text.find("damaged"), std::string::npos)
        << second.boxes.shown[0].text;
}

TEST_F(JournalCrash, TornLastRecordIsCutOffWithoutAWord) {
    first.copyText("one");
    first.copyText("two");
    // The crash tore the last record.
    std::filesystem::resize_file(journalFile(),
                                 static_cast<std::uintmax_t>(sizeOf(journalFile()) - 5));
    restart();
    EXPECT_EQ(textsOf(second.list(TextPage)), (std::vector<std::string>{"one"}));
    EXPECT_TRUE(second.boxes.shown.empty());
    // Records written after the start follow the good ones and replay after the next crash.
    second.copyText("three");
    ProgramHarness third;
    third.platform.facts = first.platform.facts;
    ASSERT_TRUE(third.start());
    EXPECT_EQ(textsOf(third.list(TextPage)), (std::vector<std::string>{"three", "one"}));
}

TEST_F(JournalCrash, DamagedJournalIsKeptAsideAndWhatCameBeforeStays) {
    first.copyText("one");
    const std::int64_t good = sizeOf(journalFile());
    first.copyText("two");
    first.copyText("three");
    // One byte of the second record goes bad.
    Bytes bytes = first.files.readFile(journalFile());
    bytes[static_cast<std::size_t>(good) + 20] ^= 0x55;
    first.files.writeFile(journalFile(), bytes);

    restart();
    EXPECT_EQ(textsOf(second.list(TextPage)), (std::vector<std::string>{"one"}));
    ASSERT_EQ(second.boxes.shown.size(), 1u);
    const std::string& text = second.boxes.shown[0].text;
    EXPECT_NE(text.find("is damaged"), std::string::npos) << text;
    EXPECT_NE(text.find(journalFile() + ".damaged"), std::string::npos) << text;
    EXPECT_EQ(second.files.readFile(journalFile() + ".damaged"), bytes);
    // The journal goes on with the good records.
    EXPECT_EQ(sizeOf(journalFile()), good);
}

TEST_F(JournalCrash, DamagedJournalThatCannotBeKeptAsideIsLeftAlone) {
    first.copyText("one");
    first.copyText("two");
    Bytes bytes = first.files.readFile(journalFile());
    bytes[20] ^= 0x55;
    first.files.writeFile(journalFile(), bytes);
    second.files.failMoveAside();
    restart();
    ASSERT_EQ(second.boxes.shown.size(), 1u);
    second.copyText("three");
    second.program.Timer1Timer();
    for (int i = 0; i < 121; ++i)
        second.program.Timer1Timer();
    EXPECT_EQ(second.files.readFile(journalFile()), bytes);
}

TEST_F(JournalCrash, LinkUnderTheJournalsNameIsNeitherReadNorWritten) {
    const std::string elsewhere = first.dir.file("elsewhere");
    const Bytes kept = journalRemoved(TextPage, 1, 1);
    first.files.writeFile(elsewhere, kept);
    std::filesystem::create_symlink(elsewhere, journalFile());
    restart();
    ASSERT_EQ(second.boxes.shown.size(), 1u);
    EXPECT_NE(second.boxes.shown[0].text.find("cannot be read"), std::string::npos)
        << second.boxes.shown[0].text;
    second.copyText("one");
    for (int i = 0; i < 122; ++i)
        second.program.Timer1Timer();
    EXPECT_EQ(second.files.readFile(elsewhere), kept);
    EXPECT_TRUE(std::filesystem::is_symlink(journalFile()));
}

TEST_F(JournalCrash, UnwritableJournalIsReportedOnceAndCaptureGoesOn) {
    // Something that is not a file has taken the journal's name.
    std::filesystem::create_directory(journalFile());
    first.copyText("one");
    first.copyText("two");
    EXPECT_EQ(first.list(TextPage).size(), 2u);
    tick();
    ASSERT_EQ(first.boxes.shown.size(), 1u);
    EXPECT_EQ(first.boxes.shown[0].text.rfind("Cannot create file " + journalFile(), 0), 0u)
        << first.boxes.shown[0].text;
    EXPECT_EQ(first.boxes.shown[0].type, MessageType::Error);
    first.copyText("three");
    tick();
    EXPECT_EQ(first.boxes.shown.size(), 1u);
}

}  // namespace
}  // namespace corvanta
