// The help file: parsing topics.txt without trusting it, the keyword search, where links
// lead, reading from a folder, and the help folder that ships with the program.
#include "help/help_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/posix/posix_file_system.h"
#include "tests/fakes/fake_env.h"

namespace corvanta {
namespace {

// Lists the files in topic order, so a position in the result is also the topic's index in the
// HelpFile.
std::vector<std::string> filesOf(const HelpFile& help) {
    std::vector<std::string> files;
    for (const HelpTopic& t : help.topics())
        files.push_back(t.file);
    return files;
}

// Accepted lines get indexes from 0 in file order; comments and blank lines use up none and are
// not recorded as skipped. That makes contents.html topic 0, support 1, browser 2, notes 3, help 4
// and max 5.
TEST(HelpFileParse, ReadsTopicsRolesAndKeywords) {
    const HelpFile help = HelpFile::parse(
        "# Corvanta help\n"
        "contents\tcontents.html\tContents\tcontents\n"
        "\n"
        "   \n"
        "777\tgetting_support.html\t Getting Support \tsupport; Files ;SUPPORT;;\n"
        "1001\tbrowser.html\tThe Clip Browser\n"
        "-\tnotes.html\tNotes\tnotes\n"
        "HelpOnHelp\thelp.html\tHow to Use Help\thelp\n"
        "2147483647\tmax.html\tLargest\t\n");

    EXPECT_TRUE(help.skippedLines().empty());
    ASSERT_EQ(filesOf(help),
              (std::vector<std::string>{"contents.html", "getting_support.html", "browser.html",
                                        "notes.html", "help.html", "max.html"}));
    EXPECT_EQ(help.contentsTopic(), 0u);
    // The role is written "HelpOnHelp" in the list; role names are matched without regard to case.
    EXPECT_EQ(help.helpOnHelpTopic(), 4u);
    EXPECT_EQ(help.topicForContext(777), 1u);
    EXPECT_EQ(help.topicForContext(1001), 2u);
    EXPECT_EQ(help.topicForContext(2147483647), 5u);
    EXPECT_EQ(help.topicForContext(0), std::nullopt);  // "-" and roles give no number
    EXPECT_EQ(help.topicForContext(1002), std::nullopt);

    const HelpTopic& support = help.topics()[1];
    EXPECT_EQ(support.title, "Getting Support");
    // Keywords are split at semicolons and trimmed. Empty pieces are dropped, and SUPPORT goes
    // because it repeats support in another case; the first spelling stays.
    EXPECT_EQ(support.keywords, (std::vector<std::string>{"support", "Files"}));
    EXPECT_TRUE(help.topics()[2].keywords.empty());
    EXPECT_TRUE(help.topics()[5].keywords.empty());
}

TEST(HelpFileParse, ToleratesCrLfAndAByteOrderMark) {
    // The mark stands in a literal of its own because a hex escape takes in every hex digit that
    // follows, so "\xBF777" would be read as one oversized escape. If the parser did not drop the
    // mark, the first field would not be a number and topic 777 would be lost.
    const HelpFile help = HelpFile::parse(
        "\xEF\xBB\xBF"
        "777\tsupport.html\tGetting Support\tsupport\r\n"
        "1001\tbrowser.html\tBrowser\tbrowser\r\n");
    EXPECT_TRUE(help.skippedLines().empty());
    ASSERT_EQ(help.topicForContext(777), 0u);
    EXPECT_EQ(help.topics()[0].file, "support.html");
    // The exact match shows that the carriage return did not stay on the last field.
    EXPECT_EQ(help.topics()[1].keywords, (std::vector<std::string>{"browser"}));
}

struct BadLine {
    const char* name;
    const char* line;
    const char* reason;  // part of the recorded reason
};

// Each row breaks one rule. The file name rules apply after trimming, so a name of one space
// counts as empty. A context must be plain digits from 1 to 2147483647: a sign is refused even on
// +5, and 00000000777 is refused although its value would be 777. A word that is no known role is
// reported as a bad number.
const BadLine kBadLines[] = {
    {"no tabs", "777 support.html Getting Support", "fewer than three"},
    {"two fields", "777\tsupport.html", "fewer than three"},
    {"five fields", "777\ta.html\tA\tk\textra", "more than four"},
    {"parent folder", "1002\t../outside.html\tOutside", "not a plain name"},
    {"bare dot-dot", "1002\t..\tDots", "not a plain name"},
    {"bare dot", "1002\t.\tDot", "not a plain name"},
    {"absolute path", "1002\t/etc/passwd\tAbsolute", "not a plain name"},
    {"sub-folder", "1002\tsub/page.html\tSub", "not a plain name"},
    {"backslash", "1002\tsub\\page.html\tBack", "not a plain name"},
    {"control character", "1002\tpa\x01ge.html\tCtl", "not a plain name"},
    {"empty file name", "1002\t \tEmpty", "not a plain name"},
    {"empty title", "1002\tpage.html\t  \tk", "empty title"},
    {"context zero", "0\tzero.html\tZero", "bad context number"},
    {"negative context", "-5\tneg.html\tNegative", "bad context number"},
    {"signed context", "+5\tplus.html\tPlus", "bad context number"},
    {"context beyond 32 bits", "2147483648\tbig.html\tBig", "bad context number"},
    {"eleven digits", "00000000777\tlong.html\tLong", "bad context number"},
    {"letters in the number", "12a\tbad.html\tBad", "bad context number"},
    {"unknown role", "index\tindex.html\tIndex", "bad context number"},
};

class HelpFileBadLines : public ::testing::TestWithParam<BadLine> {};

TEST_P(HelpFileBadLines, IsSkippedAndRecordedWhileTheNextLineCounts) {
    const BadLine& c = GetParam();
    // The good line behind the bad one shows that parsing goes on. No row of kBadLines may use
    // context 1001 or good.html, or the good line would be skipped as a duplicate.
    const HelpFile help = HelpFile::parse(std::string(c.line) + "\n1001\tgood.html\tGood\tgood\n");
    ASSERT_EQ(help.skippedLines().size(), 1u);
    // Skipped lines are numbered from 1, unlike topics, which are numbered from 0.
    EXPECT_EQ(help.skippedLines()[0].line, 1u);
    EXPECT_NE(help.skippedLines()[0].reason.find(c.reason), std::string::npos)
        << help.skippedLines()[0].reason;
    EXPECT_EQ(filesOf(help), std::vector<std::string>{"good.html"});
}

INSTANTIATE_TEST_SUITE_P(Lines, HelpFileBadLines, ::testing::ValuesIn(kBadLines),
                         [](const auto& info) {
                             // googletest accepts letters, digits and underscores in test names,
                             // so "bare dot-dot" becomes bare_dot_dot. Two names that differ just
                             // in punctuation would collide. The cast to unsigned char is needed
                             // because std::isalnum is undefined for negative values.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// A context, a role or a file belongs to the first line that names it, and later lines are skipped
// whole.
TEST(HelpFileParse, FirstClaimOfAContextRoleOrFileWins) {
    const HelpFile help = HelpFile::parse(
        "777\tsupport.html\tGetting Support\n"
        "contents\tcontents.html\tContents\n"
        "777\tagain.html\tAnother Support\n"      // line 3: context taken
        "contents\tother.html\tOther Contents\n"  // line 4: role taken
        "1001\tsupport.html\tSame File\n"         // line 5: file taken
        "helponhelp\thelp.html\tHow to Use Help\n"
        "HELPONHELP\thelp2.html\tSecond Help\n");  // line 7: role taken
    std::vector<std::size_t> lines;
    for (const SkippedHelpLine& s : help.skippedLines())
        lines.push_back(s.line);
    EXPECT_EQ(lines, (std::vector<std::size_t>{3, 4, 5, 7}));
    EXPECT_EQ(filesOf(help),
              (std::vector<std::string>{"support.html", "contents.html", "help.html"}));
    EXPECT_EQ(help.topics()[*help.topicForContext(777)].title, "Getting Support");
    EXPECT_EQ(help.topicForContext(1001), std::nullopt);
    EXPECT_EQ(help.contentsTopic(), 1u);
    EXPECT_EQ(help.helpOnHelpTopic(), 2u);
}

TEST(HelpFileParse, EmptyOrCommentOnlyTextHasNoTopics) {
    // The last text is a lone byte order mark, which must count as an empty file and not as a
    // malformed line.
    for (const char* text : {"", "\n\n", "# only a comment\n", "\xEF\xBB\xBF"}) {
        const HelpFile help = HelpFile::parse(text);
        EXPECT_TRUE(help.topics().empty());
        EXPECT_TRUE(help.skippedLines().empty());
        EXPECT_EQ(help.contentsTopic(), std::nullopt);
        EXPECT_EQ(help.helpOnHelpTopic(), std::nullopt);
        EXPECT_TRUE(help.search("").empty());
    }
}

TEST(HelpFileNames, PlainNamesStayInsideTheFolder) {
    // Just the whole names "." and ".." are refused, so dots inside a name such as "a..b.html" are
    // fine. Separators of both kinds are refused on every platform. Control characters include
    // 0x7F, while bytes from 0x80 up pass, as the UTF-8 name shows; a test on a signed char would
    // wrongly take those for control characters.
    const std::pair<const char*, bool> cases[] = {
        {"topic.html", true},
        {"..topic.html", true},
        {"a..b.html", true},
        {".hidden", true},
        {"caf\xC3\xA9.html", true},
        {"", false},
        {".", false},
        {"..", false},
        {"../topic.html", false},
        {"/etc/passwd", false},
        {"sub/topic.html", false},
        {"sub\\topic.html", false},
        {"topic\n.html", false},
        {"topic\x7F", false},
    };
    for (const auto& [name, plain] : cases)
        EXPECT_EQ(isPlainHelpFileName(name), plain) << '"' << name << '"';
}

// googletest builds a new fixture for each test, so the list is parsed afresh every time. Pasting
// is a keyword of topics 0 and 1 in different spellings, which the tests for merged entries rely
// on.
class HelpFileSearch : public ::testing::Test {
protected:
    const HelpFile help = HelpFile::parse(
        "1005\tpasting.html\tPasting Items\tPasting; paste all formats; Ctrl+P\n"
        "1006\tnicknames.html\tNicknames\tnicknames; pasting; Profiles\n"
        "1007\tplugins.html\tPlug-In Viewers\t\xC3\xA9tat; plug-in viewers\n");

    // Drops the topic indexes and keeps the order of the search result, so the cases below check
    // the sorting as well as the matches.
    std::vector<std::string> keywords(const std::string& key) const {
        std::vector<std::string> words;
        for (const HelpKeyword& k : help.search(key))
            words.push_back(k.keyword);
        return words;
    }
};

TEST_F(HelpFileSearch, MatchesAPrefixOfAnyKeywordWithoutRegardToCase) {
    // The empty key matches everything: seven entries from eight keywords, as the two spellings of
    // pasting merge. Sorting ignores ASCII case, which puts "paste all formats" before "Pasting".
    // The accented word comes last because its first byte, 0xC3, is compared as a value above the
    // ASCII letters. Spaces around a key are trimmed, so "  past " finds the same as "PA".
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"",
         {"Ctrl+P", "nicknames", "paste all formats", "Pasting", "plug-in viewers", "Profiles",
          "\xC3\xA9tat"}},
        {"p", {"paste all formats", "Pasting", "plug-in viewers", "Profiles"}},
        {"PA", {"paste all formats", "Pasting"}},
        {"  past ", {"paste all formats", "Pasting"}},
        {"pasting", {"Pasting"}},
        {"pastingx", {}},
        {"all", {}},  // only the start of a keyword counts
        {"ctrl+", {"Ctrl+P"}},
        {"\xC3\xA9", {"\xC3\xA9tat"}},
        {"\xC3\x89", {}},  // letters beyond ASCII are compared as they are
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(keywords(key), expected) << '"' << key << '"';
}

TEST_F(HelpFileSearch, OneEntryPerKeywordListsEveryTopicThatCarriesIt) {
    const std::vector<HelpKeyword> found = help.search("pasting");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].keyword, "Pasting");  // spelled as where it first occurs
    EXPECT_EQ(found[0].topics, (std::vector<std::size_t>{0, 1}));
}

// A link is a Topic when its file part exactly matches a listed file, case included, and an Anchor
// when it is just a fragment. Text before a colon makes it External, but an empty scheme, as in
// ":browser.html", is Invalid. "./browser.html" is Invalid too, because paths are not normalised
// before the lookup.
TEST(HelpFileLinks, FollowsOnlyListedTopicsInsideTheFolder) {
    const HelpFile help = HelpFile::parse(
        "contents\tcontents.html\tContents\n"
        "1001\tbrowser.html\tBrowser\n");
    using Kind = HelpLink::Kind;
    struct Case {
        const char* href;
        Kind kind;
        // Compared for Topic links alone; the 0 in the other rows has no meaning.
        std::size_t topic;
        const char* fragment;
    };
    const Case cases[] = {
        {"browser.html", Kind::Topic, 1, ""},
        {" browser.html ", Kind::Topic, 1, ""},
        {"browser.html#toolbar", Kind::Topic, 1, "toolbar"},
        {"contents.html", Kind::Topic, 0, ""},
        {"#pages", Kind::Anchor, 0, "pages"},
        {"http://example.com/browser.html", Kind::External, 0, ""},
        {"mailto:someone@example.com", Kind::External, 0, ""},
        {"file:///etc/passwd", Kind::External, 0, ""},
        {"../browser.html", Kind::Invalid, 0, ""},
        {"./browser.html", Kind::Invalid, 0, ""},
        {"sub/browser.html", Kind::Invalid, 0, ""},
        {"/work/browser.html", Kind::Invalid, 0, ""},
        {"Browser.html", Kind::Invalid, 0, ""},
        {"missing.html", Kind::Invalid, 0, ""},
        {"", Kind::Invalid, 0, ""},
        {":browser.html", Kind::Invalid, 0, ""},
    };
    for (const Case& c : cases) {
        const HelpLink link = help.resolveLink(c.href);
        EXPECT_EQ(link.kind, c.kind) << c.href;
        if (c.kind == Kind::Topic) {
            EXPECT_EQ(link.topic, c.topic) << c.href;
        }
        // An Anchor has a fragment but no topic of its own: it points into whichever page holds
        // the link, which resolveLink is not told.
        if (c.kind == Kind::Topic || c.kind == Kind::Anchor) {
            EXPECT_EQ(link.fragment, c.fragment) << c.href;
        }
    }
}

void writeText(const std::string& path, const std::string& text) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a test reads it. Binary mode keeps line ends and the byte count exactly as
    // given, which the size limit test depends on.
    std::ofstream(path, std::ios::binary) << text;
}

TEST(HelpFileLoad, ReadsTheListAndTheTopicsOfAFolder) {
    testing::TempDir dir;
    // The second topic names a file that is not created. Loading still succeeds, since topic files
    // are not needed until readTopic asks for one.
    writeText(dir.file("topics.txt"),
              "777\tsupport.html\tGetting Support\n"
              "1001\tmissing.html\tNot Written\n");
    writeText(dir.file("support.html"), "<h1>Getting Support</h1>");
    PosixFileSystem files;

    const HelpFile help = HelpFile::load(files, dir.path());
    EXPECT_EQ(help.folder(), dir.path());
    EXPECT_EQ(help.topicPath(0), dir.file("support.html"));
    EXPECT_EQ(help.readTopic(files, 0), "<h1>Getting Support</h1>");
    // The missing page shows up here as a FileError, and just for that topic.
    EXPECT_THROW(help.readTopic(files, 1), FileError);
}

TEST(HelpFileLoad, AMissingOrOversizedFileIsAFileError) {
    testing::TempDir dir;
    PosixFileSystem files;
    try {
        HelpFile::load(files, dir.path());
        FAIL() << "a folder without topics.txt loaded";
    } catch (const FileError& e) {
        // The message holds the full path of the list file, so changing its wording or the way the
        // path is joined breaks this test.
        EXPECT_EQ(e.message(), "Cannot open file " + dir.file("topics.txt"));
    }

    std::string big = "777\tsupport.html\tGetting Support\n";
    // One byte above the limit. The first line is still a valid entry, so the size is what makes
    // the load fail and not the content.
    big.resize(static_cast<std::size_t>(HelpFile::kMaxFileBytes) + 1, '#');
    writeText(dir.file("topics.txt"), big);
    EXPECT_THROW(HelpFile::load(files, dir.path()), FileError);

    // A small list goes back in place so that load succeeds; the same oversized text now serves as
    // a topic, which shows that the limit holds for both kinds of file.
    writeText(dir.file("topics.txt"), "777\tsupport.html\tGetting Support\n");
    writeText(dir.file("support.html"), big);
    const HelpFile help = HelpFile::load(files, dir.path());
    EXPECT_THROW(help.readTopic(files, 0), FileError);
}

// The help folder that ships beside the program, read from the source tree.
class ShippedHelp : public ::testing::Test {
protected:
    // Three parent steps lead from this source file through unit and tests to the root of the
    // tree, so moving the file to another depth breaks the path. If the compiler is given a
    // relative path, the result depends on the directory the test runs in.
    static std::string folder() {
        return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "help" /
                "corvanta.hlp")
            .string();
    }
    // Has to be declared before help: members are initialised in the order of their declaration,
    // and loading help already uses this object.
    PosixFileSystem files;
    HelpFile help = HelpFile::load(files, folder());

    std::string html(std::size_t topic) { return help.readTopic(files, topic); }
    // Collects the first capture group of every match, so the expression must contain one. The
    // iterators refer to text and re without copying them, but the returned strings are copies. A
    // caller may therefore pass a temporary page, as in matches(html(i), href).
    static std::vector<std::string> matches(const std::string& text, const std::regex& re) {
        std::vector<std::string> found;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), re);
             it != std::sregex_iterator(); ++it)
            found.push_back((*it)[1]);
        return found;
    }
};

TEST_F(ShippedHelp, ListParsesAndAnswersEveryRequestOfTheProgram) {
    // ADD_FAILURE does not end the test, so one run reports all skipped lines with their reasons.
    for (const SkippedHelpLine& s : help.skippedLines())
        ADD_FAILURE() << "line " << s.line << ": " << s.reason;
    // These two checks are fatal because an empty optional must not be dereferenced.
    ASSERT_TRUE(help.contentsTopic());
    ASSERT_TRUE(help.helpOnHelpTopic());
    EXPECT_EQ(help.topics()[*help.helpOnHelpTopic()].title, "How to Use Help");
    // Ties each context number to the title it must open. Renumbering or renaming a topic in
    // topics.txt needs the same change here.
    const std::pair<int, const char*> contexts[] = {
        {777, "Getting Support"},
        {1001, "The Clip Browser"},
        {1002, "Capturing and Application Profiles"},
        {1003, "The Text Editor and Templates"},
        {1004, "Preferences and Active List Sizes"},
        {1005, "Pasting Items"},
        {1006, "Nicknames and Shortcuts"},
        {1007, "Plug-In Viewers"},
    };
    for (const auto& [context, title] : contexts) {
        const auto topic = help.topicForContext(context);
        ASSERT_TRUE(topic) << context;
        EXPECT_EQ(help.topics()[*topic].title, title) << context;
    }
    EXPECT_FALSE(help.search("").empty());
}

TEST_F(ShippedHelp, EveryTopicReadsAndCarriesItsTitleAndAKeyword) {
    // Both patterns want the bare tag and plain text up to the next tag, so a heading with
    // attributes or nested markup would not be found.
    const std::regex title("<title>([^<]*)</title>");
    const std::regex heading("<h1>([^<]*)</h1>");
    for (std::size_t i = 0; i < help.topics().size(); ++i) {
        const HelpTopic& t = help.topics()[i];
        const std::string text = html(i);
        // Comparing with a list of one element demands exactly one title that equals the one in
        // topics.txt; a second title fails as well as a missing one. The heading is held to the
        // same rule.
        EXPECT_EQ(matches(text, title), std::vector<std::string>{t.title}) << t.file;
        EXPECT_EQ(matches(text, heading), std::vector<std::string>{t.title}) << t.file;
        EXPECT_FALSE(t.keywords.empty()) << t.file << " cannot be found by a search";
    }
}

TEST_F(ShippedHelp, EveryLinkLeadsToATopicAndAnAnchorThatExist) {
    const std::regex href("href=\"([^\"]*)\"");
    // Targets are taken from name attributes, so an element that has just an id does not count as
    // an anchor.
    const std::regex anchor("name=\"([^\"]*)\"");
    std::vector<std::set<std::string>> anchors;
    // The anchors of all pages are gathered before any link is checked, because a link may lead to
    // a topic later in the list. The position in anchors is the topic index.
    for (std::size_t i = 0; i < help.topics().size(); ++i) {
        const std::vector<std::string> names = matches(html(i), anchor);
        anchors.emplace_back(names.begin(), names.end());
    }
    for (std::size_t i = 0; i < help.topics().size(); ++i) {
        for (const std::string& target : matches(html(i), href)) {
            const HelpLink link = help.resolveLink(target);
            const std::string where = help.topics()[i].file + " -> " + target;
            // External links fail here as well as invalid ones, so the shipped pages can link just
            // to each other.
            ASSERT_TRUE(link.kind == HelpLink::Kind::Topic || link.kind == HelpLink::Kind::Anchor)
                << where;
            // A link that is just a fragment is looked up on the page that holds it, so topic i
            // stands in for link.topic.
            const std::size_t to = link.kind == HelpLink::Kind::Topic ? link.topic : i;
            if (!link.fragment.empty()) {
                EXPECT_TRUE(anchors[to].count(link.fragment)) << where;
            }
        }
    }
}

TEST_F(ShippedHelp, EveryFileOfTheFolderIsAListedTopicReachableFromTheContents) {
    for (const auto& entry : std::filesystem::directory_iterator(folder())) {
        const std::string name = entry.path().filename().string();
        // Every entry of the folder must be the list itself or a listed topic, so a stray image,
        // backup or sub-folder fails the test.
        EXPECT_TRUE(name == HelpFile::kIndexName || help.topicForFile(name))
            << name << " is not listed in topics.txt";
    }

    const std::regex href("href=\"([^\"]*)\"");
    // The walk starts at the contents page. reached holds the topics found so far, open those
    // whose links are still to be read.
    std::set<std::size_t> reached{*help.contentsTopic()};
    std::vector<std::size_t> open{*help.contentsTopic()};
    while (!open.empty()) {
        const std::size_t from = open.back();
        open.pop_back();
        for (const std::string& target : matches(html(from), href)) {
            const HelpLink link = help.resolveLink(target);
            // insert reports whether the topic is new, so each one is queued at most once. Without
            // that, two pages that link to each other would keep the loop running forever.
            if (link.kind == HelpLink::Kind::Topic && reached.insert(link.topic).second)
                open.push_back(link.topic);
        }
    }
    // Whatever was not reached is listed but cannot be opened by following links from the
    // contents; each such file gets its own failure.
    for (std::size_t i = 0; i < help.topics().size(); ++i)
        EXPECT_TRUE(reached.count(i)) << help.topics()[i].file << " is not linked";
}

}  // namespace
}  // namespace corvanta
