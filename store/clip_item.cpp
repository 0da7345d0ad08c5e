#include "store/clip_item.h"

#include <atomic>
#include <mutex>
#include <stdexcept>

#include "store/item_pool.h"
#include "store/utf8.h"

namespace corvanta {

// The pool aligns its slots to 8 bytes.
static_assert(alignof(TClipItem) <= 8);

void* TClipItem::operator new(std::size_t size) {
    return ItemPool::allocate(size);
}

void TClipItem::operator delete(void* p, std::size_t size) noexcept {
    ItemPool::release(p, size);
}

namespace {

constexpr std::size_t kEnvSlots = 255;

// The environments that have items, each with the count of its items; a slot is free again
// when its last item goes. A slot's environment is set and cleared under the lock, only while
// the slot has no items, so an item reads its own slot without the lock.
struct EnvTable {
    std::mutex mutex;
    std::atomic<StoreEnv*> envs[kEnvSlots] = {};
    std::atomic<std::uint32_t> items[kEnvSlots] = {};
    std::atomic<std::size_t> last{0};  // the slot entered last: most items share it
};

// Made on first use and never destroyed: items may go while static objects go.
EnvTable& envTable() {
    static EnvTable* const table = new EnvTable;
    return *table;
}

// Counts n items fewer in slot i.
void leaveSlot(EnvTable& t, std::size_t i, std::uint32_t n = 1) {
    if (t.items[i].fetch_sub(n, std::memory_order_acq_rel) != n)
        return;
    // The slot's last item: it is free unless an item entered it meanwhile.
    const std::lock_guard<std::mutex> lock(t.mutex);
    if (t.items[i].load(std::memory_order_acquire) == 0)
        t.envs[i].store(nullptr, std::memory_order_relaxed);
}

// Counts one more item in slot i while it holds env and has items already.
bool joinSlot(EnvTable& t, std::size_t i, const StoreEnv& env) {
    std::uint32_t n = t.items[i].load(std::memory_order_relaxed);
    while (n > 0 && t.envs[i].load(std::memory_order_acquire) == &env) {
        if (t.items[i].compare_exchange_weak(n, n + 1, std::memory_order_acq_rel)) {
            // Counted, the slot cannot change hands; it may have between the two reads.
            if (t.envs[i].load(std::memory_order_acquire) == &env)
                return true;
            leaveSlot(t, i);
            return false;
        }
    }
    return false;
}

// Counts a thread has taken ahead in one slot while an ItemBatch lives on it.
struct SlotCredit {
    int depth = 0;
    const StoreEnv* env = nullptr;
    std::size_t slot = 0;
    std::uint32_t count = 0;
};
thread_local SlotCredit slotCredit;
constexpr std::uint32_t kCreditRun = 4096;

void giveBackCredit(SlotCredit& c) {
    if (c.count > 0)
        leaveSlot(envTable(), c.slot, c.count);
    c.env = nullptr;
    c.count = 0;
}

}  // namespace

ItemBatch::ItemBatch() noexcept {
    ++slotCredit.depth;
}

ItemBatch::~ItemBatch() {
    if (--slotCredit.depth == 0)
        giveBackCredit(slotCredit);
}

std::uint8_t TClipItem::enterEnv(StoreEnv& env) {
    SlotCredit& c = slotCredit;
    if (c.depth == 0)
        return enterSlot(env);
    if (c.count > 0 && c.env == &env) {
        --c.count;
        return static_cast<std::uint8_t>(c.slot);
    }
    giveBackCredit(c);
    const std::uint8_t slot = enterSlot(env);
    // Counted for this item, the slot stays env's while the run is added.
    envTable().items[slot].fetch_add(kCreditRun, std::memory_order_acq_rel);
    c.env = &env;
    c.slot = slot;
    c.count = kCreditRun;
    return slot;
}

std::uint8_t TClipItem::enterSlot(StoreEnv& env) {
    EnvTable& t = envTable();
    const std::size_t last = t.last.load(std::memory_order_relaxed);
    if (joinSlot(t, last, env))
        return static_cast<std::uint8_t>(last);
    const std::lock_guard<std::mutex> lock(t.mutex);
    std::size_t free = kEnvSlots;
    for (std::size_t i = 0; i < kEnvSlots; ++i) {
        if (t.envs[i].load(std::memory_order_relaxed) == &env) {
            // Under the lock the slot stays env's, with or without items.
            t.items[i].fetch_add(1, std::memory_order_acq_rel);
            t.last.store(i, std::memory_order_relaxed);
            return static_cast<std::uint8_t>(i);
        }
        if (free == kEnvSlots && !t.envs[i].load(std::memory_order_relaxed))
            free = i;
    }
    if (free == kEnvSlots)
        throw std::length_error("more than 255 stores hold clip items at once");
    t.items[free].store(1, std::memory_order_relaxed);
    t.envs[free].store(&env, std::memory_order_release);
    t.last.store(free, std::memory_order_relaxed);
    return static_cast<std::uint8_t>(free);
}

TClipItem::~TClipItem() {
    leaveSlot(envTable(), envSlot_);
}

StoreEnv& TClipItem::env() const noexcept {
    return *envTable().envs[envSlot_].load(std::memory_order_relaxed);
}

TClipItem::TClipItem(StoreEnv& env, CompactString caption, CompactString program, double time,
                     std::uint16_t formatIndex)
    : CaptureTime(time),
      WindowCaption(std::move(caption)),
      ProgramName(std::move(program)),
      ItemNumber(env.nextItemNumber()),
      FormatIndex(formatIndex),
      envSlot_(enterEnv(env)) {}

TClipItem::TClipItem(StoreEnv& env, ByteReader& in) {
    reserved = in.reserved();
    Nickname = in.compactStr();
    Shortcut = in.u16();
    Modified = in.u8();
    CaptureTime = in.f64();
    ItemNumber = in.i32();
    FormatIndex = in.u16();
    Size = in.i32();
    WindowCaption = in.sharedStr();
    ProgramName = in.sharedStr();
    // Last: a record that ends early leaves no count behind.
    envSlot_ = enterEnv(env);
}

std::int32_t TClipItem::SkipStream(ByteReader& in) {
    in.skip(2);  // reserved
    in.skipStr();
    in.skip(2 + 1 + 8 + 4 + 2);  // Shortcut, Modified, CaptureTime, ItemNumber, FormatIndex
    const std::int32_t size = in.i32();
    in.skipStr();
    in.skipStr();
    return size;
}

TClipItem::TClipItem(StoreEnv& env, std::int32_t itemNumber, double time, CompactString program)
    : CaptureTime(time),
      ProgramName(std::move(program)),
      ItemNumber(itemNumber),
      envSlot_(enterEnv(env)) {
    env.noteItemFileNumber(itemNumber);
}

void TClipItem::SaveToStream(ByteWriter& out) const {
    out.u16(reserved);
    out.str(Nickname);
    out.u16(Shortcut);
    out.u8(Modified);
    out.f64(CaptureTime);
    out.i32(ItemNumber);
    out.u16(FormatIndex);
    out.i32(Size);
    out.str(WindowCaption);
    out.str(ProgramName);
}

std::string TClipItem::GetDisplayName() const {
    return Nickname.value_or("");
}

std::string TClipItem::GetSourceText() const {
    if (!WindowCaption)
        return std::string();
    return ProgramName.value_or("") + " " + WindowCaption.view();
}

void TClipItem::SetNickname(std::string_view text) {
    if (text.empty()) {
        Nickname.reset();
    } else {
        Nickname = CompactString(utf8Prefix(text, 255));
    }
}

}  // namespace corvanta
