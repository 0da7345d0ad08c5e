#include "store/journal.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_set>
#include <utility>

#include "store/general_clip_item.h"
#include "store/picture_clip_item.h"
#include "store/text_clip_item.h"

namespace corvanta {
namespace {

constexpr std::uint8_t kMagic[4] = {'C', 'J', 'R', 'N'};
constexpr std::size_t kHeaderSize = 12;  // magic, length, checksum
// No record comes near this: an item record holds at most a 64 KB text or 256 data bytes.
constexpr std::uint32_t kMaxPayload = 16u << 20;

enum RecordType : std::uint8_t { kInserted = 1, kRemoved = 2, kChanged = 3 };

std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}

std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void checkPlace(int page, int node) {
    if (page < 0 || page >= kPageCount || node < 1 || node > 0xFFFF)
        throw std::invalid_argument("no such page or category for the journal");
}

ByteWriter payloadStart(std::uint8_t type, int page, int node) {
    checkPlace(page, node);
    ByteWriter out;
    out.u8(type);
    out.u8(static_cast<std::uint8_t>(page));
    out.u16(static_cast<std::uint16_t>(node));
    return out;
}

Bytes frame(const Bytes& payload) {
    Bytes rec(kHeaderSize + payload.size());
    std::memcpy(rec.data(), kMagic, 4);
    const auto n = static_cast<std::uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i)
        rec[4 + i] = static_cast<std::uint8_t>(n >> (8 * i));
    std::uint32_t crc = crc32(rec.data() + 4, 4);
    crc = crc32(payload.data(), payload.size(), crc);
    for (int i = 0; i < 4; ++i)
        rec[8 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    std::memcpy(rec.data() + kHeaderSize, payload.data(), payload.size());
    return rec;
}

constexpr std::size_t kRemovedPayloadSize = 8;  // type, page, node, item number
constexpr std::size_t kRemovedRecordSize = kHeaderSize + kRemovedPayloadSize;

void put32(std::uint8_t* to, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        to[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The removal records of one page and category differ only in their item numbers: the
// bytes before the number and their checksum are the same for all of them.
struct RemovedFrame {
    // The checksummed bytes before the number: the length, then type, page and node.
    std::uint8_t fixed[8];
    std::uint32_t fixedCrc;

    RemovedFrame(int page, int node) {
        put32(fixed, static_cast<std::uint32_t>(kRemovedPayloadSize));
        fixed[4] = kRemoved;
        fixed[5] = static_cast<std::uint8_t>(page);
        fixed[6] = static_cast<std::uint8_t>(node);
        fixed[7] = static_cast<std::uint8_t>(node >> 8);
        fixedCrc = crc32(fixed, sizeof fixed);
    }

    // Writes the framed record into the kRemovedRecordSize bytes at `at`.
    void put(std::uint8_t* at, std::int32_t itemNumber) const {
        std::uint8_t number[4];
        put32(number, static_cast<std::uint32_t>(itemNumber));
        std::memcpy(at, kMagic, 4);
        std::memcpy(at + 4, fixed, 4);
        put32(at + 8, crc32(number, sizeof number, fixedCrc));
        std::memcpy(at + kHeaderSize, fixed + 4, 4);
        std::memcpy(at + kHeaderSize + 4, number, 4);
    }
};

// The length of the good record at offset, or nothing when none starts there.
std::optional<std::size_t> recordAt(const Bytes& file, std::size_t offset) {
    if (file.size() - offset < kHeaderSize || std::memcmp(file.data() + offset, kMagic, 4) != 0)
        return std::nullopt;
    const std::uint32_t n = le32(file.data() + offset + 4);
    if (n > kMaxPayload || n > file.size() - offset - kHeaderSize)
        return std::nullopt;
    std::uint32_t crc = crc32(file.data() + offset + 4, 4);
    crc = crc32(file.data() + offset + kHeaderSize, n, crc);
    if (crc != le32(file.data() + offset + 8))
        return std::nullopt;
    return kHeaderSize + n;
}

// Whether a good record starts anywhere after offset.
bool goodRecordAfter(const Bytes& file, std::size_t offset) {
    for (std::size_t at = offset + 1; at + kHeaderSize <= file.size(); ++at) {
        const auto* hit = static_cast<const std::uint8_t*>(
            std::memchr(file.data() + at, kMagic[0], file.size() - at));
        if (!hit)
            return false;
        at = static_cast<std::size_t>(hit - file.data());
        if (recordAt(file, at))
            return true;
    }
    return false;
}

int findByNumber(const TClipStringList& list, std::int32_t number) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list.item(i).ItemNumber == number)
            return static_cast<int>(i);
    }
    return -1;
}

// The item numbers of each page, gathered once per replay when a record first needs them and
// kept up to date by the records applied.
class PageNumbers {
public:
    std::unordered_set<std::int32_t>& of(const ClipStore& store, int page) {
        std::optional<std::unordered_set<std::int32_t>>& set =
            sets_[static_cast<std::size_t>(page)];
        if (!set) {
            set.emplace();
            const CategoryTree& tree = store.page(page);
            for (int n = 1; n <= tree.count(); ++n) {
                for (const ClipEntry& e : tree.node(n).list.entries())
                    set->insert(e.item->ItemNumber);
            }
        }
        return *set;
    }

private:
    std::array<std::optional<std::unordered_set<std::int32_t>>, kPageCount> sets_;
};

Bytes entryBytes(const TClipItem& item) {
    ByteWriter out;
    SaveEntryItem(item, out);
    return out.take();
}

// Items that removal records took out during a replay, with their pages. A move within the
// store is journaled as a removal and an insertion of the same item, so an item's file is
// deleted only when the replay has ended without the item back on its page.
using RemovedItems = std::vector<std::pair<int, std::unique_ptr<TClipItem>>>;

// Applies one record's payload; true when the store changed. Throws FormatError when the
// payload is not a record this reader knows.
bool apply(StoreEnv& env, const std::uint8_t* data, std::size_t size, ClipStore& store,
           PageNumbers& numbers, RemovedItems& removed) {
    ByteReader in(data, size);
    const std::uint8_t type = in.u8();
    const int page = in.u8();
    const int node = in.u16();
    const bool placeExists = page < kPageCount && node >= 1 && node <= store.page(page).count();
    switch (type) {
        case kInserted: {
            const std::uint32_t position = in.u32();
            std::unique_ptr<TClipItem> item = LoadEntryItem(env, in);
            if (!in.atEnd())
                break;
            if (!placeExists || !numbers.of(store, page).insert(item->ItemNumber).second)
                return false;
            store.page(page).node(node).list.insert(position, std::move(item));
            return true;
        }
        case kRemoved: {
            const std::int32_t number = in.i32();
            if (!in.atEnd())
                break;
            if (!placeExists)
                return false;
            TClipStringList& list = store.page(page).node(node).list;
            const int at = findByNumber(list, number);
            if (at < 0)
                return false;
            removed.emplace_back(page, list.take(static_cast<std::size_t>(at)));
            numbers.of(store, page).erase(number);
            return true;
        }
        case kChanged: {
            const std::int32_t number = in.i32();
            const std::size_t entryAt = in.offset();
            std::unique_ptr<TClipItem> item = LoadEntryItem(env, in);
            if (!in.atEnd())
                break;
            if (item->ItemNumber != number)
                throw FormatError(entryAt, "changed record names another item");
            if (!placeExists)
                return false;
            TClipStringList& list = store.page(page).node(node).list;
            const int at = findByNumber(list, number);
            if (at < 0)
                return false;
            const auto i = static_cast<std::size_t>(at);
            const Bytes now = entryBytes(list.item(i));
            if (now.size() == size - entryAt &&
                std::equal(now.begin(), now.end(), data + entryAt)) {
                return false;
            }
            // The old item goes without Discard: its file, if any, is the new record's too
            // or was replaced when the change was made.
            const std::optional<std::string> label = list.insertedLabel(i);
            list.take(i);
            if (label)
                list.insert(i, *label, std::move(item));
            else
                list.insert(i, std::move(item));
            return true;
        }
        default:
            throw FormatError(0, "unknown journal record type");
    }
    throw FormatError(in.offset(), "unexpected data after the record");
}

// The item file a record names, looked up in the journal's folder.
std::optional<std::string> itemFileIn(const std::string& dir, const TClipItem& item) {
    const CompactString* name = nullptr;
    if (const auto* t = dynamic_cast<const TTextClipItem*>(&item))
        name = &t->FileName;
    else if (const auto* p = dynamic_cast<const TPictureClipItem*>(&item))
        name = &p->FileName;
    else if (const auto* g = dynamic_cast<const TGeneralClipItem*>(&item))
        name = &g->FileName;
    if (!name || !*name || (*name)->empty())
        return std::nullopt;
    const std::string full = (*name)->str();
    const std::size_t slash = full.find_last_of("/\\");
    const std::string base = slash == std::string::npos ? full : full.substr(slash + 1);
    if (base.empty() || base == "." || base == "..")
        return std::nullopt;
    return dir + "/" + base;
}

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
    static const std::array<std::uint32_t, 256> table = makeCrcTable();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

Bytes journalInserted(int page, int node, std::size_t position, const TClipItem& item) {
    ByteWriter out = payloadStart(kInserted, page, node);
    out.u32(static_cast<std::uint32_t>(std::min<std::size_t>(position, 0xFFFFFFFFu)));
    SaveEntryItem(item, out);
    return frame(out.take());
}

Bytes journalRemoved(int page, int node, std::int32_t itemNumber) {
    return journalRemovedBatch(page, node, {itemNumber});
}

Bytes journalRemovedBatch(int page, int node, const std::vector<std::int32_t>& itemNumbers) {
    checkPlace(page, node);
    const RemovedFrame removal(page, node);
    Bytes out(kRemovedRecordSize * itemNumbers.size());
    std::uint8_t* at = out.data();
    for (const std::int32_t n : itemNumbers) {
        removal.put(at, n);
        at += kRemovedRecordSize;
    }
    return out;
}

Bytes journalChanged(int page, int node, const TClipItem& item) {
    ByteWriter out = payloadStart(kChanged, page, node);
    out.i32(item.ItemNumber);
    SaveEntryItem(item, out);
    return frame(out.take());
}

JournalReplay replayJournal(StoreEnv& env, const Bytes& file, ClipStore& store) {
    JournalReplay r;
    PageNumbers numbers;
    RemovedItems removed;
    std::size_t at = 0;
    while (at < file.size()) {
        const std::optional<std::size_t> length = recordAt(file, at);
        if (!length) {
            if (goodRecordAfter(file, at))
                r.damage = FileDamage{at, "bad journal record"};
            else
                r.tornEnd = true;
            break;
        }
        try {
            if (apply(env, file.data() + at + kHeaderSize, *length - kHeaderSize, store, numbers,
                      removed))
                ++r.applied;
        } catch (const FormatError& e) {
            // A record that passed its checksum but does not read: written by something
            // else. Nothing after it can be trusted to follow from it.
            r.damage = FileDamage{at + kHeaderSize + e.offset(), e.reason()};
            break;
        }
        ++r.records;
        at += *length;
        r.goodBytes = at;
    }
    for (auto& [page, item] : removed) {
        if (!numbers.of(store, page).contains(item->ItemNumber))
            item->Discard();
    }
    return r;
}

std::optional<ItemPlace> findItem(const ClipStore& store, const TClipItem* item) {
    if (!item)
        return std::nullopt;
    for (int p = 0; p < kPageCount; ++p) {
        const CategoryTree& tree = store.page(p);
        for (int n = 1; n <= tree.count(); ++n) {
            const int i = tree.node(n).list.indexOf(item);
            if (i >= 0)
                return ItemPlace{p, n, static_cast<std::size_t>(i)};
        }
    }
    return std::nullopt;
}

Journal::Journal(FileSystem& files, std::string path, SyncTimer* timer)
    : files_(files),
      path_(std::move(path)),
      dir_(directoryOf(path_)),
      timer_(timer),
      self_(std::make_shared<Journal*>(this)) {}

Journal::~Journal() {
    *self_ = nullptr;
    try {
        syncNow();
    } catch (...) {
        // Ending: a flush that fails has nobody left to tell.
    }
}

void Journal::itemInserted(int page, int node, std::size_t position, const TClipItem& item) {
    record([&] { return journalInserted(page, node, position, item); }, &item);
}

void Journal::itemRemoved(int page, int node, std::int32_t itemNumber) {
    record([&] { return journalRemoved(page, node, itemNumber); }, nullptr);
}

void Journal::itemsRemoved(int page, int node, const std::vector<std::int32_t>& itemNumbers) {
    if (itemNumbers.empty())
        return;
    record([&] { return journalRemovedBatch(page, node, itemNumbers); }, nullptr);
}

void Journal::itemChanged(int page, int node, const TClipItem& item) {
    record([&] { return journalChanged(page, node, item); }, &item);
}

void Journal::record(const std::function<Bytes()>& make, const TClipItem* item) {
    // The change itself has been made: whatever keeps its record from the journal is told,
    // never thrown at the capture or dialog that made it.
    Bytes rec;
    bool written = false;
    try {
        rec = make();
        written = write(rec, item);
    } catch (const std::exception& e) {
        const std::lock_guard<std::mutex> lock(mutex_);
        failed(FileError("Cannot write file " + path_, e.what()));
    }
    if (!written && problemListener_)
        problemListener_();
}

void Journal::disable() {
    const std::lock_guard<std::mutex> lock(mutex_);
    disabled_ = true;
    file_.reset();
    marking_ = false;
    sinceMark_.clear();
}

bool Journal::write(const Bytes& record, const TClipItem* item) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (disabled_)
        return true;
    try {
        if (!file_) {
            file_ = files_.openAppend(path_);
            newNames_ = true;  // the journal's own name may be new
        }
        file_->append(record.data(), record.size());
    } catch (const FileError& e) {
        // A journal that could not be opened is tried again with the next record.
        file_.reset();
        failed(e);
        return false;
    }
    bytesWritten_ += record.size();
    if (marking_)
        sinceMark_.insert(sinceMark_.end(), record.begin(), record.end());
    problemReported_ = false;
    if (item) {
        if (std::optional<std::string> f = itemFileIn(dir_, *item)) {
            unsyncedFiles_.insert(*f);
            newNames_ = true;
        }
    }
    unsynced_ = true;
    scheduleSync();
    return true;
}

void Journal::scheduleSync() {
    if (!timer_ || timerRunning_)
        return;
    timerRunning_ = true;
    std::weak_ptr<Journal*> self = self_;
    timer_->startOnce(kSyncDelayMs, [self] {
        const std::shared_ptr<Journal*> j = self.lock();
        if (!j || !*j)
            return;
        (*j)->timerRunning_ = false;
        (*j)->syncNow();
    });
}

void Journal::syncNamedFiles() {
    for (const std::string& f : unsyncedFiles_)
        files_.syncPath(f);
    unsyncedFiles_.clear();
    if (newNames_) {
        files_.syncPath(dir_);
        newNames_ = false;
    }
}

void Journal::syncNow() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!unsynced_)
        return;
    // The item files first: a record is worth only as much as the file it names.
    syncNamedFiles();
    unsynced_ = false;
    if (!file_)
        return;
    try {
        file_->sync();
    } catch (const FileError& e) {
        failed(e);
    }
}

void Journal::clear() {
    const std::lock_guard<std::mutex> lock(mutex_);
    marking_ = false;
    sinceMark_.clear();
    clearLocked();
}

void Journal::mark() {
    const std::lock_guard<std::mutex> lock(mutex_);
    marking_ = !disabled_;
    sinceMark_.clear();
}

void Journal::dropMark() {
    const std::lock_guard<std::mutex> lock(mutex_);
    marking_ = false;
    sinceMark_.clear();
}

bool Journal::marked() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return marking_;
}

void Journal::clearToMark() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!marking_)
        return;
    marking_ = false;
    const Bytes kept = std::move(sinceMark_);
    sinceMark_.clear();
    if (kept.empty()) {
        clearLocked();
        return;
    }
    // The records written after the image replace the journal in one durable step: a crash
    // leaves either all records (whose replay over the new index changes only what the
    // index lacks) or these. The item files they name reach the disk first.
    syncNamedFiles();
    try {
        files_.writeFileDurably(path_, kept);
    } catch (const FileError& e) {
        failed(e);
        return;
    }
    // The open file is the one just replaced; the next record opens the new one.
    file_.reset();
    unsynced_ = false;
}

void Journal::clearLocked() {
    if (disabled_)
        return;
    if (!file_) {
        // Nothing was written during this run; a journal left from an earlier one (replayed
        // at the start) is emptied all the same.
        if (!files_.exists(path_))
            return;
        try {
            file_ = files_.openAppend(path_);
        } catch (const FileError& e) {
            failed(e);
            return;
        }
    }
    // Item files named by records not yet flushed must still reach the disk: the index
    // names them now.
    syncNamedFiles();
    unsynced_ = false;
    try {
        file_->truncate();
    } catch (const FileError& e) {
        // The records stay; replaying them over the new index changes nothing.
        file_.reset();
        failed(e);
    }
}

void Journal::failed(const FileError& e) {
    if (!problemReported_ && !problem_)
        problem_ = e;
}

std::optional<FileError> Journal::takeProblem() {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::optional<FileError> p = std::move(problem_);
    problem_.reset();
    if (p)
        problemReported_ = true;
    return p;
}

}  // namespace corvanta
