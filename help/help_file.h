// The help file "corvanta.hlp": a folder of HTML topics and the list "topics.txt" that names
// them. Each line of the list describes one topic in four tab-separated fields:
//
//   context <TAB> file <TAB> title <TAB> keywords
//
// context is the topic's context number (decimal, 1 to 2147483647), the word "contents" for
// the contents topic, "helponhelp" for the topic on using help, or "-" for a topic reached
// only through links and the keyword search. file is a plain file name inside the folder.
// keywords are separated by ";" and may be left out. Blank lines and lines starting with
// "#" are comments. A line that does not parse (a missing field, a bad number, a file name
// that leaves the folder, a context, role or file already claimed by an earlier line) is
// skipped and recorded; the rest of the list still counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/file_system.h"

namespace corvanta {

struct HelpTopic {
    std::int32_t context = 0;  // 0 = the topic has no context number
    std::string file;          // plain file name inside the help folder
    std::string title;
    std::vector<std::string> keywords;  // as written, without duplicates
};

// One keyword of the search list with the topics that carry it, in list order.
struct HelpKeyword {
    std::string keyword;              // spelled as at its first occurrence
    std::vector<std::size_t> topics;  // indexes into HelpFile::topics()
};

struct SkippedHelpLine {
    std::size_t line = 0;  // counted from 1
    std::string reason;
};

// Where a link inside a topic leads.
struct HelpLink {
    enum class Kind {
        Topic,     // another (or the same) listed topic; fragment may name an anchor
        Anchor,    // an anchor of the topic shown ("#name")
        External,  // a link with a scheme (http:, mailto:, file:): never followed
        Invalid,   // a path that leaves the folder, or a file that is no listed topic
    };
    Kind kind = Kind::Invalid;
    std::size_t topic = 0;  // index into HelpFile::topics() for Kind::Topic
    std::string fragment;   // text after "#", without the "#"
};

// A file name is plain when it names a file directly inside the folder: not empty, no "/"
// or "\", not "." or "..", no control character.
bool isPlainHelpFileName(std::string_view name);

class HelpFile {
public:
    static constexpr const char* kIndexName = "topics.txt";
    // Larger list or topic files are refused rather than read into memory.
    static constexpr std::int64_t kMaxFileBytes = 1 << 20;

    HelpFile() = default;
    static HelpFile parse(std::string_view text);
    // Reads folder + "/topics.txt". Throws FileError when it cannot be read or is too large.
    static HelpFile load(FileSystem& files, const std::string& folder);

    const std::vector<HelpTopic>& topics() const { return topics_; }
    const std::vector<SkippedHelpLine>& skippedLines() const { return skipped_; }
    // The folder given to load() (empty after parse()).
    const std::string& folder() const { return folder_; }

    // Indexes into topics(), or nothing when the list has no such topic.
    std::optional<std::size_t> contentsTopic() const { return contents_; }
    std::optional<std::size_t> helpOnHelpTopic() const { return helpOnHelp_; }
    std::optional<std::size_t> topicForContext(std::int32_t context) const;
    std::optional<std::size_t> topicForFile(std::string_view file) const;

    // The keywords that begin with partialKey, compared without regard to ASCII letter case
    // and after trimming blanks around the key; an empty key gives every keyword. Keywords
    // that differ only in letter case are one entry. Sorted without regard to case.
    std::vector<HelpKeyword> search(std::string_view partialKey) const;

    // Where an href found in a topic leads.
    HelpLink resolveLink(std::string_view href) const;

    // folder() + "/" + the topic's file.
    std::string topicPath(std::size_t topic) const;
    // The topic's HTML. Throws FileError when it cannot be read or is too large.
    std::string readTopic(FileSystem& files, std::size_t topic) const;

private:
    std::vector<HelpTopic> topics_;
    std::vector<SkippedHelpLine> skipped_;
    std::optional<std::size_t> contents_;
    std::optional<std::size_t> helpOnHelp_;
    std::string folder_;
};

}  // namespace corvanta
