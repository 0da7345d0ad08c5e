#include "store/clip_item.h"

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

TClipItem::TClipItem(StoreEnv& env, CompactString caption, CompactString program, double time,
                     std::uint16_t formatIndex)
    : CaptureTime(time),
      WindowCaption(std::move(caption)),
      ProgramName(std::move(program)),
      env_(env),
      ItemNumber(env.nextItemNumber()),
      FormatIndex(formatIndex) {}

TClipItem::TClipItem(StoreEnv& env, ByteReader& in) : env_(env) {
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
    env_.noteLoadedItemNumber(ItemNumber);
}

TClipItem::TClipItem(StoreEnv& env, std::int32_t itemNumber, double time, CompactString program)
    : CaptureTime(time), ProgramName(std::move(program)), env_(env), ItemNumber(itemNumber) {
    env_.noteItemFileNumber(itemNumber);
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
