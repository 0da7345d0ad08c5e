// Item files: numbering that never reuses a file, files created without replacing anything
// or following a link, item paths that stay inside the data folder, a full disk, the salvage
// of a damaged index, and the hex dump's partial read.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "shell/store_files.h"
#include "store/clip_store.h"
#include "store/general_clip_item.h"
#include "store/hex_dump.h"
#include "store/picture_clip_item.h"
#include "store/recovery.h"
#include "store/text_clip_item.h"
#include "tests/fakes/failing_file_system.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/fake_env.h"
#include "tests/fakes/scripted_messages.h"

namespace corvanta {
namespace {

namespace fs = std::filesystem;
using testing::bytesOf;
using testing::namesIn;
using testing::readText;
using testing::stringOf;

// Runs the store on real files in temporary folders and then looks at which names exist there and
// what they hold. Start and EarlierRun stage a new program start over an earlier run's files:
// EarlierRun captures texts, builds their index and sets the item counter back, the test writes
// that index whole, damaged or not at all, and LoadStore reads what is there. Disk-full tests call
// failWritesInto, after which writes into that folder fail, so an item that needs its file must be
// captured before. Symbolic links and files outside the data folder serve as witnesses that
// nothing beyond it is read, changed or removed.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A text long enough (over 1024 bytes) to live in its own file.
std::string longText(char fill, std::size_t n = 1500) {
    return std::string(n, fill);
}

// Each call takes the next item number from env, also for a short text that gets no file, so the
// order of captures in a test decides the file names. time counts in days.
std::unique_ptr<TTextClipItem> captureText(StoreEnv& env, const std::string& text,
                                           double time = 739000.5) {
    return TTextClipItem::CreateFromBlock(env, text, std::string("Editor"), std::string("edit"),
                                          time, 0);
}

// The standard leaves the epoch of the file clock open, so the Unix seconds go through the system
// clock and from_sys converts them.
void setModified(const std::string& path, std::int64_t unixSeconds) {
    fs::last_write_time(path, fs::file_time_type::clock::from_sys(
                                  std::chrono::sys_seconds(std::chrono::seconds(unixSeconds))));
}

// A data folder over FailingFileSystem with LoadStore's surroundings, as a new process has
// them (the item counter at 0).
struct Start {
    // Members are built in the order they are declared: pictures takes files, env takes the four
    // above it, and io calls dir.file for its paths. dir stays first so that the folder exists
    // before and outlasts all the others.
    testing::TempDir dir;
    testing::FailingFileSystem files;
    testing::FixedClock clock;
    testing::FixedLocale locale;
    testing::FakePictureIo pictures{files};
    StoreEnv env{files, clock, locale, pictures};
    ShellState state;
    testing::ScriptedMessages messages;
    StoreFiles io{state, files, messages, dir.file("corvanta.dta"), dir.file("corvanta.prf")};
    ClipStore store;

    // The item files lie in the same folder as corvanta.dta, so LoadStore finds the index and the
    // files it names together.
    Start() { env.dataDir = dir.path(); }
    std::string file(const std::string& name) const { return dir.file(name); }
    // Nodes count from 1, so 0 can mean that there is no such category. Only level 1 is accepted:
    // a subcategory that happens to be called the same is passed over.
    int recoveredNode() const {
        const CategoryTree& t = store.page(TextPage);
        for (int n = 1; n <= t.count(); ++n) {
            if (t.node(n).name == kRecoveredCategoryName && t.node(n).level == 1)
                return n;
        }
        return 0;
    }
};

// --- numbering -------------------------------------------------------------------------

// Three texts of an earlier run, in files 00000001..3.txt, and their index.
struct EarlierRun {
    std::vector<std::string> texts{longText('a'), longText('b'), longText('c')};
    Bytes index;

    // Leaves the three files in the data folder but only builds the index; each test writes it
    // itself, as it is or damaged. s must be fresh, since the files get the numbers 1 to 3 only
    // from a counter at 0.
    explicit EarlierRun(Start& s) {
        ClipStore old;
        old.makeDefault();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // Each text goes in at the front, so the list holds the newest first and the index
            // begins with number 3.
            old.activeList(TextPage).insert(
                0, "Text", captureText(s.env, texts[i], 739000.5 + static_cast<double>(i)));
        }
        index = writeIndex(old);
        // With the counter left at 3, later captures would be numbered above the old files even if
        // LoadStore had never looked at them.
        s.env.lastItemNumber = 0;  // the next start is a new process
    }
};

struct DamageCase {
    const char* name;
    // Changes the bytes in place, before the test writes them as the index file.
    void (*damage)(Bytes& index);
};

// Offsets in the index of the first entry of the Text page: node count 2, parent 2, name
// "Active List" 14, list reserved 2 and entry count 2 come first.
constexpr std::size_t kFirstKindTag = 22;
// The entry opens with a kind tag of 2 bytes and 2 reserved ones, so the nickname's length lies at
// 22 + 2 + 2 = 26.
constexpr std::size_t kFirstNickname = kFirstKindTag + 2 + 2;

// Each damage strikes at or before the first entry, so no clip can be read from the index and all
// three must come back from their files. The cut to 40 bytes falls inside that entry: its fields
// up to the capture time end at 39, which leaves one byte of the item number.
const DamageCase kDamages[] = {
    {"CutToNothing", [](Bytes& b) { b.clear(); }},
    {"CutTo40Bytes", [](Bytes& b) { b.resize(40); }},
    {"KindTag9", [](Bytes& b) { b[kFirstKindTag] = 9; }},
    {"StringLengthFFFF",
     [](Bytes& b) {
         // Both length bytes set claim a nickname of 65535 bytes, far more than follows in this
         // index.
         b[kFirstNickname] = 0xFF;
         b[kFirstNickname + 1] = 0xFF;
     }},
};

class DamagedIndex : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedIndex, OldItemFilesSurviveNewCapturesAndComeBackAsRecovered) {
    Start s;
    EarlierRun earlier(s);
    Bytes index = earlier.index;
    GetParam().damage(index);
    s.files.writeFile(s.io.indexFile, index);

    ASSERT_EQ(LoadStore(s.io, s.env, s.store), LoadResult::Damaged);
    ASSERT_TRUE(s.store.shapesMatch());
    const int node = s.recoveredNode();
    // Node 1 is the Active List, so recovered clips must lie in a category of their own.
    ASSERT_GT(node, 1);
    TClipStringList& recovered = s.store.page(TextPage).node(node).list;
    ASSERT_EQ(recovered.size(), 3u);
    // A set, because the order of the recovered clips is not checked here: the three files were
    // written moments apart and their times may be equal.
    std::set<std::string> texts;
    for (std::size_t i = 0; i < recovered.size(); ++i) {
        auto& item = static_cast<TTextClipItem&>(recovered.item(i));
        EXPECT_EQ(item.ProgramName, std::optional<std::string>(kRecoveredProgramName));
        texts.insert(std::string(item.GetText().bytes()));
    }
    EXPECT_EQ(texts, std::set<std::string>(earlier.texts.begin(), earlier.texts.end()));
    ASSERT_EQ(s.messages.shown.size(), 1u);
    EXPECT_NE(s.messages.shown[0].text.find(
                  "3 clips brought back from their item files into the category \"Recovered\"."),
              std::string::npos)
        << s.messages.shown[0].text;

    // Four captures, one more than there are old files: numbered from 1 they would meet every one
    // of 00000001 to 00000003.
    for (char fill : {'w', 'x', 'y', 'z'}) {
        auto item = captureText(s.env, longText(fill));
        EXPECT_GT(item->ItemNumber, 3);
        s.store.activeList(TextPage).insert(0, "Text", std::move(item));
    }
    // Read straight from disk by number, not through the recovered items, so that a file replaced
    // by one of the new captures would show.
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(readText(s.env.itemFilePath(n, ".txt")),
                  earlier.texts[static_cast<std::size_t>(n - 1)])
            << "file " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedIndex, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

struct OrphanCase {
    const char* name;
    bool writeIndex;  // else no index at all
};

// Without an index the three files of the earlier run are orphans as well; with it only the files
// added below are.
class OrphanFiles : public ::testing::TestWithParam<OrphanCase> {};

// Files that no index names (left by a crash before the index was written, or by a
// restored backup) are never taken by a new item.
TEST_P(OrphanFiles, NewItemsAreNumberedAboveEveryItemFile) {
    Start s;
    EarlierRun earlier(s);
    if (GetParam().writeIndex)
        s.files.writeFile(s.io.indexFile, earlier.index);
    // 41 is the highest number under a name of eight digits, and it belongs to general data, which
    // recovery does not bring back but numbering has to respect. The name with nine digits must
    // not count, or the next number would be 100 and not 42.
    writeText(s.file("00000041.oth"), "orphan");
    writeText(s.file("00000040.bmp"), "BMorphan");
    writeText(s.file("000000099.txt"), "not a name the store makes");

    LoadStore(s.io, s.env, s.store);
    auto item = captureText(s.env, longText('n'));
    EXPECT_EQ(item->ItemNumber, 42);
    EXPECT_EQ(readText(s.file("00000041.oth")), "orphan");
}

INSTANTIATE_TEST_SUITE_P(Cases, OrphanFiles,
                         ::testing::Values(OrphanCase{"SoundIndex", true},
                                           OrphanCase{"NoIndex", false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LastNumberCase {
    const char* name;
    // Loading leaves the counter one above this number, and a capture takes the one after that.
    // With 0x7FFFFFFD stored the counter stands at 0x7FFFFFFE and one capture still gets
    // 0x7FFFFFFF; with 0x7FFFFFFE stored the first capture is refused.
    std::int32_t highestStored;  // the highest item number in the index
    bool oneMoreCaptureWorks;
};

class LastItemNumber : public ::testing::TestWithParam<LastNumberCase> {};

TEST_P(LastItemNumber, NeverWrapsToNegativeNames) {
    Start s;
    {
        ClipStore old;
        old.makeDefault();
        auto item = captureText(s.env, "short");
        // Set by hand after the capture. The text is short and has no file, so no file name
        // disagrees with the new number.
        item->ItemNumber = GetParam().highestStored;
        old.activeList(TextPage).append("Text", std::move(item));
        s.files.writeFile(s.io.indexFile, writeIndex(old));
        s.env.lastItemNumber = 0;
    }
    ASSERT_EQ(LoadStore(s.io, s.env, s.store), LoadResult::Loaded);

    if (GetParam().oneMoreCaptureWorks) {
        auto item = captureText(s.env, longText('m'));
        EXPECT_EQ(item->ItemNumber, 0x7FFFFFFF);
        EXPECT_EQ(readText(s.file("2147483647.txt")), longText('m'));
    }
    // A try block and not EXPECT_THROW, because the message is checked too: the user has to learn
    // that the numbers, not the disk, have run out.
    try {
        captureText(s.env, longText('r'));
        ADD_FAILURE() << "a capture beyond the last item number was taken";
    } catch (const FileError& e) {
        EXPECT_EQ(e.message(),
                  "Corvanta has used every item number up to 2147483647 and cannot store a new "
                  "clip");
    }
    // A short text needs no file but does need a number, so it is refused in the same way.
    EXPECT_THROW(captureText(s.env, "short"), FileError);
    // A number that wrapped past 2147483647 would be negative and put a minus sign into the file's
    // name; no other name in this folder has a hyphen.
    for (const std::string& name : namesIn(s.dir.path()))
        EXPECT_EQ(name.find('-'), std::string::npos) << name;
}

INSTANTIATE_TEST_SUITE_P(Cases, LastItemNumber,
                         ::testing::Values(LastNumberCase{"CounterAt7FFFFFFE", 0x7FFFFFFD, true},
                                           LastNumberCase{"CounterAt7FFFFFFF", 0x7FFFFFFE, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- creating files --------------------------------------------------------------------

struct NewFileCase {
    const char* name;
    const char* extension;
    // Captures one item of the kind into env; returns its item number.
    std::int32_t (*capture)(StoreEnv& env, testing::FakeClipboard& clipboard);
};

// The item is freed on return and only its number is handed back. Its file stays on disk, which
// the tests rely on when they look at the file afterwards.
std::int32_t captureLongText(StoreEnv& env, testing::FakeClipboard&) {
    return captureText(env, longText('t'))->ItemNumber;
}

// 300 bytes are enough for general data to get a file of its own; smaller data can stay in the
// index and would leave these tests nothing to look at.
std::int32_t captureGeneral(StoreEnv& env, testing::FakeClipboard& clipboard) {
    clipboard.offer({{0xC001, Bytes(300, 7)}});
    auto item = TGeneralClipItem::CreateFromClipboard(env, clipboard, 0xC001, "Private", "Editor",
                                                      "edit", 739000.5, 0);
    return item->ItemNumber;
}

std::int32_t captureBitmap(StoreEnv& env, testing::FakeClipboard& clipboard) {
    clipboard.offer({{kFormatBitmap, bytesOf("BMpixels")}});
    auto item = TPictureClipItem::CreateFromClipboard(env, clipboard, "Paint", "paint", 739000.5, 0,
                                                      PictureKind::Bitmap);
    return item->ItemNumber;
}

const NewFileCase kNewFiles[] = {
    {"Text", ".txt", captureLongText},
    {"General", ".oth", captureGeneral},
    {"Bitmap", ".bmp", captureBitmap},
};

class NewItemFile : public ::testing::TestWithParam<NewFileCase> {};

// The counter stands at 4, so the capture first tries 5, finds the name taken by the link and
// moves on to 6. Opening 5 for writing in the ordinary way would follow the link and overwrite the
// target.
TEST_P(NewItemFile, PlantedLinkUnderTheNextNameIsSkippedAndItsTargetKept) {
    testing::TestEnv t;
    testing::TempDir elsewhere;
    const std::string target = elsewhere.file("precious");
    writeText(target, "precious");
    t.env.lastItemNumber = 4;
    const std::string planted = t.env.itemFilePath(5, GetParam().extension);
    ASSERT_EQ(::symlink(target.c_str(), planted.c_str()), 0);

    testing::FakeClipboard clipboard;
    const std::int32_t number = GetParam().capture(t.env, clipboard);

    EXPECT_EQ(number, 6);
    // symlink_status looks at the entry itself; status would follow a link and report its target
    // as a regular file.
    EXPECT_TRUE(
        fs::is_regular_file(fs::symlink_status(t.env.itemFilePath(6, GetParam().extension))));
    EXPECT_TRUE(fs::is_symlink(planted));
    EXPECT_EQ(readText(target), "precious");
}

// The same step from 5 to 6 with an ordinary file in the way, which an opening that truncates
// would empty.
TEST_P(NewItemFile, ExistingFileIsNeverReplaced) {
    testing::TestEnv t;
    t.env.lastItemNumber = 4;
    const std::string older = t.env.itemFilePath(5, GetParam().extension);
    writeText(older, "older clip");

    testing::FakeClipboard clipboard;
    EXPECT_EQ(GetParam().capture(t.env, clipboard), 6);
    EXPECT_EQ(readText(older), "older clip");
}

TEST_P(NewItemFile, FullDiskLeavesNoFile) {
    testing::TempDir dir;
    testing::FailingFileSystem files;
    testing::FixedClock clock;
    testing::FixedLocale locale;
    testing::FakePictureIo pictures{files};
    StoreEnv env{files, clock, locale, pictures};
    env.dataDir = dir.path();
    // From here on each write into the data folder fails as on a full disk, while reading and
    // listing it still work.
    files.failWritesInto(dir.path());

    testing::FakeClipboard clipboard;
    // The kinds differ on failure: a text of this length can also be kept in the index, so the
    // capture succeeds without a file and leaves the reason in env, while the other kinds throw.
    if (std::string(GetParam().extension) == ".txt") {
        // A text is kept in memory, and the caller learns why.
        auto item = captureText(env, longText('d'));
        EXPECT_FALSE(item->FileName);
        EXPECT_EQ(item->TextData, longText('d'));
        ASSERT_TRUE(env.lastWriteProblem);
        EXPECT_EQ(env.lastWriteProblem->message(),
                  "Cannot create file " + env.itemFilePath(1, ".txt"));
        EXPECT_EQ(env.lastWriteProblem->systemText(), "No space left on device");
        // Taking the problem also clears it, so that one failure is reported once.
        EXPECT_TRUE(env.takeWriteProblem());
        EXPECT_FALSE(env.lastWriteProblem);
    } else {
        // Pictures and general data are refused whole.
        EXPECT_THROW(GetParam().capture(env, clipboard), FileError);
    }
    // Nothing may remain under the tried name or a temporary one; an empty item file would
    // otherwise use up its number at the next start.
    EXPECT_TRUE(namesIn(dir.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, NewItemFile, ::testing::ValuesIn(kNewFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// A text that gets no file has to fit the index, where strings carry a 2-byte length and a closing
// zero: 65534 characters and the zero make 65535, the most two bytes can count. One character more
// is refused at capture, while the user can still be told.
TEST(FullDisk, TextTooLongForTheIndexIsRefused) {
    testing::TempDir dir;
    testing::FailingFileSystem files;
    testing::FixedClock clock;
    testing::FixedLocale locale;
    testing::FakePictureIo pictures{files};
    StoreEnv env{files, clock, locale, pictures};
    env.dataDir = dir.path();
    files.failWritesInto(dir.path());

    EXPECT_THROW(captureText(env, longText('L', 65535)), FileError);
    auto fits = captureText(env, longText('F', 65534));
    EXPECT_EQ(fits->TextData->size(), 65534u);
    EXPECT_TRUE(namesIn(dir.path()).empty());
}

// The disk works here and the encoding fails, so this covers the other way in which a capture
// could leave a file without a picture behind.
TEST(FullDisk, PictureThatCannotBeEncodedLeavesNoFile) {
    testing::TestEnv t;
    testing::FakeClipboard clipboard;
    clipboard.offer({{kFormatBitmap, bytesOf("NOENC")}});
    EXPECT_THROW(TPictureClipItem::CreateFromClipboard(t.env, clipboard, "Paint", "paint", 739000.5,
                                                       0, PictureKind::Bitmap),
                 FileError);
    EXPECT_TRUE(namesIn(t.dir.path()).empty());
}

// Edits write a new file and rename it over the old one: a link put in place of the item's
// file is replaced, and what it points to stays as it was.
struct ReplaceCase {
    const char* name;
    void (*edit)(TTextClipItem& item, StoreEnv& env);
};

// The new text of 1200 characters is still long enough for a file. The item appended is short and
// stays in memory, so the only item file involved is the one whose name the link takes.
const ReplaceCase kReplaces[] = {
    {"SetText", [](TTextClipItem& item, StoreEnv&) { item.SetText(longText('s', 1200)); }},
    {"Append",
     [](TTextClipItem& item, StoreEnv& env) {
         auto other = captureText(env, "tail");
         item.Append(*other, false);
     }},
    {"Discard", [](TTextClipItem& item, StoreEnv&) { item.Discard(); }},
};

class LinkInPlaceOfAnItemFile : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(LinkInPlaceOfAnItemFile, TargetIsNeverTouched) {
    testing::TestEnv t;
    testing::TempDir elsewhere;
    const std::string target = elsewhere.file("precious");
    writeText(target, "precious");
    auto item = captureText(t.env, longText('o'));
    // A copy, so that the path can still be checked after an edit that changes or clears FileName.
    const std::string path = *item->FileName;
    fs::remove(path);
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);

    GetParam().edit(*item, t.env);

    EXPECT_EQ(readText(target), "precious");
    // After the two edits a regular file has taken the link's place. After Discard nothing is
    // there, and is_symlink is false for that as well.
    EXPECT_FALSE(fs::is_symlink(path));
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkInPlaceOfAnItemFile, ::testing::ValuesIn(kReplaces),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ItemFileEdits, FailedRewriteKeepsTheOldText) {
    testing::TempDir dir;
    testing::FailingFileSystem files;
    testing::FixedClock clock;
    testing::FixedLocale locale;
    testing::FakePictureIo pictures{files};
    StoreEnv env{files, clock, locale, pictures};
    env.dataDir = dir.path();
    // Captured while writes still work, so this item has a file that the later calls must rewrite.
    auto item = captureText(env, longText('k'));
    files.failWritesInto(dir.path());

    // Even a text of three letters is refused: this item already lives in a file, and changing it
    // means writing that file anew.
    EXPECT_THROW(item->SetText("new"), FileError);
    auto other = captureText(env, longText('q'));  // kept in memory: the disk is full
    EXPECT_THROW(item->Append(*other, false), FileError);

    // The file and the item must still agree after both failures; an item that had taken the new
    // text before the write would show something the disk does not hold.
    EXPECT_EQ(readText(*item->FileName), longText('k'));
    EXPECT_EQ(std::string(item->GetText().bytes()), longText('k'));
}

// --- item paths ------------------------------------------------------------------------

struct PathCase {
    const char* name;
    // The stored FileName of the text item; "<out>" stands for a folder outside the data
    // folder, "<data>" for the data folder. The bitmap and general items store the same
    // name with ".bmp" and ".oth" in place of ".txt".
    const char* stored;
    // True when the last part of the stored path is an item file name with the extension of the
    // item's kind. The folder in front is ignored and the file is looked up in the data folder.
    bool readsTheDataFolderFile;  // else the item's file counts as missing
};

// Backslashes separate parts too, so the old store's path ends in 00000001.txt and counts. A path
// that ends in ".." has no item name as its last part, and .wmf is the extension of none of the
// three items made here.
const PathCase kPaths[] = {
    {"SystemFile", "/etc/passwd", false},
    {"OutsideFileWithAnItemName", "<out>/00000001.txt", true},
    {"OutsideFileOtherName", "<out>/outside.txt", false},
    {"ParentOfTheDataFolder", "<data>/../00000001.txt", true},
    {"RelativeParent", "../outside.txt", false},
    {"BackslashedOldStore", "C:\\CORVANTA\\CLIPDATA\\00000001.txt", true},
    {"DotDotLast", "<data>/00000001.txt/..", false},
    {"OtherKindsExtension", "<data>/00000001.wmf", false},
    {"Empty", "", false},
};

// Each mark is replaced once, where it first occurs: "<out>/00000001.txt" with the folder /tmp/o
// and ".oth" becomes /tmp/o/00000001.oth. A stored name without ".txt" keeps its extension for
// every kind.
std::string expand(std::string s, const std::string& out, const std::string& data,
                   const std::string& extension) {
    // The loop deduces the list's type from the first element, which therefore names it; the other
    // two are bare braces.
    for (auto [key, value] : {std::pair<std::string, std::string>{"<out>", out},
                              {"<data>", data},
                              {".txt", extension}}) {
        if (auto at = s.find(key); at != std::string::npos)
            s.replace(at, key.size(), value);
    }
    return s;
}

class DoctoredIndexPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(DoctoredIndexPath, NeverReachesOutsideTheDataFolder) {
    testing::TestEnv t;
    testing::TempDir out;
    // The same item names exist in both folders with different contents, so the text that is read
    // tells which file was opened.
    writeText(out.file("00000001.txt"), "outside item");
    writeText(out.file("outside.txt"), "outside");
    writeText(out.file("00000001.oth"), "outside data");
    writeText(out.file("00000001.bmp"), "BMoutside");
    writeText(t.dir.file("00000001.txt"), "inside");
    writeText(t.dir.file("00000001.bmp"), "BMinside");
    writeText(t.dir.file("00000001.oth"), "inside data");
    writeText(t.dir.file("00000001.wmf"), "inside metafile");
    const std::string stored = expand(GetParam().stored, out.path(), t.dir.path(), ".txt");
    // Every kind of item under that name, as a doctored index would hold them.
    ClipStore store;
    store.makeDefault();
    {
        auto text = captureText(t.env, "x");
        // The short text has no file; dropping the text and setting a name makes the index store
        // it as an item that lives in a file.
        text->TextData.reset();
        text->FileName = stored;
        store.activeList(TextPage).append("Text", std::move(text));
        testing::FakeClipboard clipboard;
        clipboard.offer({{0xC001, Bytes(300, 1)}, {kFormatBitmap, bytesOf("BM")}});
        auto general =
            TGeneralClipItem::CreateFromClipboard(t.env, clipboard, 0xC001, "P", "c", "p", 1.0, 0);
        // The capture made a file under the next free number. It goes, so that the planted files
        // are the only item files left for the checks at the end.
        t.files.removeFile(*general->FileName);
        // 11 is the length of "inside data", the contents that the accepted paths lead to.
        general->Size = 11;
        general->FileName = expand(GetParam().stored, out.path(), t.dir.path(), ".oth");
        store.activeList(OthersPage).append("General", std::move(general));
        auto picture = TPictureClipItem::CreateFromClipboard(t.env, clipboard, "c", "p", 1.0, 0,
                                                             PictureKind::Bitmap);
        t.files.removeFile(*picture->FileName);
        picture->FileName = expand(GetParam().stored, out.path(), t.dir.path(), ".bmp");
        store.activeList(BitmapsPage).append("BitMap", std::move(picture));
    }
    ClipStore loaded;
    // readIndex returns the damage it met, so an empty result is the good one: an odd path does
    // not make the index damaged.
    ASSERT_FALSE(readIndex(t.env, writeIndex(store), loaded));
    auto& text = static_cast<TTextClipItem&>(loaded.activeList(TextPage).item(0));
    auto& general = static_cast<TGeneralClipItem&>(loaded.activeList(OthersPage).item(0));
    auto& picture = static_cast<TPictureClipItem&>(loaded.activeList(BitmapsPage).item(0));
    EXPECT_EQ(text.FileName, stored);  // the index keeps the path as stored

    if (GetParam().readsTheDataFolderFile) {
        EXPECT_EQ(std::string(text.GetText().bytes()), "inside");
        EXPECT_TRUE(picture.LoadPicture());
        EXPECT_EQ(stringOf(general.ReadData()), "inside data");
    } else {
        EXPECT_THROW(text.GetText(), FileError);
        // A picture reports a file it cannot use by returning false, where text and general data
        // throw.
        EXPECT_FALSE(picture.LoadPicture());
        EXPECT_THROW(general.ReadData(), FileError);
        // Writing is held to the same rule as reading: a refused path must not become the place of
        // a new file.
        EXPECT_THROW(text.SetText(longText('e', 1100)), FileError);
    }
    // Emptying the lists also removes the items' files, the step at which a stored path could
    // delete something elsewhere.
    for (int p = 0; p < kPageCount; ++p)
        loaded.activeList(p).trimTo(0);

    // The full list of names shows both that nothing was removed outside and that nothing was
    // added there.
    EXPECT_EQ(namesIn(out.path()), (std::vector<std::string>{"00000001.bmp", "00000001.oth",
                                                             "00000001.txt", "outside.txt"}));
    EXPECT_EQ(readText(out.file("00000001.txt")), "outside item");
    EXPECT_EQ(readText(out.file("outside.txt")), "outside");
    EXPECT_TRUE(fs::exists("/etc/passwd"));
    // Only a name that is an item file of the data folder was removed there.
    for (const char* name : {"00000001.txt", "00000001.bmp", "00000001.oth"})
        EXPECT_EQ(fs::exists(t.dir.file(name)), !GetParam().readsTheDataFolderFile) << name;
    EXPECT_EQ(readText(t.dir.file("00000001.wmf")), "inside metafile");
}

INSTANTIATE_TEST_SUITE_P(Cases, DoctoredIndexPath, ::testing::ValuesIn(kPaths),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ItemPaths, MovedDataFolderKeepsWorking) {
    testing::TestEnv before;
    ClipStore store;
    store.makeDefault();
    store.activeList(TextPage).append("Text", captureText(before.env, longText('v')));
    testing::FakeClipboard clipboard;
    clipboard.offer({{kFormatBitmap, bytesOf("BMmoved")}});
    store.activeList(BitmapsPage)
        .append("BitMap", TPictureClipItem::CreateFromClipboard(before.env, clipboard, "c", "p",
                                                                1.0, 0, PictureKind::Bitmap));
    // Written before the move, so the paths in it still name the old folder and only their last
    // parts can lead to the files.
    const Bytes index = writeIndex(store);

    testing::TestEnv after;
    const std::string moved = after.dir.file("restored");
    fs::rename(before.dir.path(), moved);
    fs::create_directory(before.dir.path());  // for the TempDir's own removal
    after.env.dataDir = moved;

    ClipStore loaded;
    ASSERT_FALSE(readIndex(after.env, index, loaded));
    auto& text = static_cast<TTextClipItem&>(loaded.activeList(TextPage).item(0));
    EXPECT_EQ(std::string(text.GetText().bytes()), longText('v'));
    auto& picture = static_cast<TPictureClipItem&>(loaded.activeList(BitmapsPage).item(0));
    EXPECT_TRUE(picture.LoadPicture());
    // "BMmoved" has 7 bytes, so the size comes from the file in its new place.
    EXPECT_EQ(picture.GetSizeText(), "7");
    text.Discard();
    EXPECT_FALSE(fs::exists(moved + "/00000001.txt"));
}

// --- salvage ---------------------------------------------------------------------------

TEST(Recovery, FilesComeBackOnTheirPagesWithTheirTimes) {
    Start s;
    // Salvaged from the index: one text with its file.
    ClipStore old;
    old.makeDefault();
    auto named = captureText(s.env, longText('i'), 739100.25);
    const std::string namedFile = *named->FileName;
    old.activeList(TextPage).append("Text", std::move(named));
    Bytes index = writeIndex(old);
    index.push_back(0);  // damaged by a byte too many: everything before it is read
    s.files.writeFile(s.io.indexFile, index);

    // The explicit length takes in the zero byte: 11 characters, the zero and 9 more make 21. The
    // preview below ends at the zero, while Size counts the whole file.
    writeText(s.file("00000010.txt"), std::string("second text\0with more", 21));
    writeText(s.file("00000011.txt"), "first text");
    writeText(s.file("00000012.bmp"), "BMbitmap");
    writeText(s.file("00000013.wmf"), "metafile");
    writeText(s.file("00000014.oth"), "general data");
    // This file and the next entries must not become clips: an empty text, a name that is no
    // item's, a directory and a link. Brought back are 10 to 13, which makes the 4 of the message.
    writeText(s.file("00000015.txt"), "");
    writeText(s.file("notes.txt"), "not an item file");
    fs::create_directory(s.file("00000016.txt"));
    ASSERT_EQ(::symlink("/etc/hostname", s.file("00000017.txt").c_str()), 0);
    // 10 and 11 have the same time; 12 is older, 13 newer.
    setModified(s.file("00000010.txt"), 1700000000);
    setModified(s.file("00000011.txt"), 1700000000);
    setModified(s.file("00000012.bmp"), 1600000000);
    setModified(s.file("00000013.wmf"), 1750000000);
    // The file named by the index gets a time between the others; it must still not be brought
    // back a second time.
    setModified(namedFile, 1650000000);

    ASSERT_EQ(LoadStore(s.io, s.env, s.store), LoadResult::Damaged);
    ASSERT_EQ(s.store.activeList(TextPage).size(), 1u);
    const int node = s.recoveredNode();
    // The index holds the Active List alone, so the new category is node 2, and it has that number
    // on every page.
    ASSERT_EQ(node, 2);
    ASSERT_TRUE(s.store.shapesMatch());

    const TClipStringList& texts = s.store.page(TextPage).node(node).list;
    ASSERT_EQ(texts.size(), 2u);
    auto& a = static_cast<TTextClipItem&>(texts.item(0));
    auto& b = static_cast<TTextClipItem&>(texts.item(1));
    EXPECT_EQ(a.ItemNumber, 11);  // the later of the two with one time: newest first
    EXPECT_EQ(b.ItemNumber, 10);
    EXPECT_EQ(a.Preview, "first text");
    EXPECT_EQ(b.Preview, "second text");
    EXPECT_EQ(b.Size, 21);
    EXPECT_EQ(a.FileName, s.file("00000011.txt"));
    // Builds the expected time from the file's Unix seconds by way of local time, which is what
    // capture times are kept in.
    const double t = encodeClipTime([] {
        std::time_t secs = 1700000000;
        std::tm parts{};
        ::localtime_r(&secs, &parts);
        // tm counts years from 1900 and months from 0: for this time tm_year is 123 and tm_mon is
        // 10, which give 2023 and 11.
        return CivilDateTime{parts.tm_year + 1900,
                             parts.tm_mon + 1,
                             parts.tm_mday,
                             parts.tm_hour,
                             parts.tm_min,
                             parts.tm_sec,
                             0};
    }());
    EXPECT_EQ(b.CaptureTime, t);
    EXPECT_NE(a.CaptureTime, b.CaptureTime);  // one clip each
    // A millisecond is 1/86400000 of a day, about 1.16e-8. The tolerance is more than ten thousand
    // times smaller, so the clip of the same time must lie exactly one such step later.
    EXPECT_NEAR(a.CaptureTime, t + 1.0 / 86400000.0, 1e-12);
    for (const TClipItem* item :
         {static_cast<const TClipItem*>(&a), static_cast<const TClipItem*>(&b)}) {
        EXPECT_EQ(item->ProgramName, std::optional<std::string>("(recovered)"));
        EXPECT_EQ(item->FormatIndex, 0);
        EXPECT_FALSE(item->WindowCaption);
    }

    const TClipStringList& bitmaps = s.store.page(BitmapsPage).node(node).list;
    ASSERT_EQ(bitmaps.size(), 1u);
    auto& bmp = static_cast<TPictureClipItem&>(bitmaps.item(0));
    EXPECT_EQ(bmp.Kind, PictureKind::Bitmap);
    EXPECT_EQ(bmp.ItemNumber, 12);
    EXPECT_EQ(bmp.Size, 8);
    const TClipStringList& metafiles = s.store.page(MetafilesPage).node(node).list;
    ASSERT_EQ(metafiles.size(), 1u);
    EXPECT_EQ(static_cast<TPictureClipItem&>(metafiles.item(0)).Kind, PictureKind::Metafile);
    // General data is not brought back, but its file is left where it is, as the check after this
    // one shows.
    EXPECT_TRUE(s.store.page(OthersPage).node(node).list.empty());

    EXPECT_EQ(readText(s.file("00000014.oth")), "general data");
    EXPECT_TRUE(fs::exists(s.file("00000015.txt")));
    ASSERT_EQ(s.messages.shown.size(), 1u);
    EXPECT_NE(s.messages.shown[0].text.find(
                  "and starts with the 1 clip it could read, and 4 clips brought back from their "
                  "item files into the category \"Recovered\"."),
              std::string::npos)
        << s.messages.shown[0].text;
    // The store in memory now differs from the index on disk, and this flag records it.
    EXPECT_TRUE(s.state.IndexChanged);

    // The next number is above every file present, the directory named like one included.
    EXPECT_EQ(captureText(s.env, "new")->ItemNumber, 18);

    // Written and read again, the recovered clips stay.
    ClipStore again;
    ASSERT_FALSE(readIndex(s.env, writeIndex(s.store), again));
    EXPECT_EQ(again.page(TextPage).node(node).list.size(), 2u);
}

TEST(Recovery, NothingToRecoverAddsNoCategory) {
    Start s;
    // One byte is less than the 2-byte node count at the start, so nothing can be read from this
    // index.
    s.files.writeFile(s.io.indexFile, bytesOf("\x01"));
    writeText(s.file("00000003.oth"), "general");
    ASSERT_EQ(LoadStore(s.io, s.env, s.store), LoadResult::Damaged);
    // Only the Active List is there: the one item file is general data, and an empty "Recovered"
    // would only puzzle the user.
    EXPECT_EQ(s.store.page(TextPage).count(), 1);
    EXPECT_EQ(s.recoveredNode(), 0);
}

TEST(Recovery, ASecondDamageUsesTheRecoveredCategoryAgain) {
    Start s;
    ClipStore old;
    old.makeDefault();
    old.addCategory("Work");
    old.addCategory(kRecoveredCategoryName);
    Bytes index = writeIndex(old);
    index.push_back(0);
    s.files.writeFile(s.io.indexFile, index);
    writeText(s.file("00000001.txt"), "back");

    ASSERT_EQ(LoadStore(s.io, s.env, s.store), LoadResult::Damaged);
    // Active List, Work and Recovered make three nodes, and a second category of that name would
    // make four. The clip joins node 3, the one read from the index.
    EXPECT_EQ(s.store.page(TextPage).count(), 3);
    EXPECT_EQ(s.store.page(TextPage).node(3).list.size(), 1u);
}

// A damaged index can hold any bit pattern as a capture time.
TEST(Recovery, SalvagedTimesThatAreNoNumbersDoNotStopIt) {
    Start s;
    ClipStore old;
    old.makeDefault();
    // A NaN compares false with everything, itself included, so ordering clips by time or looking
    // for a time already taken must cope with both signs of it. The third time is an ordinary one.
    for (double t : {std::nan(""), -std::nan(""), 739000.5}) {
        auto item = captureText(s.env, "kept", t);
        old.activeList(TextPage).append("Text", std::move(item));
    }
    Bytes index = writeIndex(old);
    index.push_back(0);
    s.files.writeFile(s.io.indexFile, index);
    writeText(s.file("00000009.txt"), "back");

    ASSERT_EQ(LoadStore(s.io, s.env, s.store), LoadResult::Damaged);
    EXPECT_EQ(s.store.page(TextPage).node(s.recoveredNode()).list.size(), 1u);
    ASSERT_EQ(s.messages.shown.size(), 1u);
    // All three clips of the index count, the two without a usable time too, and the file is still
    // brought back.
    EXPECT_NE(s.messages.shown[0].text.find("starts with the 3 clips it could read, and 1 clip "),
              std::string::npos)
        << s.messages.shown[0].text;
}

// --- hex dump --------------------------------------------------------------------------

// Real files; counts the bytes that reads hand out.
class CountingFileSystem : public PosixFileSystem {
public:
    // Counts whole reads as well as prefix reads, so a dump that loaded the entire file and showed
    // a part of it would be found out.
    Bytes readFile(const std::string& path) override {
        Bytes b = PosixFileSystem::readFile(path);
        bytesRead += b.size();
        return b;
    }
    Bytes readFilePrefix(const std::string& path, std::size_t maxBytes) override {
        Bytes b = PosixFileSystem::readFilePrefix(path, maxBytes);
        bytesRead += b.size();
        return b;
    }
    std::size_t bytesRead = 0;
};

TEST(HexDumpOfAFile, ReadsOnlyTheBytesItShows) {
    testing::TempDir dir;
    CountingFileSystem files;
    testing::FixedClock clock;
    testing::FixedLocale locale;
    testing::FakePictureIo pictures{files};
    StoreEnv env{files, clock, locale, pictures};
    env.dataDir = dir.path();
    testing::FakeClipboard clipboard;
    Bytes big(4 * 1024 * 1024);
    // The byte at offset i is i modulo 256, which ties what a line shows to its place in the file.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<std::uint8_t>(i);
    clipboard.offer({{0xC001, big}});
    auto item =
        TGeneralClipItem::CreateFromClipboard(env, clipboard, 0xC001, "Big", "c", "p", 1.0, 0);
    // Data kept in memory would need no read at all, and the limit at the end would then hold for
    // nothing.
    ASSERT_TRUE(item->FileName);

    const std::vector<std::string> lines = BuildHexDump(*item);
    EXPECT_EQ(lines.size(), kHexDumpMaxLines);
    // A last line that begins with 30 31 starts at an offset whose low byte is 0x30; a dump
    // shifted by a few bytes would begin differently.
    EXPECT_EQ(lines.back().substr(0, 6), "30 31 ");
    EXPECT_LE(files.bytesRead, kHexDumpMaxBytes);
}

}  // namespace
}  // namespace corvanta
