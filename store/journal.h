// The journal "corvanta.jnl" beside the index: every change of the store between two full
// writes of the index, appended as a small record the moment it happens, so that a crash
// loses nothing that was captured. It is replayed over the index at start-up and emptied
// after each full write of the index.
//
// File layout: records one after another, nothing else (an empty file is an empty journal).
// All integers are little-endian.
//
//   record:  "CJRN"  magic, 4 bytes (lets a reader tell a torn end from damage further on)
//            L       payload length, 32-bit
//            crc     CRC-32 (the zlib / IEEE 802.3 one) over the 4 bytes of L and the payload
//            payload L bytes
//
//   payload: type    8-bit: 1 inserted, 2 removed, 3 changed
//            page    8-bit: 0 Text, 1 Bitmaps, 2 Metafiles, 3 Others
//            node    16-bit: the category's number in outline order (1 = Active List)
//     inserted:  position 32-bit (index in the list, 0 = top), then the entry as the index
//                file stores it: kind tag 16-bit and the item record
//     removed:   item number 32-bit
//     changed:   item number 32-bit, then kind tag 16-bit and the item's new record
//
// A record that is cut short or fails its checksum at the end of the file (a write that a
// crash tore) is ignored. A bad record with good records after it is damage: the replay
// stops there and keeps what came before.
//
// Replay is idempotent, since a crash between writing the index and emptying the journal
// replays records that the index already holds: an item number already on the page is not
// inserted again, removing or changing an absent item does nothing, a change that gives the
// record the item already has is no change. Records naming a page or category that does not
// exist are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "store/byte_stream.h"
#include "store/clip_item.h"
#include "store/clip_store.h"
#include "store/file_damage.h"
#include "store/file_system.h"
#include "store/store_env.h"

namespace corvanta {

inline constexpr const char* kJournalFileName = "corvanta.jnl";

// What the capture engine and the dialogs tell about each change of an item in the store.
class StoreJournal {
public:
    virtual ~StoreJournal() = default;
    // The item now stands at position of the list of node on page.
    virtual void itemInserted(int page, int node, std::size_t position, const TClipItem& item) = 0;
    // The item with that number left the list (its file is gone).
    virtual void itemRemoved(int page, int node, std::int32_t itemNumber) = 0;
    // The items with these numbers left the list, in this order: the same records as one
    // itemRemoved each.
    virtual void itemsRemoved(int page, int node, const std::vector<std::int32_t>& itemNumbers) {
        for (const std::int32_t n : itemNumbers)
            itemRemoved(page, node, n);
    }
    // The item's fields or data changed; it stays where it is.
    virtual void itemChanged(int page, int node, const TClipItem& item) = 0;
};

// Runs fire once, after about milliseconds, on the thread that started it.
class SyncTimer {
public:
    virtual ~SyncTimer() = default;
    virtual void startOnce(int milliseconds, std::function<void()> fire) = 0;
};

// CRC-32 (reflected, polynomial 0xEDB88320, initial and final value 0xFFFFFFFF), continuing
// from crc (0 for the first piece).
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);

// One framed record each.
Bytes journalInserted(int page, int node, std::size_t position, const TClipItem& item);
Bytes journalRemoved(int page, int node, std::int32_t itemNumber);
// One removal record for each number, in order, framed one after another: the bytes of the
// journalRemoved records put together.
Bytes journalRemovedBatch(int page, int node, const std::vector<std::int32_t>& itemNumbers);
Bytes journalChanged(int page, int node, const TClipItem& item);

struct JournalReplay {
    std::size_t records = 0;  // well-formed records read
    std::size_t applied = 0;  // records that changed the store
    // Bytes from the start that hold whole, good records (where appending may go on).
    std::size_t goodBytes = 0;
    // A torn last record was ignored.
    bool tornEnd = false;
    // Damage before the end: the replay stopped there (offset and what was wrong).
    std::optional<FileDamage> damage;
};

// Applies the records of a journal file to store, in order. Items read take part in the
// item numbering (StoreEnv::noteLoadedItemNumber).
JournalReplay replayJournal(StoreEnv& env, const Bytes& file, ClipStore& store);

// Where an item stands in the store, found by identity.
struct ItemPlace {
    int page = 0;
    int node = 0;
    std::size_t position = 0;
};
std::optional<ItemPlace> findItem(const ClipStore& store, const TClipItem* item);

// The journal file of a running program: records are written at once with one write each,
// a batch of removals with one write for all (a killed program loses nothing written), and
// flushed to the disk in batches, one flush at most every kSyncDelayMs (a deadline started
// by the first record not yet flushed). The item files the records name are flushed with
// it, so that the whole batch survives a machine crash. A write that fails is kept for the
// caller to report; the store goes on without the journal until a write succeeds again.
//
// Records are written on one thread (the program's); emptying the journal after an index
// that was taken at a mark (clearToMark) may run on another, the one that wrote the index.
class Journal : public StoreJournal {
public:
    static constexpr int kSyncDelayMs = 200;

    // timer may be null: then the caller flushes with syncNow, e.g. from its own timer.
    Journal(FileSystem& files, std::string path, SyncTimer* timer);
    ~Journal() override;
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    void itemInserted(int page, int node, std::size_t position, const TClipItem& item) override;
    void itemRemoved(int page, int node, std::int32_t itemNumber) override;
    // All the records in one write: a crash that tears it keeps the whole records before
    // the tear.
    void itemsRemoved(int page, int node, const std::vector<std::int32_t>& itemNumbers) override;
    void itemChanged(int page, int node, const TClipItem& item) override;

    // Flushes what was written since the last flush (nothing to do: returns at once).
    void syncNow();
    // True while written records wait for their flush.
    bool syncPending() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return unsynced_;
    }
    // After the index was written durably: the journal is emptied.
    void clear();

    // An image of the store is taken now, to be written while records go on: the records
    // written from here on are kept in memory as well, so that emptying the journal once
    // that image is on the disk keeps them. One mark at a time; a new one replaces it.
    void mark();
    // The image taken at the mark is on the disk: the journal is emptied of everything but
    // the records written since the mark (written anew, durably, when there are any).
    void clearToMark();
    // The image taken at the mark was not written: the journal stays as it is.
    void dropMark();
    bool marked() const;

    // Leaves the file alone for the rest of the run (it holds damage that could not be kept
    // aside): nothing is written to it or emptied.
    void disable();
    bool disabled() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return disabled_;
    }

    // The first failure not yet reported, taken once: a later one is kept only after a
    // write has succeeded again.
    std::optional<FileError> takeProblem();
    // Called on the recording thread after a record could not be written, so that the
    // failure is reported without anyone looking for it.
    void onProblem(std::function<void()> listener) { problemListener_ = std::move(listener); }

    const std::string& path() const { return path_; }
    // Bytes appended during this run.
    std::uint64_t bytesWritten() const { return bytesWritten_; }

private:
    void record(const std::function<Bytes()>& make, const TClipItem* item);
    // False when the record could not be written.
    bool write(const Bytes& record, const TClipItem* item);
    // The three below expect mutex_ held.
    void failed(const FileError& e);
    void syncNamedFiles();
    void clearLocked();
    void scheduleSync();

    FileSystem& files_;
    std::string path_;
    std::string dir_;
    SyncTimer* timer_;
    std::unique_ptr<AppendFile> file_;
    bool disabled_ = false;
    bool unsynced_ = false;
    bool timerRunning_ = false;
    bool newNames_ = false;  // a record named a file that may be new in the folder
    std::set<std::string> unsyncedFiles_;
    std::optional<FileError> problem_;
    std::function<void()> problemListener_;
    bool problemReported_ = false;
    std::uint64_t bytesWritten_ = 0;
    // Since mark(): the records written, in order.
    bool marking_ = false;
    Bytes sinceMark_;
    // Guards the file and the state above against clearToMark on the index writer's thread.
    mutable std::mutex mutex_;
    // Lets a timer that fires after the journal is gone do nothing.
    std::shared_ptr<Journal*> self_;
};

}  // namespace corvanta
