/*
 * Turns the help source of a form into a list of control names with records, and turns such a list
 * into the bytes of a form help file and back. Parsing first gathers blocks of raw lines and then
 * makes each block into one record. The file stores the names itself and leaves the records to
 * WriteHelpData and ReadHelpData. Names and records are matched by position alone, so both parts
 * must keep the order of the list. Faults are reported by throwing HelpDataError.
 */
#include "help/form_help_file.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <set>

namespace corvanta {

namespace {

constexpr char kMagic[4] = {'C', 'V', 'H', 'F'};

[[noreturn]] void sourceFault(std::size_t line, const std::string& what) {
    throw HelpDataError("line " + std::to_string(line) + ": " + what);
}

bool isBlank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// One header with the raw lines below it. The lines are views into the source, so a block must not
// outlive the source text.
struct Block {
    std::string name;
    std::int32_t context = 0;
    std::vector<std::string_view> text;
};

// Expects a line that starts with "[". For "[bCancel] 1002" the bracket closes at index 8, the
// name is the 7 characters from index 1, and the trimmed rest gives context 1002. The first "]"
// ends the name, so a name cannot hold one.
Block parseHeader(std::string_view line, std::size_t number) {
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos)
        sourceFault(number, "a header needs a closing \"]\"");
    Block block;
    block.name = std::string(line.substr(1, close - 1));
    if (block.name.empty())
        sourceFault(number, "a header needs a control name");
    if (block.name.find_first_of(" \t[") != std::string::npos)
        sourceFault(number, "the control name \"" + block.name + "\" holds a space or \"[\"");
    const std::string_view rest = trimmed(line.substr(close + 1));
    if (!rest.empty()) {
        std::int32_t context = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), context);
        // The number must fill the whole rest: "12x" stops at the x and is refused, as are an
        // overflowing value and "-5". A written 0 is refused too; a header without a number is how
        // a block gets context 0.
        if (error != std::errc() || end != rest.data() + rest.size() || context <= 0)
            sourceFault(number, "\"" + std::string(rest) +
                                    "\" is no help context number (1 to 2147483647)");
        block.context = context;
    }
    return block;
}

TVLMHelpText::Line blockLine(const Block& block) {
    auto record = std::make_unique<TVLMHelpData>();
    record->Reserved = 0;
    record->Flag = 1;
    record->HelpContext = block.context;
    auto first = std::find_if_not(block.text.begin(), block.text.end(), isBlank);
    // base() turns the reverse iterator into the position just after the last line with text. If
    // all lines are blank, first is the end and last the beginning, so the test below must be "<"
    // and not "!=". The record then keeps its text absent, which differs from an empty text.
    auto last = std::find_if_not(block.text.rbegin(), block.text.rend(), isBlank).base();
    if (first < last) {
        // The popup wraps its text itself: the lines of a paragraph are joined by a blank,
        // and the blank lines between paragraphs become one line break.
        std::string text;
        bool paragraphEnded = false;
        for (auto it = first; it != last; ++it) {
            if (isBlank(*it)) {
                paragraphEnded = true;
                continue;
            }
            // The separator is added before a line, once it is known that another line follows, so
            // the text never ends in one. The lines "One", "two", "", "", "Three" give "One
            // two\r\nThree": any number of blank lines makes a single break.
            if (!text.empty())
                text += paragraphEnded ? "\r\n" : " ";
            text += trimmed(*it);
            paragraphEnded = false;
        }
        record->Text = std::move(text);
    }
    return TVLMHelpText::Line{block.name, std::move(record)};
}

// Reads the little-endian fields of a form help file in order. pos_ never passes size_, which
// keeps the subtraction in take and left from wrapping around.
class FileReader {
public:
    FileReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    const std::uint8_t* take(std::size_t n, const char* field) {
        // Compares n with what is left instead of adding it to pos_, so a huge length from the
        // file cannot overflow the sum. The returned pointer refers to the caller's data and lasts
        // as long as that does.
        if (size_ - pos_ < n)
            throw HelpDataError("form help file ends inside the " + std::string(field) +
                                " at byte " + std::to_string(pos_));
        const std::uint8_t* at = data_ + pos_;
        pos_ += n;
        return at;
    }
    std::uint16_t u16(const char* field) {
        const std::uint8_t* at = take(2, field);
        return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
    }
    std::uint32_t u32(const char* field) {
        const std::uint8_t* at = take(4, field);
        // Each byte is widened to unsigned before the shift; a top byte of 0x80 or more would not
        // fit a signed int after a shift by 24.
        return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
               (static_cast<std::uint32_t>(at[2]) << 16) |
               (static_cast<std::uint32_t>(at[3]) << 24);
    }
    std::size_t left() const { return size_ - pos_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Keeps just the low 16 bits of value, so the caller must have checked the range.
void putU16(std::vector<std::uint8_t>& out, std::size_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

}  // namespace

TVLMHelpText ParseFormHelpSource(std::string_view source) {
    TVLMHelpText list;
    std::set<std::string, std::less<>> names;
    std::vector<Block> blocks;
    std::size_t number = 0;
    while (!source.empty()) {
        const std::size_t end = source.find('\n');
        std::string_view line = source.substr(0, end);
        source = end == std::string_view::npos ? std::string_view() : source.substr(end + 1);
        // Comment and blank lines count too, so that the number in an error matches the line in
        // the source.
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Markers count only in the first column. A comment inside a paragraph vanishes without
        // ending it, and an indented "[" or "#" is ordinary text, whose indent blockLine trims
        // off.
        if (line.starts_with('#'))
            continue;
        if (line.find('\0') != std::string_view::npos)
            sourceFault(number, "a zero byte in the line");
        if (line.starts_with('[')) {
            Block block = parseHeader(line, number);
            // Names are compared with case, so "Size" and "size" are two controls.
            if (!names.insert(block.name).second)
                sourceFault(number, "the control " + block.name + " has a block already");
            blocks.push_back(std::move(block));
            continue;
        }
        if (blocks.empty()) {
            if (!isBlank(line))
                sourceFault(number, "text before the first \"[name]\" header");
            continue;
        }
        blocks.back().text.push_back(line);
    }
    // ReadHelpData takes its line count as a signed 16-bit value, hence the limit of 32767 and not
    // 65535.
    if (blocks.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
        throw HelpDataError("a form holds at most 32767 help blocks");
    for (const Block& block : blocks) {
        TVLMHelpText::Line line = blockLine(block);
        if (line.record->Text && line.record->Text->size() + 1 > 0xFFFF)
            throw HelpDataError("the help text of " + block.name + " is longer than 65534 bytes");
        list.lines.push_back(std::move(line));
    }
    return list;
}

std::vector<std::uint8_t> WriteFormHelpFile(const TVLMHelpText& list) {
    // Made first because WriteHelpData refuses more than 32767 lines; the count written below
    // therefore fits its two bytes.
    const std::vector<std::uint8_t> payload = WriteHelpData(list);
    std::vector<std::uint8_t> out(std::begin(kMagic), std::end(kMagic));
    putU16(out, list.lines.size());
    for (const TVLMHelpText::Line& line : list.lines) {
        if (line.name.size() > 0xFFFF)
            throw HelpDataError("a control name is longer than 65535 bytes");
        putU16(out, line.name.size());
        out.insert(out.end(), line.name.begin(), line.name.end());
    }
    // The length fits four bytes: a record takes at most 65545 bytes, and 32767 of them stay below
    // 2^31 + 2^18. A list with the one name "ab" and no record has a 3-byte payload and makes a
    // file of 4 + 2 + 4 + 4 + 3 = 17 bytes.
    const std::size_t size = payload.size();
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>((size >> shift) & 0xFF));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

TVLMHelpText ReadFormHelpFile(const std::uint8_t* data, std::size_t size) {
    FileReader in(data, size);
    if (!std::equal(std::begin(kMagic), std::end(kMagic), in.take(4, "file signature")))
        throw HelpDataError("not a form help file (its signature is not \"CVHF\")");
    const std::uint16_t count = in.u16("name count");
    if (count > static_cast<std::uint16_t>(std::numeric_limits<std::int16_t>::max()))
        throw HelpDataError("form help file names " + std::to_string(count) +
                            " controls, at most 32767 are allowed");
    // Each name takes at least its two length bytes: a count the file cannot hold is damage,
    // found before anything is allocated for it.
    if (count > in.left() / 2)
        throw HelpDataError("form help file names " + std::to_string(count) +
                            " controls but is too short to hold them");
    TVLMHelpText list;
    list.lines.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint16_t length = in.u16("length of a name");
        const auto* name = reinterpret_cast<const char*>(in.take(length, "name"));
        list.lines.push_back(TVLMHelpText::Line{std::string(name, length), nullptr});
    }
    const std::uint32_t payloadSize = in.u32("payload length");
    // Demanding equality, not just enough bytes, is what rejects data after the payload.
    if (payloadSize != in.left())
        throw HelpDataError("form help file's payload length " + std::to_string(payloadSize) +
                            " does not match the " + std::to_string(in.left()) +
                            " bytes that follow it");
    ReadHelpData(list, in.take(payloadSize, "payload"), payloadSize);
    return list;
}

// The linear search keeps the order of first use: contexts 5, 0, 7, 5 give 5, 7.
std::vector<std::int32_t> HelpContextsUsed(const TVLMHelpText& list) {
    std::vector<std::int32_t> contexts;
    for (const TVLMHelpText::Line& line : list.lines)
        if (line.record && line.record->HelpContext != 0 &&
            std::find(contexts.begin(), contexts.end(), line.record->HelpContext) == contexts.end())
            contexts.push_back(line.record->HelpContext);
    return contexts;
}

}  // namespace corvanta
