// Spill files: a long text written to the data folder while it arrives, which its item takes
// over by a rename. Names that never pass for item files, a file that goes when nobody took
// it, a rename that never replaces, the fall-backs to writing the bytes, and the parts a
// crash left behind.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "store/clipboard_snapshot.h"
#include "store/recovery.h"
#include "store/spill_file.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/fake_env.h"

namespace corvanta {
namespace {

namespace fs = std::filesystem;
using testing::bytesOf;
using testing::namesIn;
using testing::readText;

ino_t inodeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A finished spill file holding text.
std::shared_ptr<SpillFile> spillOf(const SpillPlace& place, const std::string& text) {
    std::shared_ptr<SpillFile> spill = SpillFile::create(place);
    if (!spill)
        return nullptr;
    // In two parts, as a transfer brings them.
    const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t half = text.size() / 2;
    if (!spill->append(p, half) || !spill->append(p + half, text.size() - half) || !spill->finish())
        return nullptr;
    return spill;
}

// Real files whose renames can be made to fail, and whose spill writers fail after a number
// of bytes (a disk that fills during the transfer).
class UnreliableFiles : public PosixFileSystem {
public:
    bool failMoves = false;
    std::size_t writableBytes = static_cast<std::size_t>(-1);

    bool moveToFreeName(const std::string& from, const std::string& to) override {
        if (failMoves)
            throw FileError("Cannot create file " + to, "Operation not permitted");
        return PosixFileSystem::moveToFreeName(from, to);
    }
    std::unique_ptr<AppendFile> createAppend(const std::string& path) override {
        std::unique_ptr<AppendFile> real = PosixFileSystem::createAppend(path);
        if (!real)
            return nullptr;
        return std::make_unique<FillingFile>(std::move(real), writableBytes, path);
    }

private:
    class FillingFile : public AppendFile {
    public:
        FillingFile(std::unique_ptr<AppendFile> real, std::size_t room, std::string path)
            : real_(std::move(real)), room_(room), path_(std::move(path)) {}
        void append(const std::uint8_t* data, std::size_t size) override {
            if (size > room_)
                throw FileError("Cannot write file " + path_, "No space left on device");
            room_ -= size;
            real_->append(data, size);
        }
        void sync() override { real_->sync(); }
        void truncate() override { real_->truncate(); }

    private:
        std::unique_ptr<AppendFile> real_;
        std::size_t room_;
        std::string path_;
    };
};

struct SpillEnv : testing::BasicTestEnv<UnreliableFiles> {
    SpillPlace place{&files, dir.path()};
};

const std::string kLongText(5000, 'q');

TEST(SpillFileNames, AreNeverTakenForItemFiles) {
    struct Case {
        const char* name;
        bool spill;
    };
    const Case cases[] = {
        {"capture-1.part", true},   {"capture-123.part", true},    {"capture-.part", false},
        {"capture-1a.part", false}, {"capture-1.part.new", false}, {"xcapture-1.part", false},
        {"capture-1.txt", false},   {"00000001.txt", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isSpillFileName(c.name), c.spill) << c.name;
        EXPECT_FALSE(c.spill && parseItemFileName(c.name)) << c.name;
    }
}

TEST(SpillFile, TakesTheFirstFreeNameAndGoesWhenNobodyTookIt) {
    SpillEnv s;
    // A part left by a crash keeps its name until the next start removes it.
    std::ofstream(s.dir.file("capture-1.part")) << "old";
    std::shared_ptr<SpillFile> a = spillOf(s.place, "first");
    std::shared_ptr<SpillFile> b = spillOf(s.place, "second");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->path(), s.dir.file("capture-2.part"));
    EXPECT_EQ(b->path(), s.dir.file("capture-3.part"));
    EXPECT_EQ(readText(a->path()), "first");
    EXPECT_EQ(a->size(), 5u);
    EXPECT_EQ(readText(s.dir.file("capture-1.part")), "old");
    a.reset();
    b.reset();
    EXPECT_EQ(namesIn(s.dir.path()), std::vector<std::string>{"capture-1.part"});
}

TEST(SpillFile, NeedsAPlaceToBeMade) {
    SpillEnv s;
    EXPECT_FALSE(SpillFile::create(SpillPlace{}));
    EXPECT_FALSE(SpillFile::create(SpillPlace{&s.files, ""}));
    EXPECT_FALSE(SpillFile::create(SpillPlace{&s.files, s.dir.file("missing")}));
}

TEST(SpillFile, MovesOnlyToAFreeNameAndOnlyWhenFinished) {
    SpillEnv s;
    std::shared_ptr<SpillFile> open = SpillFile::create(s.place);
    ASSERT_TRUE(open);
    EXPECT_THROW(open->moveTo(s.dir.file("00000001.txt")), FileError);

    std::shared_ptr<SpillFile> spill = spillOf(s.place, "the text");
    ASSERT_TRUE(spill);
    std::ofstream(s.dir.file("00000001.txt")) << "a clip";
    EXPECT_FALSE(spill->moveTo(s.dir.file("00000001.txt")));
    EXPECT_EQ(readText(s.dir.file("00000001.txt")), "a clip");
    EXPECT_EQ(readText(spill->path()), "the text");

    const std::string spillPath = spill->path();
    EXPECT_TRUE(spill->moveTo(s.dir.file("00000002.txt")));
    spill.reset();
    open.reset();
    EXPECT_FALSE(fs::exists(spillPath));
    EXPECT_EQ(readText(s.dir.file("00000002.txt")), "the text");
    EXPECT_EQ(namesIn(s.dir.path()), (std::vector<std::string>{"00000001.txt", "00000002.txt"}));
}

TEST(SpillFile, AWriteThatFailsMakesItUnusable) {
    SpillEnv s;
    s.files.writableBytes = 10;
    std::shared_ptr<SpillFile> spill = SpillFile::create(s.place);
    ASSERT_TRUE(spill);
    const Bytes part = bytesOf("0123456789abc");
    EXPECT_FALSE(spill->append(part.data(), part.size()));
    EXPECT_FALSE(spill->usable());
    EXPECT_FALSE(spill->append(part.data(), 1));
    EXPECT_FALSE(spill->finish());
    spill.reset();
    EXPECT_TRUE(namesIn(s.dir.path()).empty());
}

// The item file of a text that came with a spill file: the spill file itself when it holds
// the text, else the text written as always; either way nothing is left of the spill.
struct ItemCase {
    const char* name;
    std::string block;     // what the clipboard gave (the terminator included)
    std::string spilled;   // what the spill file holds
    bool failMoves;        // the rename fails
    std::size_t diskRoom;  // bytes the spill writer may write
    bool takenOver;        // the item file is the spill file
};

class TextItemWithSpill : public ::testing::TestWithParam<ItemCase> {};

TEST_P(TextItemWithSpill, TakesTheFileOverOnlyWhenItHoldsTheText) {
    const ItemCase& c = GetParam();
    SpillEnv s;
    s.files.writableBytes = c.diskRoom;
    std::shared_ptr<SpillFile> spill = SpillFile::create(s.place);
    ASSERT_TRUE(spill);
    spill->append(reinterpret_cast<const std::uint8_t*>(c.spilled.data()), c.spilled.size());
    spill->finish();
    const ino_t spillInode = inodeOf(spill->path());
    s.files.failMoves = c.failMoves;

    testing::FakeClipboard live;
    SnapshotClipboard reading(live);
    ClipboardSnapshot snapshot;
    ClipboardSnapshot::Format text;
    text.number = kFormatText;
    text.state = ClipboardSnapshot::State::Fetched;
    text.data = bytesOf(c.block);
    text.spill = std::move(spill);
    snapshot.formats.push_back(std::move(text));
    reading.showOwned(&snapshot);

    std::unique_ptr<TTextClipItem> item = TTextClipItem::CreateFromClipboard(
        s.env, reading, std::string("Editor"), std::string("edit"), 739000.5, 0);
    reading.show(nullptr);
    snapshot.formats.clear();
    ASSERT_TRUE(item->FileName);
    const std::string expected = c.block.substr(0, measureTextLength(c.block));
    EXPECT_EQ(readText(*item->FileName), expected);
    EXPECT_EQ(inodeOf(*item->FileName) == spillInode, c.takenOver);
    EXPECT_EQ(namesIn(s.dir.path()), std::vector<std::string>{"00000001.txt"});
}

INSTANTIATE_TEST_SUITE_P(
    Spill, TextItemWithSpill,
    ::testing::Values(
        ItemCase{"HoldsTheText", kLongText + '\0', kLongText, false, 1u << 20, true},
        ItemCase{"HoldsTheTextAndItsZero", kLongText + '\0', kLongText + '\0', false, 1u << 20,
                 false},
        ItemCase{"HoldsOnlyTheStart", kLongText + '\0', kLongText.substr(0, 4000), false, 1u << 20,
                 false},
        // The text ends at a zero in its last 128 bytes, before the end of what arrived.
        ItemCase{"AZeroNearItsEnd", kLongText.substr(0, 4993) + '\0' + "ab" + '\0',
                 kLongText.substr(0, 4993) + '\0' + "ab", false, 1u << 20, false},
        ItemCase{"CannotBeRenamed", kLongText + '\0', kLongText, true, 1u << 20, false},
        ItemCase{"RanOutOfRoom", kLongText + '\0', kLongText, false, 3000, false}),
    [](const ::testing::TestParamInfo<ItemCase>& i) { return std::string(i.param.name); });

TEST(TextItemWithSpillFile, SkipsANameThatIsTakenAsAWrittenItemDoes) {
    SpillEnv s;
    std::ofstream(s.dir.file("00000001.txt")) << "an older clip";
    std::shared_ptr<SpillFile> spill = spillOf(s.place, kLongText);
    ASSERT_TRUE(spill);
    const ino_t spillInode = inodeOf(spill->path());
    Bytes data = bytesOf(kLongText);
    std::int32_t number = s.env.nextItemNumber();
    ASSERT_EQ(number, 1);
    const std::string path = s.env.createItemFile(number, ItemFileType::Text, data, spill.get());
    spill.reset();
    EXPECT_EQ(number, 2);
    EXPECT_EQ(path, s.dir.file("00000002.txt"));
    EXPECT_EQ(inodeOf(path), spillInode);
    EXPECT_EQ(readText(s.dir.file("00000001.txt")), "an older clip");
    EXPECT_EQ(namesIn(s.dir.path()), (std::vector<std::string>{"00000001.txt", "00000002.txt"}));
}

TEST(DataFolderAtStart, RemovesThePartsACrashLeftAndNothingElse) {
    testing::TestEnv t;
    for (const char* name : {"capture-1.part", "capture-17.part", "00000005.txt", "capture-x.part",
                             "notes.txt", "00000009.txt.new"})
        std::ofstream(t.dir.file(name)) << "x";
    settleDataFolder(t.env);
    EXPECT_EQ(namesIn(t.dir.path()), (std::vector<std::string>{"00000005.txt", "00000009.txt.new",
                                                               "capture-x.part", "notes.txt"}));
    EXPECT_EQ(t.env.nextItemNumber(), 6);
}

}  // namespace
}  // namespace corvanta
