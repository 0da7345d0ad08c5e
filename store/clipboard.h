// The clipboard as the store sees it: the current formats in the owner's order, the data of
// one format as bytes, nested open/close where the first set after the outermost open
// empties the clipboard once, set data, register a name, name of a number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/byte_stream.h"
#include "store/spill_file.h"

namespace corvanta {

// Standard format numbers the store treats specially.
enum StandardFormat : std::uint32_t {
    kFormatText = 1,
    kFormatBitmap = 2,
    kFormatMetafile = 3,
    kFormatDib = 8,
    kFormatPalette = 9,
    kFirstRegisteredFormat = 0xC000,
};

// The outcome of a bounded read: the data, or that it passed the bound, or no data at all.
enum class ReadStatus : std::uint8_t { Data, TooLarge, NoData };
struct ReadResult {
    ReadStatus status = ReadStatus::NoData;
    Bytes data;
    // A file holding the first spill->size() bytes of data, when the clipboard wrote them to
    // its spill place as they arrived (long texts only); nothing otherwise.
    std::shared_ptr<SpillFile> spill;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;

    // Nestable: the first open opens the system clipboard, the last close closes it.
    void open();
    void close();
    bool isOpen() const { return openCount_ > 0; }

    // The format numbers now on the clipboard, in the owner's order.
    virtual std::vector<std::uint32_t> formats() = 0;
    // Data of one format, or nothing when the clipboard does not offer it or it cannot be read.
    virtual std::optional<Bytes> data(std::uint32_t format) = 0;
    // Data of one format for a reader that keeps it (the item being made of it): a clipboard
    // that holds the bytes already (a snapshot) hands them over without a copy, and reads of
    // the format after that give nothing; others read as data() does.
    virtual std::optional<Bytes> takeData(std::uint32_t format) { return data(format); }
    // Length of one format's data, or nothing as data() gives nothing. A clipboard that holds
    // the bytes already (a snapshot) tells it without a copy; others read as data() does.
    virtual std::optional<std::size_t> dataSize(std::uint32_t format);
    // The spill file of a format's data (see ReadResult) for the item that keeps the data:
    // handed over once; nothing from clipboards that do not hold one.
    virtual std::shared_ptr<SpillFile> takeSpill(std::uint32_t /*format*/) { return nullptr; }
    // Where readUpTo writes a long text as it arrives, for clipboards that receive data in
    // parts (none: nowhere, the default).
    void setSpillPlace(SpillPlace place) { spillPlace_ = std::move(place); }
    // Data of one format when it is at most maxBytes long; TooLarge otherwise. Clipboards
    // that receive data in parts stop the transfer as soon as it passes maxBytes; this one
    // reads the whole data and then compares.
    virtual ReadResult readUpTo(std::uint32_t format, std::size_t maxBytes);
    // Name the system keeps for a registered (or private) format number; nothing for
    // numbers without a name.
    virtual std::optional<std::string> registeredName(std::uint32_t format) = 0;
    // Number of a registered name in this run (the same name gives the same number).
    virtual std::uint32_t registerFormat(const std::string& name) = 0;
    // Whether the owner marked the content secret (a password manager's copy); such content
    // is never captured.
    virtual bool offersSecret() { return false; }

    // Hands one format to the clipboard. The first set after the outermost open (or a
    // set on a closed clipboard) empties the clipboard first.
    void setData(std::uint32_t format, Bytes data);
    // Offers one more encoding of a format set in the same session, under a platform target
    // name (a bitmap set as PNG is also offered as "image/bmp"). Clipboards without target
    // names ignore it.
    void setRepresentation(std::uint32_t format, const std::string& target, Bytes data);

protected:
    // Implementations: drop every format this program offered or the clipboard held.
    virtual void emptyClipboard() = 0;
    // Add one format to what the program now offers.
    virtual void addFormat(std::uint32_t format, Bytes data) = 0;
    virtual void addRepresentation(std::uint32_t /*format*/, const std::string& /*target*/,
                                   Bytes /*data*/) {}
    // Called when the outermost close ends a sequence of sets: publish what was set.
    virtual void commit() {}
    const SpillPlace& spillPlace() const { return spillPlace_; }

private:
    int openCount_ = 0;
    bool emptied_ = false;
    SpillPlace spillPlace_;
};

// Opens the clipboard for a scope; closes it on every way out.
class ClipboardSession {
public:
    explicit ClipboardSession(Clipboard& c) : c_(c) { c_.open(); }
    ~ClipboardSession() { c_.close(); }
    ClipboardSession(const ClipboardSession&) = delete;
    ClipboardSession& operator=(const ClipboardSession&) = delete;

private:
    Clipboard& c_;
};

}  // namespace corvanta
