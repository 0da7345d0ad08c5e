#include "store/clipboard_snapshot.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include "store/format_names.h"

namespace corvanta {
namespace {

constexpr const char* kTextName = "Text";
constexpr const char* kBitmapName = "Bitmap";

void raiseCap(FetchPlan& plan, const std::string& name, std::size_t maxBytes) {
    for (FetchPlan::Cap& c : plan.caps) {
        if (c.name == name) {
            c.maxBytes = std::max(c.maxBytes, maxBytes);
            return;
        }
    }
    plan.caps.push_back({name, maxBytes});
}

std::size_t bitmapByteBound(std::size_t measure) {
    const std::size_t most = FetchPlan::kNoCap - kBitmapByteSlack;
    if (measure > most / kBitmapBytesPerMeasure)
        return FetchPlan::kNoCap;
    return measure * kBitmapBytesPerMeasure + kBitmapByteSlack;
}

}  // namespace

std::optional<std::size_t> FetchPlan::capFor(const std::string& name) const {
    for (const Cap& c : caps) {
        if (c.name == name)
            return c.maxBytes;
    }
    return std::nullopt;
}

FetchPlan planFetch(const TAppProfile* profile, bool manual, std::size_t repeatTestBytes) {
    FetchPlan plan;
    plan.manual = manual;
    if (!manual)
        raiseCap(plan, kTextName, repeatTestBytes);
    if (!profile)
        return plan;
    for (const TClipBoardFormat& f : profile->Formats) {
        const std::string name = f.Name.value_or(std::string());
        if (manual) {
            if (f.Mode == std::uint8_t(CaptureMode::Auto) ||
                f.Mode == std::uint8_t(CaptureMode::Manual))
                raiseCap(plan, name, FetchPlan::kNoCap);
            continue;
        }
        if (f.Mode != std::uint8_t(CaptureMode::Auto))
            continue;
        const std::int32_t limit = limitBytes(f.LimitK);
        if (limit < 0)
            continue;  // lets nothing in
        const auto bytes = static_cast<std::size_t>(limit);
        raiseCap(plan, name, name == kBitmapName ? bitmapByteBound(bytes) : bytes);
    }
    return plan;
}

ClipboardSnapshot takeSnapshot(Clipboard& clipboard, const FetchPlan& plan) {
    ClipboardSnapshot snap;
    snap.id = plan.id;
    struct SpillScope {
        Clipboard& c;
        ~SpillScope() { c.setSpillPlace({}); }
    } spillScope{clipboard};
    clipboard.setSpillPlace(plan.spill);
    try {
        ClipboardSession session(clipboard);
        if (clipboard.offersSecret()) {
            snap.secret = true;
            return snap;
        }
        const std::vector<std::uint32_t> numbers = clipboard.formats();
        for (std::uint32_t number : numbers) {
            ClipboardSnapshot::Format f;
            f.number = number;
            if (number >= kFirstRegisteredFormat)
                f.registeredName = clipboard.registeredName(number).value_or(std::string());
            snap.formats.push_back(std::move(f));
        }
        for (ClipboardSnapshot::Format& f : snap.formats) {
            const std::optional<std::string> name = formatName(clipboard, f.number);
            const std::optional<std::size_t> cap = name ? plan.capFor(*name) : std::nullopt;
            if (!cap)
                continue;
            ReadResult r = clipboard.readUpTo(f.number, *cap);
            if (r.status == ReadStatus::Data) {
                f.state = ClipboardSnapshot::State::Fetched;
                f.data = std::move(r.data);
                f.spill = std::move(r.spill);
            } else if (r.status == ReadStatus::TooLarge) {
                f.state = ClipboardSnapshot::State::TooLarge;
            }
        }
    } catch (const std::exception&) {
        // The clipboard could not be read to the end: what was read stays.
    }
    return snap;
}

void SnapshotClipboard::showOwned(ClipboardSnapshot* snapshot) {
    show(snapshot);
    owned_ = snapshot;
}

void SnapshotClipboard::show(const ClipboardSnapshot* snapshot) {
    snapshot_ = snapshot;
    owned_ = nullptr;
    numbers_.clear();
    if (!snapshot_)
        return;
    for (const ClipboardSnapshot::Format& f : snapshot_->formats) {
        if (f.number >= kFirstRegisteredFormat)
            numbers_.push_back(f.registeredName.empty() ? 0
                                                        : live_.registerFormat(f.registeredName));
        else
            numbers_.push_back(f.number);
    }
}

std::vector<std::uint32_t> SnapshotClipboard::formats() {
    if (!snapshot_) {
        ClipboardSession session(live_);
        return live_.formats();
    }
    std::vector<std::uint32_t> out;
    for (std::uint32_t n : numbers_) {
        if (n != 0 && std::find(out.begin(), out.end(), n) == out.end())
            out.push_back(n);
    }
    return out;
}

const ClipboardSnapshot::Format* SnapshotClipboard::find(std::uint32_t format) {
    for (std::size_t i = 0; i < numbers_.size(); ++i) {
        if (numbers_[i] == format)
            return &snapshot_->formats[i];
    }
    return nullptr;
}

const ClipboardSnapshot::Format* SnapshotClipboard::fetched(std::uint32_t format) {
    const ClipboardSnapshot::Format* f = find(format);
    return f && f->state == ClipboardSnapshot::State::Fetched ? f : nullptr;
}

ClipboardSnapshot::Format* SnapshotClipboard::ownedFetched(std::uint32_t format) {
    if (!owned_)
        return nullptr;
    const ClipboardSnapshot::Format* f = fetched(format);
    if (!f)
        return nullptr;
    // fetched() looks in the shown snapshot, which is owned_.
    return &owned_->formats[static_cast<std::size_t>(f - owned_->formats.data())];
}

std::optional<Bytes> SnapshotClipboard::data(std::uint32_t format) {
    if (!snapshot_) {
        ClipboardSession session(live_);
        return live_.data(format);
    }
    const ClipboardSnapshot::Format* f = fetched(format);
    if (!f)
        return std::nullopt;
    return f->data;
}

std::optional<Bytes> SnapshotClipboard::takeData(std::uint32_t format) {
    if (!owned_)
        return data(format);
    ClipboardSnapshot::Format* taken = ownedFetched(format);
    if (!taken)
        return std::nullopt;
    taken->state = ClipboardSnapshot::State::NotFetched;
    return std::move(taken->data);
}

std::shared_ptr<SpillFile> SnapshotClipboard::takeSpill(std::uint32_t format) {
    ClipboardSnapshot::Format* taken = ownedFetched(format);
    return taken ? std::move(taken->spill) : nullptr;
}

std::optional<std::size_t> SnapshotClipboard::dataSize(std::uint32_t format) {
    if (!snapshot_) {
        ClipboardSession session(live_);
        return live_.dataSize(format);
    }
    const ClipboardSnapshot::Format* f = fetched(format);
    if (!f)
        return std::nullopt;
    return f->data.size();
}

ReadResult SnapshotClipboard::readUpTo(std::uint32_t format, std::size_t maxBytes) {
    if (!snapshot_) {
        ClipboardSession session(live_);
        return live_.readUpTo(format, maxBytes);
    }
    const ClipboardSnapshot::Format* f = find(format);
    if (f && f->state == ClipboardSnapshot::State::TooLarge)
        return {ReadStatus::TooLarge, {}, nullptr};
    if (f && f->state == ClipboardSnapshot::State::Fetched && f->data.size() > maxBytes)
        return {ReadStatus::TooLarge, {}, nullptr};
    return Clipboard::readUpTo(format, maxBytes);
}

std::optional<std::string> SnapshotClipboard::registeredName(std::uint32_t format) {
    return live_.registeredName(format);
}

std::uint32_t SnapshotClipboard::registerFormat(const std::string& name) {
    return live_.registerFormat(name);
}

bool SnapshotClipboard::offersSecret() {
    if (snapshot_)
        return snapshot_->secret;
    ClipboardSession session(live_);
    return live_.offersSecret();
}

void SnapshotClipboard::emptyClipboard() {
    throw std::logic_error("The capture's clipboard is read-only.");
}

void SnapshotClipboard::addFormat(std::uint32_t, Bytes) {
    throw std::logic_error("The capture's clipboard is read-only.");
}

}  // namespace corvanta
