// One clipboard content as it was fetched for a capture: the formats in the owner's order and,
// for the formats a capture can take, their bytes or a mark that they were too large or could
// not be read. The reads of a capture can then run away from the program's event loop, and
// the capture pass runs afterwards over the snapshot as over a clipboard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/app_profile.h"
#include "store/clipboard.h"

namespace corvanta {

// Which formats of the content a capture needs, and how many bytes of each it can use: a
// transfer that passes its cap is stopped and the format marked too large.
struct FetchPlan {
    std::uint64_t id = 0;  // echoed by the snapshot, so that a late one can be told apart
    bool manual = false;
    struct Cap {
        std::string name;      // a format name of the profile ("Text", "Bitmap", ...)
        std::size_t maxBytes;  // kNoCap: only the reader's own limit applies
    };
    std::vector<Cap> caps;
    // Where a long text is also written as it arrives, for its item to take over.
    SpillPlace spill;

    static constexpr std::size_t kNoCap = static_cast<std::size_t>(-1);
    // The cap of a format name; nothing when the format is not to be fetched.
    std::optional<std::size_t> capFor(const std::string& name) const;
};

// A bitmap is measured by its image header (width x height x depth), not by its bytes; its
// bytes are bounded by this many times the limit plus kBitmapByteSlack, which no single
// image in a common encoding reaches at the depths the measure counts (an uncompressed
// 64-bit PNG needs about 2.7 times the 24-bit measure).
inline constexpr std::size_t kBitmapBytesPerMeasure = 4;
inline constexpr std::size_t kBitmapByteSlack = std::size_t{1} << 20;

// What a capture of the content needs fetched, for the profile that applies (nothing:
// no profile). An automatic capture fetches the formats the profile takes automatically,
// each up to its largest limit, and the text up to repeatTestBytes at least for the repeat
// test; a manual capture fetches every Auto and Manual format whatever its size.
FetchPlan planFetch(const TAppProfile* profile, bool manual, std::size_t repeatTestBytes);

struct ClipboardSnapshot {
    enum class State : std::uint8_t { Fetched, TooLarge, NotFetched };
    struct Format {
        std::uint32_t number = 0;    // in the numbering of the clipboard that was read
        std::string registeredName;  // the name of a registered number (0xC000 up), else empty
        State state = State::NotFetched;
        Bytes data;
        std::shared_ptr<SpillFile> spill;  // the data in a file as well (long texts)
    };
    std::uint64_t id = 0;  // the plan's
    bool secret = false;   // marked secret: nothing else was read
    std::vector<Format> formats;
};

// Reads the clipboard's current content as the plan says, with the plan's spill place. Opens
// the clipboard for the reads and closes it on every way out; a clipboard that throws gives
// the formats read so far.
ClipboardSnapshot takeSnapshot(Clipboard& clipboard, const FetchPlan& plan);

// A read-only clipboard for the capture pass: the content of a snapshot while one is shown,
// otherwise the live clipboard's (each read in a session of its own). Registered names are numbered
// by the live clipboard, so that a snapshot read over another connection keeps this program's
// numbers. Writes are refused with std::logic_error: captures only read.
class SnapshotClipboard : public Clipboard {
public:
    explicit SnapshotClipboard(Clipboard& live) : live_(live) {}

    // Shows the snapshot (nullptr: the live clipboard again); it must outlive the showing.
    void show(const ClipboardSnapshot* snapshot);
    // Shows a snapshot whose bytes takeData() hands over: the capture pass moves a format's
    // bytes into its item instead of copying them.
    void showOwned(ClipboardSnapshot* snapshot);

    std::vector<std::uint32_t> formats() override;
    std::optional<Bytes> data(std::uint32_t format) override;
    std::optional<Bytes> takeData(std::uint32_t format) override;
    std::optional<std::size_t> dataSize(std::uint32_t format) override;
    // From a snapshot shown with showOwned only.
    std::shared_ptr<SpillFile> takeSpill(std::uint32_t format) override;
    // Compares the size first: a format beyond maxBytes is not copied.
    ReadResult readUpTo(std::uint32_t format, std::size_t maxBytes) override;
    std::optional<std::string> registeredName(std::uint32_t format) override;
    std::uint32_t registerFormat(const std::string& name) override;
    bool offersSecret() override;

protected:
    void emptyClipboard() override;
    void addFormat(std::uint32_t format, Bytes data) override;

private:
    const ClipboardSnapshot::Format* find(std::uint32_t format);
    // The shown snapshot's format while its bytes are there (fetched, not taken).
    const ClipboardSnapshot::Format* fetched(std::uint32_t format);
    // The same in a snapshot shown with showOwned, for taking its bytes.
    ClipboardSnapshot::Format* ownedFetched(std::uint32_t format);

    Clipboard& live_;
    const ClipboardSnapshot* snapshot_ = nullptr;
    ClipboardSnapshot* owned_ = nullptr;  // snapshot_ when its bytes may be handed over
    std::vector<std::uint32_t> numbers_;  // snapshot_->formats[i] in the live numbering
};

}  // namespace corvanta
