// Item behaviour: where texts live, the length measure, append, set text, nicknames,
// source texts, pictures whose files are gone, and the item search.
#include <gtest/gtest.h>

#include <filesystem>

#include "store/general_clip_item.h"
#include "store/picture_clip_item.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_env.h"

namespace corvanta {
namespace {

using testing::bytesOf;
using testing::stringOf;
using testing::TestEnv;

std::unique_ptr<TTextClipItem> textItem(TestEnv& t, const std::string& block,
                                        OptString caption = "Editor", OptString program = "edit") {
    return TTextClipItem::CreateFromBlock(t.env, block, std::move(caption), std::move(program),
                                          739000.5, 0);
}

TEST(TextMeasure, CountsEverythingBeforeTheLastPart) {
    struct Case {
        const char* name;
        std::string block;
        std::size_t length;
    };
    const Case cases[] = {
        {"300-byte block, 200 characters then zeros",
         std::string(200, 'a') + std::string(100, '\0'), 256},
        {"200-byte block, 199 characters and a zero", std::string(199, 'a') + '\0', 199},
        {"256-byte block, zero at 250", std::string(250, 'a') + '\0' + std::string(5, 'b'), 250},
        {"no zero at all", std::string(130, 'a'), 130},
        {"exactly 128 bytes, zero at 0", std::string(1, '\0') + std::string(127, 'a'), 0},
        {"one zero byte", std::string(1, '\0'), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(measureTextLength(c.block), c.length) << c.name;
}

TEST(TextItem, TextsUpTo1024BytesStayInMemoryLongerOnesGoToAFile) {
    TestEnv t;
    auto small = textItem(t, std::string(1024, 's') + '\0');
    EXPECT_TRUE(small->TextData);
    EXPECT_FALSE(small->FileName);
    EXPECT_EQ(small->Size, 1024);

    auto big = textItem(t, std::string(1025, 'b') + '\0');
    ASSERT_TRUE(big->FileName);
    EXPECT_FALSE(big->TextData);
    char name[16];
    std::snprintf(name, sizeof name, "%.8d.txt", big->ItemNumber);
    EXPECT_EQ(*big->FileName, t.dir.file(name));
    EXPECT_EQ(stringOf(t.files.readFile(*big->FileName)), std::string(1025, 'b'));
    for (auto* item : {small.get(), big.get()})
        EXPECT_EQ(item->Preview->size(), 62u);
}

TEST(TextItem, ItemFileNamesHaveAtLeastEightDigits) {
    TestEnv t;
    EXPECT_EQ(t.env.itemFilePath(42, ".txt"), t.dir.file("00000042.txt"));
    EXPECT_EQ(t.env.itemFilePath(100000000, ".oth"), t.dir.file("100000000.oth"));
}

TEST(TextItem, PreviewNeverSplitsAUtf8Sequence) {
    TestEnv t;
    // 61 ASCII bytes then a two-byte letter that would be cut in half at 62.
    auto item = textItem(t, std::string(61, 'a') + "\xc3\xa9" + "tail" + '\0');
    EXPECT_EQ(*item->Preview, std::string(61, 'a'));
}

TEST(TextItem, AppendMergesAndMovesToMemoryOrFile) {
    TestEnv t;
    // A file-based text shrunk by an edit to "abc" (file "abc\0", Size 4) plus "de".
    auto fileText = textItem(t, std::string(2000, 'f') + '\0');
    fileText->SetText("abc");
    ASSERT_EQ(fileText->Size, 4);
    const std::string oldFile = *fileText->FileName;
    auto de = textItem(t, std::string("de") + '\0');
    fileText->Append(*de, false);
    EXPECT_EQ(fileText->TextData, OptString("abcde"));
    EXPECT_EQ(fileText->Size, 6);
    EXPECT_FALSE(fileText->FileName);
    EXPECT_FALSE(t.files.exists(oldFile));
    EXPECT_EQ(fileText->Modified, 1);
    EXPECT_EQ(fileText->GetSourceText(), "Merged Item Manually");

    auto memText = textItem(t, std::string("abc") + '\0');
    memText->Append(*de, true);
    EXPECT_EQ(memText->TextData, OptString("abcde"));
    EXPECT_EQ(memText->Size, 5);
    EXPECT_EQ(memText->GetSourceText(), "Merged Item Auto");
    EXPECT_EQ(de->TextData, OptString("de"));  // the other item is unchanged

    // Over 1024 bytes the merged text goes to the item's own file.
    auto half = textItem(t, std::string(600, 'h') + '\0');
    auto other = textItem(t, std::string(600, 'o') + '\0');
    half->Append(*other, false);
    ASSERT_TRUE(half->FileName);
    EXPECT_EQ(*half->FileName, t.env.itemFilePath(half->ItemNumber, ".txt"));
    EXPECT_EQ(stringOf(t.files.readFile(*half->FileName)),
              std::string(600, 'h') + std::string(600, 'o'));
}

TEST(TextItem, SetTextKeepsWhereTheTextLives) {
    TestEnv t;
    auto fileText = textItem(t, std::string(3000, 'f') + '\0');
    fileText->SetText("0123456789");
    ASSERT_TRUE(fileText->FileName);
    EXPECT_EQ(t.files.fileSize(*fileText->FileName), 11);
    EXPECT_EQ(fileText->Size, 11);
    EXPECT_EQ(std::string(fileText->GetText().c_str()), "0123456789");

    auto memText = textItem(t, std::string("short") + '\0');
    memText->SetText(std::string(5000, 'g'));
    EXPECT_FALSE(memText->FileName);
    EXPECT_EQ(memText->TextData->size(), 5000u);
}

TEST(TextItem, FetchingAMissingFileIsTheOpenError) {
    TestEnv t;
    auto item = textItem(t, std::string(2000, 'x') + '\0');
    std::filesystem::remove(*item->FileName);
    try {
        item->GetText();
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.message(), "Cannot open file " + *item->FileName);
    }
}

TEST(ClipItem, SourceTextAndNicknames) {
    TestEnv t;
    EXPECT_EQ(textItem(t, "a", std::nullopt, "prog")->GetSourceText(), "");
    EXPECT_EQ(textItem(t, "a", "", "prog")->GetSourceText(), "prog ");
    EXPECT_EQ(textItem(t, "a", "Caption", std::nullopt)->GetSourceText(), " Caption");

    auto item = textItem(t, std::string("preview text") + '\0');
    EXPECT_EQ(item->GetDisplayName(), "preview text");
    item->SetNickname("Nick");
    EXPECT_TRUE(item->HasNickname());
    EXPECT_EQ(item->GetDisplayName(), "Nick");
    item->SetNickname("");
    EXPECT_FALSE(item->HasNickname());
    item->SetNickname(std::string(254, 'n') + "\xc3\xa9");  // 256 bytes, cut at 255 would split
    EXPECT_EQ(*item->Nickname, std::string(254, 'n'));
}

TEST(TextItem, ContainsTextSearchesFromTheStart) {
    TestEnv t;
    auto item = textItem(t, std::string("The Quick brown fox") + '\0');
    EXPECT_TRUE(item->ContainsText("quick", {}));
    EXPECT_FALSE(item->ContainsText("quick", {true, true, false}));
    EXPECT_TRUE(item->ContainsText("the", {false, false, true}));  // up is ignored
    EXPECT_FALSE(item->ContainsText("bro", {true, false, true}));
    // Only the first 32760 bytes are searched.
    auto big = textItem(t, std::string(32760, 'a') + "needle" + '\0');
    EXPECT_FALSE(big->ContainsText("needle", {}));
    auto edge = textItem(t, std::string(32754, 'a') + "needle" + '\0');
    EXPECT_TRUE(edge->ContainsText("needle", {}));
}

TEST(TextItem, PasteIsTheStoredTextWithOneZero) {
    TestEnv t;
    struct Recorder : Clipboard {
        std::vector<std::pair<std::uint32_t, Bytes>> sets;
        std::vector<std::uint32_t> formats() override { return {}; }
        std::optional<Bytes> data(std::uint32_t) override { return std::nullopt; }
        std::optional<std::string> registeredName(std::uint32_t) override { return std::nullopt; }
        std::uint32_t registerFormat(const std::string&) override { return 0xC005; }
        void emptyClipboard() override { sets.clear(); }
        void addFormat(std::uint32_t f, Bytes b) override { sets.emplace_back(f, std::move(b)); }
    } clip;
    auto item = textItem(t, std::string("hello") + '\0');
    item->PutOnClipboard(clip);
    ASSERT_EQ(clip.sets.size(), 1u);
    EXPECT_EQ(clip.sets[0].first, kFormatText);
    EXPECT_EQ(clip.sets[0].second, bytesOf(std::string("hello") + '\0'));

    // From 32760 bytes on the text goes as stored, zero bytes inside included.
    std::string big = std::string(40000, 'z');
    big[100] = '\0';
    auto large = textItem(t, big);
    large->PutOnClipboard(clip);
    ASSERT_EQ(clip.sets[0].second.size(), 40001u);
    EXPECT_EQ(clip.sets[0].second.back(), 0);
}

TEST(PictureItem, AMissingFileFailsQuietlyOnce) {
    TestEnv t;
    struct NoClip : Clipboard {
        std::vector<std::uint32_t> formats() override { return {}; }
        std::optional<Bytes> data(std::uint32_t) override { return std::nullopt; }
        std::optional<std::string> registeredName(std::uint32_t) override { return std::nullopt; }
        std::uint32_t registerFormat(const std::string&) override { return 0; }
        void emptyClipboard() override { ++empties; }
        void addFormat(std::uint32_t, Bytes) override { ++adds; }
        int empties = 0, adds = 0;
    } clip;
    // Nothing on the clipboard: the item exists, Size 0, nothing written under FileName.
    auto item =
        TPictureClipItem::CreateFromClipboard(t.env, clip, "c", "p", 1.0, 0, PictureKind::Metafile);
    EXPECT_EQ(item->Size, 0);
    ASSERT_TRUE(item->FileName);
    EXPECT_EQ(item->FileName->substr(item->FileName->size() - 4), ".wmf");
    EXPECT_FALSE(t.files.exists(*item->FileName));
    EXPECT_EQ(item->GetDisplayName(), "Unidentified Image");
    EXPECT_EQ(item->GetTypeName(), "Metafile");

    EXPECT_FALSE(item->LoadPicture());
    EXPECT_TRUE(item->LoadFailed);
    EXPECT_FALSE(item->LoadPicture());
    EXPECT_EQ(t.pictures.loads, 1);  // once failed, never tried again
    item->PutOnClipboard(clip);
    item->SaveToFile(t.dir.file("out.wmf"));
    EXPECT_EQ(clip.adds, 0);
    EXPECT_FALSE(t.files.exists(t.dir.file("out.wmf")));
    item->Discard();  // a missing file is no error
}

TEST(PictureItem, OperationsFreeThePictureAgain) {
    TestEnv t;
    struct OneBitmap : Clipboard {
        std::vector<std::uint32_t> formats() override { return {kFormatBitmap}; }
        std::optional<Bytes> data(std::uint32_t) override { return Bytes{'B', 'M', 1, 2}; }
        std::optional<std::string> registeredName(std::uint32_t) override { return std::nullopt; }
        std::uint32_t registerFormat(const std::string&) override { return 0; }
        void emptyClipboard() override {}
        void addFormat(std::uint32_t, Bytes) override {}
    } clip;
    auto item =
        TPictureClipItem::CreateFromClipboard(t.env, clip, "c", "p", 1.0, 0, PictureKind::Bitmap);
    EXPECT_EQ(item->Size, 4);
    item->SaveToFile(t.dir.file("copy.bmp"));
    EXPECT_FALSE(item->picture);
    EXPECT_EQ(t.files.readFile(t.dir.file("copy.bmp")), (Bytes{'B', 'M', 1, 2}));
    item->Discard();
    EXPECT_FALSE(t.files.exists(*item->FileName));
}

TEST(GeneralItem, DisplayNameIsCaptureTimeAndProgram) {
    TestEnv t;
    struct OneFormat : Clipboard {
        std::vector<std::uint32_t> formats() override { return {4}; }
        std::optional<Bytes> data(std::uint32_t) override { return Bytes{1, 2, 3}; }
        std::optional<std::string> registeredName(std::uint32_t) override { return std::nullopt; }
        std::uint32_t registerFormat(const std::string&) override { return 0; }
        void emptyClipboard() override {}
        void addFormat(std::uint32_t, Bytes) override {}
    } clip;
    const double time = encodeClipTime({2026, 12, 22, 14, 5, 9, 0});
    auto item = TGeneralClipItem::CreateFromClipboard(t.env, clip, 4, "Symbolic Link Format", "c",
                                                      "office", time, 0);
    EXPECT_EQ(item->GetDisplayName(), "22/12/2026 14:05:09 office");
    EXPECT_EQ(item->GetTypeName(), "Symbolic Link Format");
    EXPECT_EQ(item->GetSizeText(), "3");
}

TEST(ClipTime, DayOneIsTheFirstOfJanuaryOfYearOne) {
    EXPECT_EQ(encodeClipTime({1, 1, 1, 0, 0, 0, 0}), 1.0);
    EXPECT_EQ(encodeClipTime({2000, 1, 1, 0, 0, 0, 0}), 730120.0);
    EXPECT_EQ(encodeClipTime({2000, 3, 1, 12, 0, 0, 0}), 730180.5);  // 2000 is a leap year
    const CivilDateTime t{2026, 12, 22, 23, 59, 59, 999};
    const CivilDateTime back = decodeClipTime(encodeClipTime(t));
    EXPECT_EQ(std::tie(back.year, back.month, back.day, back.hour, back.minute, back.second,
                       back.millisecond),
              std::tie(t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond));
    // Damaged values decode without trouble.
    EXPECT_EQ(decodeClipTime(-5.0).year, 1);
    EXPECT_EQ(decodeClipTime(1e300).year, 9999);
}

}  // namespace
}  // namespace corvanta
