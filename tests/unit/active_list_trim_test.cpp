// The trim of an Active List: the oldest plain items go first, an item with a nickname or a
// shortcut stays however old it is, and the item numbers of what went come back for the
// journal, top to bottom. Each discarded item's file is gone; each kept one's is not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/clip_string_list.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_env.h"

namespace corvanta {
namespace {

using testing::TestEnv;

struct TrimCase {
    const char* name;
    int limit;
    // The list top (newest) first, one item per letter: a lower-case letter is a plain item,
    // an upper-case one has a nickname, a digit has a shortcut and no nickname.
    std::string items;
    std::string kept;
    std::string discarded;  // in the order trimTo reports them
};

class ActiveListTrim : public ::testing::TestWithParam<TrimCase> {};

TEST_P(ActiveListTrim, KeepsNamedItemsAndDiscardsTheOldestPlainOnes) {
    const TrimCase& c = GetParam();
    TestEnv t;
    TClipStringList list;
    std::vector<std::string> files;
    std::vector<std::int32_t> numbers;
    for (char mark : c.items) {
        // Long enough to be stored in an item file of its own.
        auto item =
            TTextClipItem::CreateFromBlock(t.env, std::string(1500, mark) + '\0', "c", "p", 1.0, 0);
        if (mark >= 'A' && mark <= 'Z')
            item->SetNickname(std::string(1, mark));
        if (mark >= '0' && mark <= '9')
            item->Shortcut = static_cast<std::uint16_t>('F' + (mark - '0'));
        files.push_back(*item->FileName);
        numbers.push_back(item->ItemNumber);
        list.append("Text", std::move(item));
    }
    auto markOf = [&](std::int32_t number) {
        for (std::size_t i = 0; i < numbers.size(); ++i)
            if (numbers[i] == number)
                return c.items[i];
        return '?';
    };

    std::string discarded;
    for (std::int32_t n : list.trimTo(c.limit))
        discarded += markOf(n);
    std::string kept;
    for (std::size_t i = 0; i < list.size(); ++i)
        kept += markOf(list.item(i).ItemNumber);

    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(discarded, c.discarded);
    for (std::size_t i = 0; i < c.items.size(); ++i) {
        const bool gone = c.discarded.find(c.items[i]) != std::string::npos;
        EXPECT_EQ(t.files.exists(files[i]), !gone) << "the file of " << c.items[i];
    }
}

const TrimCase kTrimCases[] = {
    {"WithinTheLimitNothingGoes", 3, "abc", "abc", ""},
    {"PlainItemsGoFromTheEnd", 2, "abcd", "ab", "cd"},
    {"ANicknamedOldestStaysAndTheNextOldestPlainGoes", 3, "abcD", "abD", "c"},
    {"AShortcutItemStays", 2, "ab0c", "a0", "bc"},
    {"NamedItemsInTheMiddleKeepTheirPlaces", 3, "aBc1de", "aB1", "cde"},
    {"MoreNamedThanTheLimitKeepsThemAllAndNoPlainOne", 2, "aBC0d", "BC0", "ad"},
    {"ALimitOfZeroKeepsOnlyNamedItems", 0, "aB", "B", "a"},
    {"ANegativeLimitKeepsOnlyNamedItems", -3, "0ab", "0", "ab"},
    {"OnlyNamedItemsOverTheLimitAllStay", 1, "ABC", "ABC", ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, ActiveListTrim, ::testing::ValuesIn(kTrimCases),
                         [](const ::testing::TestParamInfo<TrimCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace corvanta
