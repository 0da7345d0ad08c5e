/*
 * Copies help lists and converts their records to and from the HelpData payload. The payload is a
 * line count followed by one entry per line, and each entry starts with a byte that tells whether
 * a record is present. WriteHelpData and ReadHelpData must agree on the order and width of the
 * fields, as nothing in the payload names them. The control names are not in it: the reader needs
 * a list whose lines exist already and fills them by position.
 */
#include "help/help_data.h"

#include <cstring>
#include <limits>

namespace corvanta {

namespace {

// The copy gets Reserved 0 whatever the source record holds; the other fields are carried over.
std::unique_ptr<TVLMHelpData> copyRecord(const TVLMHelpData& from) {
    auto copy = std::make_unique<TVLMHelpData>();
    copy->Reserved = 0;
    copy->Text = from.Text;
    copy->Flag = from.Flag;
    copy->HelpContext = from.HelpContext;
    return copy;
}

void putU8(std::vector<std::uint8_t>& out, std::uint8_t value) {
    out.push_back(value);
}

void putU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void putI32(std::vector<std::uint8_t>& out, std::int32_t value) {
    // Shifting the unsigned bit pattern gives the same bytes for negative numbers: 1002 is written
    // as EA 03 00 00 and -1 as FF FF FF FF. PayloadReader::i32 reverses this.
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>((bits >> shift) & 0xFF));
}

// Reads little-endian fields from a payload, failing with the field's name when the payload
// ends before it.
class PayloadReader {
public:
    PayloadReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t u8(const char* field) {
        // Each reading method calls need before it touches data_, so pos_ stays within size_ and a
        // failed read does not move it.
        need(1, field);
        return data_[pos_++];
    }
    std::uint16_t u16(const char* field) {
        need(2, field);
        const auto value = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return value;
    }
    std::int32_t i32(const char* field) {
        need(4, field);
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= static_cast<std::uint32_t>(data_[pos_ + i]) << (8 * i);
        pos_ += 4;
        return static_cast<std::int32_t>(bits);
    }
    // The n bytes that follow, up to (not including) their first zero byte.
    std::string text(std::size_t n, const char* field) {
        need(n, field);
        const auto* begin = reinterpret_cast<const char*>(data_ + pos_);
        const void* zero = std::memchr(begin, 0, n);
        const std::size_t length =
            zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - begin) : n;
        // Moves on by the full n even when a zero byte cut the text short; otherwise the next
        // field would be read from the middle of this one.
        pos_ += n;
        return std::string(begin, length);
    }
    std::size_t position() const { return pos_; }

private:
    void need(std::size_t n, const char* field) const {
        // Written as a subtraction so that a large n cannot overflow; it relies on pos_ never
        // exceeding size_.
        if (size_ - pos_ < n)
            throw HelpDataError("help data ends inside the " + std::string(field) + " at byte " +
                                std::to_string(pos_) + " (needs " + std::to_string(n) + " bytes, " +
                                std::to_string(size_ - pos_) + " left)");
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

}  // namespace

// Starts from an empty list and leaves the deep copy to the assignment operator, so that the
// copying is written once.
TVLMHelpText::TVLMHelpText(const TVLMHelpText& other) {
    *this = other;
}

TVLMHelpText& TVLMHelpText::operator=(const TVLMHelpText& other) {
    if (this == &other)
        return *this;
    // The copy is completed in a local vector before lines changes, so an exception during copying
    // leaves this list intact.
    std::vector<Line> copied;
    copied.reserve(other.lines.size());
    for (const Line& line : other.lines)
        copied.push_back(Line{line.name, line.record ? copyRecord(*line.record) : nullptr});
    lines = std::move(copied);
    return *this;
}

std::vector<std::uint8_t> WriteHelpData(const TVLMHelpText& list) {
    if (list.lines.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
        throw HelpDataError("a help list holds at most 32767 lines, this one " +
                            std::to_string(list.lines.size()));
    std::vector<std::uint8_t> out;
    putU16(out, static_cast<std::uint16_t>(list.lines.size()));
    for (const TVLMHelpText::Line& line : list.lines) {
        // A line without a record still takes its one byte, because the reader finds the line of a
        // record by counting entries.
        if (!line.record) {
            putU8(out, 0);
            continue;
        }
        const TVLMHelpData& record = *line.record;
        putU8(out, 1);
        putU16(out, record.Reserved);
        if (record.Text) {
            // The length field counts the terminating zero byte; the text ends at its first
            // zero byte when read, so one inside it would be lost.
            const std::string& text = *record.Text;
            if (text.find('\0') != std::string::npos)
                throw HelpDataError("the help text of " + line.name + " holds a zero byte");
            if (text.size() + 1 > std::numeric_limits<std::uint16_t>::max())
                throw HelpDataError("the help text of " + line.name +
                                    " is longer than 65534 bytes");
            putU16(out, static_cast<std::uint16_t>(text.size() + 1));
            out.insert(out.end(), text.begin(), text.end());
            putU8(out, 0);
        } else {
            // Length 0 stands for an absent text. An empty text is written as length 1 and a zero
            // byte, so the two stay distinct when read back.
            putU16(out, 0);
        }
        putU8(out, record.Flag);
        putI32(out, record.HelpContext);
    }
    return out;
}

void ReadHelpData(TVLMHelpText& list, const std::uint8_t* payload, std::size_t size) {
    PayloadReader in(payload, size);
    const auto count = static_cast<std::int16_t>(in.u16("line count"));
    // The count is signed, and zero or less attaches nothing and leaves the records of the list
    // alone.
    if (count <= 0)
        return;
    // Fewer records than lines are accepted; the lines beyond the count keep what they had.
    if (static_cast<std::size_t>(count) > list.lines.size())
        throw HelpDataError("help data has records for " + std::to_string(count) +
                            " lines, the list only " + std::to_string(list.lines.size()));
    // Records are attached only once the whole payload has read without fault, so a damaged
    // payload leaves the list as it was.
    std::vector<std::unique_ptr<TVLMHelpData>> records(static_cast<std::size_t>(count));
    for (auto& slot : records) {
        // Any nonzero byte means present. The slot of an absent record stays null, and the loop at
        // the end then clears that line's record.
        if (in.u8("present byte") == 0)
            continue;
        auto record = std::make_unique<TVLMHelpData>();
        record->Reserved = in.u16("reserved field");
        const std::uint16_t length = in.u16("text length");
        if (length > 0)
            record->Text = in.text(length, "text");
        record->Flag = in.u8("flag");
        record->HelpContext = in.i32("help context");
        slot = std::move(record);
    }
    for (std::size_t i = 0; i < records.size(); ++i)
        list.lines[i].record = std::move(records[i]);
}

}  // namespace corvanta
