/*
 * Reads the topic list of the help, finds topics by context number, file name or keyword, and
 * decides where a link in a topic leads. parse builds the topics from text and records a reason
 * for each entry it rejects instead of failing. load does the same from a folder and remembers
 * that folder, which topicPath and readTopic need. Topics are referred to by their index in
 * topics_, so the order in which parse appends them must stay fixed.
 */
#include "help/help_file.h"

#include <limits>
#include <map>

#include "store/ascii.h"

namespace corvanta {
namespace {

// Returns at least one part and keeps empty ones: "a;;b" gives "a", "" and "b", and an empty
// string gives one empty part. The parts are views into s.
std::vector<std::string_view> split(std::string_view s, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = s.find(separator);
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        s.remove_prefix(at + 1);
    }
}

// "1" .. "2147483647" without sign or blanks.
std::optional<std::int32_t> parseContext(std::string_view s) {
    // Ten digits at most keep the sum far inside 64 bits, so the range can be checked after the
    // loop. "2147483648" passes here and fails there; "007" gives 7.
    if (s.empty() || s.size() > 10)
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// A scheme is a letter followed by letters, digits, "+", "-" or "." and a colon.
bool hasScheme(std::string_view s) {
    const std::size_t colon = s.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!isLetter(s[0]))
        return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = s[i];
        if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

// Checks the size twice: before reading, so that a huge file is not loaded, and after it, in case
// the size was not known or the file has grown.
std::string readBounded(FileSystem& files, const std::string& path) {
    const std::optional<std::int64_t> size = files.fileSize(path);
    if (size && *size > HelpFile::kMaxFileBytes)
        throw FileError("Cannot open file " + path, "The file is too large for a help file");
    const Bytes bytes = files.readFile(path);
    if (static_cast<std::int64_t>(bytes.size()) > HelpFile::kMaxFileBytes)
        throw FileError("Cannot open file " + path, "The file is too large for a help file");
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

bool isPlainHelpFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name) {
        // Without the cast, bytes from 0x80 up could be negative where char is signed and would be
        // taken for control characters; names in UTF-8 would be refused.
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F)
            return false;
    }
    return true;
}

HelpFile HelpFile::parse(std::string_view text) {
    HelpFile help;
    // Drops a UTF-8 byte order mark, which would otherwise become part of the first field.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);

    std::size_t lineNumber = 0;
    for (std::string_view raw : split(text, '\n')) {
        ++lineNumber;
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        const std::string_view content = trimBlanks(raw);
        if (content.empty() || content.front() == '#')
            continue;
        auto skip = [&](std::string reason) {
            help.skipped_.push_back({lineNumber, std::move(reason)});
        };

        // Splits the raw line, not the trimmed one, so a tab at the end still opens a fourth
        // field; that field is empty and gives no keywords.
        const std::vector<std::string_view> fields = split(raw, '\t');
        if (fields.size() < 3) {
            skip("fewer than three tab-separated fields");
            continue;
        }
        if (fields.size() > 4) {
            skip("more than four tab-separated fields");
            continue;
        }

        const std::string_view contextField = trimBlanks(fields[0]);
        HelpTopic topic;
        bool isContents = false;
        bool isHelpOnHelp = false;
        if (equalsIgnoringAsciiCase(contextField, "contents")) {
            isContents = true;
        } else if (equalsIgnoringAsciiCase(contextField, "helponhelp")) {
            isHelpOnHelp = true;
        } else if (contextField != "-") {
            const std::optional<std::int32_t> context = parseContext(contextField);
            if (!context) {
                skip("bad context number \"" + std::string(contextField) + "\"");
                continue;
            }
            topic.context = *context;
        }

        topic.file = std::string(trimBlanks(fields[1]));
        if (!isPlainHelpFileName(topic.file)) {
            skip("file name \"" + topic.file + "\" is not a plain name inside the folder");
            continue;
        }
        topic.title = std::string(trimBlanks(fields[2]));
        if (topic.title.empty()) {
            skip("empty title");
            continue;
        }
        if (fields.size() == 4) {
            for (std::string_view word : split(fields[3], ';')) {
                word = trimBlanks(word);
                if (word.empty())
                    continue;
                // Keywords that differ just in ASCII case are kept once, in the spelling that came
                // first.
                bool seen = false;
                for (const std::string& kept : topic.keywords)
                    seen = seen || equalsIgnoringAsciiCase(kept, word);
                if (!seen)
                    topic.keywords.emplace_back(word);
            }
        }

        // The first entry wins: a later one with the same context, special role or file is
        // skipped. These checks come before any change to help apart from skipped_, so a rejected
        // line leaves no trace in the topics.
        if (topic.context != 0 && help.topicForContext(topic.context)) {
            skip("context number " + std::to_string(topic.context) + " is already listed");
            continue;
        }
        if ((isContents && help.contents_) || (isHelpOnHelp && help.helpOnHelp_)) {
            skip("the " + std::string(isContents ? "contents" : "help on help") +
                 " topic is already listed");
            continue;
        }
        if (help.topicForFile(topic.file)) {
            skip("file \"" + topic.file + "\" is already listed");
            continue;
        }

        // The size before push_back is the index that the new topic is about to get, so these
        // lines must stay ahead of it.
        if (isContents)
            help.contents_ = help.topics_.size();
        if (isHelpOnHelp)
            help.helpOnHelp_ = help.topics_.size();
        help.topics_.push_back(std::move(topic));
    }
    return help;
}

HelpFile HelpFile::load(FileSystem& files, const std::string& folder) {
    HelpFile help = parse(readBounded(files, folder + "/" + kIndexName));
    help.folder_ = folder;
    return help;
}

std::optional<std::size_t> HelpFile::topicForContext(std::int32_t context) const {
    // 0 means no context number, so it must not match the topics that have none.
    if (context == 0)
        return std::nullopt;
    for (std::size_t i = 0; i < topics_.size(); ++i) {
        if (topics_[i].context == context)
            return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> HelpFile::topicForFile(std::string_view file) const {
    for (std::size_t i = 0; i < topics_.size(); ++i) {
        if (topics_[i].file == file)
            return i;
    }
    return std::nullopt;
}

// Returns the keywords that begin with partialKey, each with the indexes of its topics in rising
// order. If topic 0 has "Paste" and topic 2 has "paste", the key "pa" gives one entry, "Paste"
// with topics 0 and 2. An empty key matches every keyword.
std::vector<HelpKeyword> HelpFile::search(std::string_view partialKey) const {
    const std::string key = lowerAscii(trimBlanks(partialKey));
    // Folded keyword -> entry; the map keeps them in case-insensitive order.
    std::map<std::string, HelpKeyword> found;
    for (std::size_t i = 0; i < topics_.size(); ++i) {
        for (const std::string& word : topics_[i].keywords) {
            std::string folded = lowerAscii(word);
            if (folded.compare(0, key.size(), key) != 0)
                continue;
            auto [at, inserted] = found.try_emplace(std::move(folded));
            // A new entry takes its spelling from the first topic that uses the word; later topics
            // add just their index.
            if (inserted)
                at->second.keyword = word;
            at->second.topics.push_back(i);
        }
    }
    std::vector<HelpKeyword> list;
    list.reserve(found.size());
    for (auto& entry : found)
        list.push_back(std::move(entry.second));
    return list;
}

HelpLink HelpFile::resolveLink(std::string_view href) const {
    HelpLink link;
    href = trimBlanks(href);
    const std::size_t hash = href.find('#');
    std::string_view path = href.substr(0, hash);
    if (hash != std::string_view::npos)
        link.fragment = std::string(href.substr(hash + 1));

    // Nothing before the "#" means a place in the current topic: "#top" is an Anchor with fragment
    // "top". With no "#" either, the link is empty and Invalid.
    if (path.empty()) {
        link.kind =
            hash == std::string_view::npos ? HelpLink::Kind::Invalid : HelpLink::Kind::Anchor;
        return link;
    }
    // Must come before the file name test, since a scheme followed by a name without slashes would
    // pass there as a plain file name.
    if (hasScheme(path)) {
        link.kind = HelpLink::Kind::External;
        return link;
    }
    if (!isPlainHelpFileName(path))
        return link;
    // The name must match a listed file exactly, case included. A plain name that is not listed
    // returns link with the kind it was created with.
    if (const std::optional<std::size_t> topic = topicForFile(path)) {
        link.kind = HelpLink::Kind::Topic;
        link.topic = *topic;
    }
    return link;
}

std::string HelpFile::topicPath(std::size_t topic) const {
    // at() throws std::out_of_range for an index beyond the topics. Of the two ways to build a
    // HelpFile, load sets folder_ and parse does not.
    return folder_ + "/" + topics_.at(topic).file;
}

std::string HelpFile::readTopic(FileSystem& files, std::size_t topic) const {
    return readBounded(files, topicPath(topic));
}

}  // namespace corvanta
