/*
 * Turns the bytes of a Windows metafile into a WmfPicture: a flat list of drawing operations plus
 * tables of the pens, brushes, fonts, windows, clips, texts and bitmaps they name by index.
 * Player::run takes the frame from the placeable header or, without one, from a first pass in
 * bareFrame; then RecordWalker cuts out one record at a time and play acts on it. Records that set
 * state change dc_, and emit copies dc_ into each new operation, so an operation can be drawn
 * without replaying those before it. The tables only grow, which keeps old indexes valid.
 * Structural damage throws FormatError, while an unusable bitmap is merely left out.
 */
#include "store/wmf_records.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <set>

namespace corvanta {

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;
// Key 4 bytes, handle 2, box 8, units per inch 2, reserved 4, checksum 2. run() reads the box from
// offset 6 and the units from offset 14.
constexpr std::size_t kPlaceableSize = 22;
constexpr std::size_t kHeaderSize = 18;       // the standard header, 9 words
constexpr std::size_t kRecordHeaderSize = 6;  // 32-bit size in words, 16-bit function

// Record functions.
constexpr std::uint16_t kEof = 0x0000;
constexpr std::uint16_t kSaveDc = 0x001E;
constexpr std::uint16_t kCreatePalette = 0x00F7;
constexpr std::uint16_t kSetBkMode = 0x0102;
constexpr std::uint16_t kSetPolyFillMode = 0x0106;
constexpr std::uint16_t kRestoreDc = 0x0127;
constexpr std::uint16_t kSelectClipRegion = 0x012C;
constexpr std::uint16_t kSelectObject = 0x012D;
constexpr std::uint16_t kSetTextAlign = 0x012E;
constexpr std::uint16_t kDibCreatePatternBrush = 0x0142;
constexpr std::uint16_t kDeleteObject = 0x01F0;
constexpr std::uint16_t kCreatePatternBrush = 0x01F9;
constexpr std::uint16_t kSetBkColor = 0x0201;
constexpr std::uint16_t kSetTextColor = 0x0209;
constexpr std::uint16_t kSetWindowOrg = 0x020B;
constexpr std::uint16_t kSetWindowExt = 0x020C;
constexpr std::uint16_t kOffsetWindowOrg = 0x020F;
constexpr std::uint16_t kLineTo = 0x0213;
constexpr std::uint16_t kMoveTo = 0x0214;
constexpr std::uint16_t kOffsetClipRgn = 0x0220;
constexpr std::uint16_t kCreatePenIndirect = 0x02FA;
constexpr std::uint16_t kCreateFontIndirect = 0x02FB;
constexpr std::uint16_t kCreateBrushIndirect = 0x02FC;
constexpr std::uint16_t kPolygon = 0x0324;
constexpr std::uint16_t kPolyline = 0x0325;
constexpr std::uint16_t kScaleWindowExt = 0x0410;
constexpr std::uint16_t kExcludeClipRect = 0x0415;
constexpr std::uint16_t kIntersectClipRect = 0x0416;
constexpr std::uint16_t kEllipse = 0x0418;
constexpr std::uint16_t kRectangle = 0x041B;
constexpr std::uint16_t kSetPixel = 0x041F;
constexpr std::uint16_t kTextOut = 0x0521;
constexpr std::uint16_t kPolyPolygon = 0x0538;
constexpr std::uint16_t kRoundRect = 0x061C;
constexpr std::uint16_t kPatBlt = 0x061D;
constexpr std::uint16_t kCreateRegion = 0x06FF;
constexpr std::uint16_t kArc = 0x0817;
constexpr std::uint16_t kPie = 0x081A;
constexpr std::uint16_t kChord = 0x0830;
// The high byte, here 9, is the parameter word count of the form without a bitmap; play() compares
// against it to tell the two forms apart. kDibStretchBlt works the same way with 11.
constexpr std::uint16_t kDibBitBlt = 0x0940;
constexpr std::uint16_t kExtTextOut = 0x0A32;
constexpr std::uint16_t kDibStretchBlt = 0x0B41;
constexpr std::uint16_t kStretchDib = 0x0F43;

// Either of the first two flags means that the record carries a rectangle before the string.
// kEtoPdy means that the advances come as x, y pairs.
constexpr std::uint16_t kEtoOpaque = 0x0002;
constexpr std::uint16_t kEtoClipped = 0x0004;
constexpr std::uint16_t kEtoPdy = 0x2000;

// Little-endian, and without a bounds check: the caller must know that at + 1 lies inside d. The
// bytes 34 12 hex give 0x1234.
std::uint16_t u16At(std::span<const std::uint8_t> d, std::size_t at) {
    return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
}

std::uint32_t u32At(std::span<const std::uint8_t> d, std::size_t at) {
    return static_cast<std::uint32_t>(u16At(d, at)) |
           (static_cast<std::uint32_t>(u16At(d, at + 2)) << 16);
}

// The sign matters for a DIB height, where FFFFFFFF hex must read as -1, a top-down image of one
// row.
std::int32_t i32At(std::span<const std::uint8_t> d, std::size_t at) {
    return static_cast<std::int32_t>(u32At(d, at));
}

// Origin plus extent can leave the 16-bit range a placeable box can hold: 30000 + 10000 becomes
// 32767.
int clampToInt16(long long v) {
    return static_cast<int>(std::clamp<long long>(v, -32768, 32767));
}

// The parameters of one record, read by word index; a read past them is damage.
class Params {
public:
    // The offset is that of the whole record in the file and serves only the error report. The
    // bytes are a view, so the file data must outlive this object.
    Params(std::span<const std::uint8_t> bytes, std::size_t offset)
        : bytes_(bytes), offset_(offset) {}

    std::size_t words() const { return bytes_.size() / 2; }
    // Takes a count of words, not an index: need(4) passes with exactly four words and throws with
    // three.
    void need(std::size_t words) const {
        if (words > this->words())
            throw FormatError(offset_, "metafile record too short for its parameters");
    }
    std::uint16_t u16(std::size_t word) const {
        need(word + 1);
        return u16At(bytes_, word * 2);
    }
    // Coordinates are signed, so the word FFF6 hex must come out as -10, not 65526.
    int i16(std::size_t word) const { return static_cast<std::int16_t>(u16(word)); }
    std::uint32_t u32(std::size_t word) const {
        need(word + 2);
        return u32At(bytes_, word * 2);
    }
    // Red, green and blue lie in this byte order. The fourth byte is not used, but both words must
    // be present.
    WmfColor color(std::size_t word) const {
        need(word + 2);
        return WmfColor{bytes_[word * 2], bytes_[word * 2 + 1], bytes_[word * 2 + 2]};
    }
    // byteCount bytes from the start of a word.
    std::span<const std::uint8_t> bytes(std::size_t word, std::size_t byteCount) const {
        // An odd count takes up a whole last word: 5 bytes from word 1 need 1 + 3 = 4 words.
        need(word + (byteCount + 1) / 2);
        return bytes_.subspan(word * 2, byteCount);
    }
    // Everything from a word to the end of the record.
    std::span<const std::uint8_t> rest(std::size_t word) const {
        // A word equal to words() is allowed and gives an empty span, so a record may end right
        // before its optional tail.
        need(word);
        return bytes_.subspan(word * 2);
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t offset_;
};

// params excludes the 6-byte record header and is a view into the file data. offset points at the
// record's size field.
struct Record {
    std::size_t offset = 0;
    std::uint16_t function = 0;
    std::span<const std::uint8_t> params;
};

// Checks the standard header and hands out the records up to the end-of-file record (or the
// end of the bytes when it is missing). Every size is checked before anything is read.
class RecordWalker {
public:
    // start is 0 for a bare metafile and 22 after a placeable header. The size is compared with
    // start first, because the subtraction would wrap around if the data were shorter.
    RecordWalker(std::span<const std::uint8_t> d, std::size_t start) : d_(d) {
        if (d.size() < start || d.size() - start < kHeaderSize)
            throw FormatError(d.size(), "metafile header cut short");
        const std::uint16_t type = u16At(d, start);
        if (type != 1 && type != 2)
            throw FormatError(start, "unknown metafile type");
        if (u16At(d, start + 2) != kHeaderSize / 2)
            throw FormatError(start + 2, "wrong metafile header size");
        const std::uint16_t version = u16At(d, start + 4);
        if (version != 0x0100 && version != 0x0300)
            throw FormatError(start + 4, "unknown metafile version");
        // The size of the object table that the file asks for; addObject takes no more slots than
        // this.
        objects_ = u16At(d, start + 10);
        pos_ = start + kHeaderSize;
    }

    std::uint16_t objectCount() const { return objects_; }

    bool next(Record& r) {
        // Running out of bytes exactly at a record boundary counts as a normal end. One to five
        // bytes left over are an error.
        if (done_ || pos_ == d_.size())
            return false;
        const std::size_t left = d_.size() - pos_;
        if (left < kRecordHeaderSize)
            throw FormatError(pos_, "metafile record cut short");
        const std::uint32_t words = u32At(d_, pos_);
        // The size counts its own header, so 3 words is the least. A smaller value would make the
        // parameter size below wrap around, and 0 would keep pos_ in place forever.
        if (words < kRecordHeaderSize / 2)
            throw FormatError(pos_, "metafile record too small");
        // Halving what is left, rather than doubling words, keeps a huge 32-bit size from
        // overflowing where size_t has 32 bits. Past this check pos_ cannot move beyond the end of
        // the data.
        if (words > left / 2)
            throw FormatError(pos_, "metafile record runs past the end");
        r.offset = pos_;
        r.function = u16At(d_, pos_ + 4);
        const std::size_t size = static_cast<std::size_t>(words) * 2;
        r.params = d_.subspan(pos_ + kRecordHeaderSize, size - kRecordHeaderSize);
        pos_ += size;
        // The end record is not handed out, and done_ makes further calls return false even if
        // bytes follow it.
        if (r.function == kEof) {
            done_ = true;
            return false;
        }
        return true;
    }

private:
    std::span<const std::uint8_t> d_;
    std::size_t pos_ = 0;
    std::uint16_t objects_ = 0;
    bool done_ = false;
};

// The box of a bare metafile: its first window origin and extent in twips, or without a
// usable extent 1000 by 1000 screen pixels. Placeable headers made for bare metafiles get
// the same box, so a bare metafile draws as its item file does.
void bareFrame(std::span<const std::uint8_t> d, WmfPicture& pic) {
    // A separate pass from the first record, so damage in the record chain of a bare metafile
    // already throws here, before anything is played.
    RecordWalker walker(d, 0);
    std::optional<WmfPoint> origin, extent;
    Record r;
    while (walker.next(r)) {
        // Shorter records cannot hold a point. They are passed over here, and play() throws if one
        // turns out to lack parameters it needs.
        if (r.params.size() < 4)
            continue;
        // The parameters are stored in reverse, y in the first word and x in the second.
        const WmfPoint p{static_cast<std::int16_t>(u16At(r.params, 2)),
                         static_cast<std::int16_t>(u16At(r.params, 0))};
        if (r.function == kSetWindowOrg && !origin)
            origin = p;
        if (r.function == kSetWindowExt && !extent)
            extent = p;
    }
    // An origin without a usable extent is dropped too, since it cannot give a box by itself.
    if (extent && extent->x != 0 && extent->y != 0) {
        const WmfPoint o = origin.value_or(WmfPoint{});
        // Extents may be negative, so the corners are sorted. Origin (100, 50) with extent (-200,
        // 300) gives the frame -100, 50, 100, 350.
        const long long x0 = o.x, x1 = o.x + extent->x;
        const long long y0 = o.y, y1 = o.y + extent->y;
        pic.frame = WmfRect{clampToInt16(std::min(x0, x1)), clampToInt16(std::min(y0, y1)),
                            clampToInt16(std::max(x0, x1)), clampToInt16(std::max(y0, y1))};
        pic.inch = 1440;
    } else {
        pic.frame = WmfRect{0, 0, 1000, 1000};
        pic.inch = 96;
    }
}

// What a packed DIB's header says, after checking it against the bytes.
struct DibInfo {
    long long width = 0;
    long long height = 0;  // rows; the image is stored bottom-up unless topDown
    bool topDown = false;
    // Counted from the start of the DIB, past its header, any colour masks and the colour table.
    // bmpFileOfDib builds the file header from it.
    std::size_t pixelOffset = 0;  // offset of the pixels in the DIB
};

// Returns nothing unless the header is of a known form and the bytes can hold the image it
// describes. Callers store or export a DIB only after this has succeeded. The first field is the
// header's own size and decides how the rest is read.
std::optional<DibInfo> dibInfo(std::span<const std::uint8_t> dib) {
    if (dib.size() < 4)
        return std::nullopt;
    const std::uint32_t headerSize = u32At(dib, 0);
    long long width = 0, height = 0;
    unsigned bpp = 0;
    std::uint32_t compression = 0, colorsUsed = 0;
    std::size_t entrySize = 4, masks = 0;
    // The old 12-byte header has unsigned 16-bit sizes, so it is never top-down. It has no
    // compression or colour count, and its table entries take 3 bytes instead of 4.
    if (headerSize == 12) {
        if (dib.size() < 12)
            return std::nullopt;
        width = u16At(dib, 4);
        height = u16At(dib, 6);
        bpp = u16At(dib, 10);
        entrySize = 3;
    } else if (headerSize >= 40 && headerSize <= 124 && headerSize <= dib.size()) {
        // A header of at least 40 bytes that lies inside the DIB puts the fields read here, up to
        // byte 35, within bounds.
        width = i32At(dib, 4);
        height = i32At(dib, 8);
        bpp = u16At(dib, 14);
        compression = u32At(dib, 16);
        colorsUsed = u32At(dib, 32);
        // Only the 40-byte header has its masks after it; longer headers hold them within
        // headerSize, and adding them again would shift the pixel offset.
        if (headerSize == 40 && compression == 3)
            masks = 12;  // red, green and blue masks follow the header
        if (headerSize == 40 && compression == 6)
            masks = 16;  // and an alpha mask
    } else {
        return std::nullopt;
    }
    const bool knownDepth = bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
    // A negative height is valid and marks a top-down image; a negative width has no such meaning.
    if (width <= 0 || height == 0 || !knownDepth)
        return std::nullopt;
    const bool rle = compression == 1 || compression == 2;
    // Compression 1 is run-length coding of 8-bit pixels and 2 that of 4-bit pixels.
    if ((compression == 1 && bpp != 8) || (compression == 2 && bpp != 4))
        return std::nullopt;
    if ((compression == 3 || compression == 6) && bpp != 16 && bpp != 32)
        return std::nullopt;
    if (compression != 0 && !rle && compression != 3 && compression != 6)
        return std::nullopt;  // JPEG and PNG DIBs are for printers only
    // Run-length coded images exist only bottom-up.
    if (rle && height < 0)
        return std::nullopt;
    unsigned long long colors = colorsUsed;
    // A count of 0 means a full table, 16 entries at 4 bits per pixel. Above 8 bits the count is
    // kept as given, since a table may still lie before the pixels and has to be skipped.
    if (bpp <= 8) {
        if (colors == 0)
            colors = 1ull << bpp;
        if (colors > (1ull << bpp))
            return std::nullopt;
    }
    // A 40-byte header with 256 colours gives 40 + 0 + 256 * 4 = 1064. The 64-bit sum cannot wrap
    // even with the largest 32-bit colour count.
    const unsigned long long offset = headerSize + masks + colors * entrySize;
    if (offset > dib.size())
        return std::nullopt;
    // The height is negated as a 64-bit value, so the smallest 32-bit height does not overflow.
    const unsigned long long rows = static_cast<unsigned long long>(height < 0 ? -height : height);
    const unsigned long long data = dib.size() - offset;
    const unsigned long long pixels = static_cast<unsigned long long>(width) * rows;
    // The size of coded data does not follow from width and height, so limits stand in for an
    // exact check: at most 67108864 pixels, and with 100 bytes of data at most 12800 rows.
    if (rle) {
        // Runs expand, but not without bound: keep to what a few bytes per row can describe.
        if (data < 2 || pixels > (1ull << 26) || rows > data * 128)
            return std::nullopt;
    } else {
        // Rows are padded to 4 bytes: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 = 8
        // units, 32 bytes. With the largest width and height at 32 bits the product below still
        // fits in 64 bits.
        const unsigned long long rowBytes =
            (static_cast<unsigned long long>(width) * bpp + 31) / 32 * 4;
        if (rowBytes * rows > data)
            return std::nullopt;
    }
    DibInfo info;
    info.width = width;
    info.height = static_cast<long long>(rows);
    info.topDown = height < 0;
    info.pixelOffset = static_cast<std::size_t>(offset);
    return info;
}

// Whether a ternary raster operation reads the source bitmap.
bool ropUsesSource(std::uint32_t rop) {
    // The operation's third byte is a truth table indexed by pattern * 4 + source * 2 +
    // destination. Shifting by 2 lines up the entries with the source on and off, and mask 33 hex
    // keeps one of each pair. CC hex (source copy) leaves 33 hex, so the source matters; F0 hex
    // (pattern copy) leaves 0.
    const std::uint32_t code = (rop >> 16) & 0xFF;
    return (((code >> 2) ^ code) & 0x33) != 0;
}

// The current drawing state, which SaveDC copies whole. pen, brush, font, window and clip are
// indexes into the picture's tables, not object slots. Their initial 0 means the default entries
// that run() puts in first.
struct DcState {
    std::uint32_t pen = 0;
    std::uint32_t brush = 0;
    std::uint32_t font = 0;
    WmfColor textColor;
    WmfColor bkColor{255, 255, 255};
    WmfBkMode bkMode = WmfBkMode::Opaque;
    WmfFillMode fillMode = WmfFillMode::Alternate;
    std::uint16_t textAlign = 0;
    std::uint32_t window = 0;
    std::uint32_t clip = 0;
    // Where the next LineTo starts, and where text goes when the alignment has kWmfAlignUpdateCp.
    WmfPoint position;
};

// Other marks a palette or region: it takes up a slot, but selecting it changes nothing.
enum class SlotKind : std::uint8_t { Free, Pen, Brush, Font, Other };

// Plays one metafile into one picture. An object serves a single run(), which moves the picture
// out at the end.
class Player {
public:
    explicit Player(std::span<const std::uint8_t> data) : data_(data) {}

    WmfPicture run() {
        std::size_t start = 0;
        if (data_.size() >= 4 && u32At(data_, 0) == kPlaceableKey) {
            if (data_.size() < kPlaceableSize)
                throw FormatError(data_.size(), "placeable header cut short");
            pic_.placeable = true;
            // The box here is in the order left, top, right, bottom, not reversed as in records.
            pic_.frame = WmfRect{static_cast<std::int16_t>(u16At(data_, 6)),
                                 static_cast<std::int16_t>(u16At(data_, 8)),
                                 static_cast<std::int16_t>(u16At(data_, 10)),
                                 static_cast<std::int16_t>(u16At(data_, 12))};
            pic_.inch = u16At(data_, 14);
            start = kPlaceableSize;
        } else {
            bareFrame(data_, pic_);
        }
        RecordWalker walker(data_, start);
        objectLimit_ = walker.objectCount();

        // Until a record sets a window, coordinates are taken to span the frame itself.
        WmfWindow first{pic_.frame.left, pic_.frame.top, pic_.frame.right - pic_.frame.left,
                        pic_.frame.bottom - pic_.frame.top};
        // toFrame and offsetClip divide by the window's size, so it must not be 0; setWindow keeps
        // this rule for later windows.
        if (first.width == 0)
            first.width = 1;
        if (first.height == 0)
            first.height = 1;
        // Each table gets its entry 0 before the first record is played, because a fresh DcState
        // refers to index 0 throughout. Clip 0 is the unlimited one.
        pic_.windows.push_back(first);
        pic_.pens.push_back(WmfPen{});
        pic_.brushes.push_back(WmfBrush{});
        pic_.fonts.push_back(WmfFont{});
        pic_.clips.push_back(WmfClip{});

        Record r;
        while (walker.next(r))
            play(r.function, Params(r.params, r.offset));
        // pic_ is a member, so without the move the whole picture would be copied.
        return std::move(pic_);
    }

private:
    // The reference goes stale when setWindow appends to the table, so code that changes the
    // window works on a copy.
    const WmfWindow& window() const { return pic_.windows[dc_.window]; }

    // Appends a window instead of changing the current one, since earlier operations and saved
    // states still refer to that by index. A window with a zero side is refused and the old one
    // stays in force; an identical one adds no entry.
    void setWindow(WmfWindow w) {
        if (w.width == 0 || w.height == 0 || w == window())
            return;
        pic_.windows.push_back(w);
        dc_.window = static_cast<std::uint32_t>(pic_.windows.size() - 1);
    }

    // Takes a snapshot of the state, so later state records do not affect this operation. The
    // caller fills in the points or the item index, and should do so before the next emit(), which
    // may move the list.
    WmfOperation& emit(WmfOpKind kind) {
        WmfOperation& op = pic_.operations.emplace_back();
        op.kind = kind;
        op.pen = dc_.pen;
        op.brush = dc_.brush;
        op.font = dc_.font;
        op.window = dc_.window;
        op.clip = dc_.clip;
        op.textColor = dc_.textColor;
        op.bkColor = dc_.bkColor;
        op.bkMode = dc_.bkMode;
        op.fillMode = dc_.fillMode;
        op.textAlign = dc_.textAlign;
        return op;
    }

    // Records take the parameters of their call in reverse: bottom, right, top, left.
    static WmfRect corners(const Params& p, std::size_t word) {
        // The words 40, 30, 20, 10 give left 10, top 20, right 30, bottom 40.
        return WmfRect{p.i16(word + 3), p.i16(word + 2), p.i16(word + 1), p.i16(word)};
    }

    // Stores the two corners as given, unsorted, so left may be greater than right.
    void shape(WmfOpKind kind, const WmfRect& r) {
        emit(kind).points = {WmfPoint{r.left, r.top}, WmfPoint{r.right, r.bottom}};
    }

    static std::vector<WmfPoint> points(const Params& p, std::size_t word, std::size_t count) {
        // Checked before the reserve, so a false count in the file cannot ask for more memory than
        // its record has bytes to justify. Points in such lists are stored x first, unlike single
        // coordinates.
        p.need(word + count * 2);
        std::vector<WmfPoint> out;
        out.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            out.push_back(WmfPoint{p.i16(word + 2 * i), p.i16(word + 2 * i + 1)});
        return out;
    }

    // --- objects ---

    void addObject(SlotKind kind, std::uint32_t index) {
        // Records name objects by slot number, so slots must be handed out as the writer expected:
        // the lowest free one first, then a new one at the end. With slots 0 to 2 in use and 0 and
        // 1 deleted, the next two objects get 0 and then 1.
        if (!free_.empty()) {
            const std::size_t slot = *free_.begin();
            free_.erase(free_.begin());
            slots_[slot] = {kind, index};
        } else if (slots_.size() < objectLimit_) {
            slots_.push_back({kind, index});
        }
        // A full table refuses the object, as the device would.
    }

    void createPen(const Params& p) {
        const std::uint16_t style = p.u16(0);
        WmfPen pen;
        // The style word packs three fields: line style in the low 4 bits, cap in 0F00 hex and
        // join in F000 hex. The value 1201 hex is a dashed pen with a flat cap and a bevel join.
        // Unlisted line styles become solid; unlisted caps and joins keep the defaults of WmfPen.
        switch (style & 0x000F) {
            case 1:
                pen.style = WmfPenStyle::Dash;
                break;
            case 2:
                pen.style = WmfPenStyle::Dot;
                break;
            case 3:
                pen.style = WmfPenStyle::DashDot;
                break;
            case 4:
                pen.style = WmfPenStyle::DashDotDot;
                break;
            case 5:
                pen.style = WmfPenStyle::None;
                break;
            case 6:
                pen.style = WmfPenStyle::InsideFrame;
                break;
            default:
                pen.style = WmfPenStyle::Solid;
                break;
        }
        switch (style & 0x0F00) {
            case 0x0100:
                pen.cap = WmfLineCap::Square;
                break;
            case 0x0200:
                pen.cap = WmfLineCap::Flat;
                break;
            default:
                break;
        }
        switch (style & 0xF000) {
            case 0x1000:
                pen.join = WmfLineJoin::Bevel;
                break;
            case 0x2000:
                pen.join = WmfLineJoin::Miter;
                break;
            default:
                break;
        }
        pen.width = std::abs(p.i16(1));  // the y of the width point is not used
        // The colour follows the style word and the two words of the width point.
        pen.color = p.color(3);
        pic_.pens.push_back(pen);
        addObject(SlotKind::Pen, static_cast<std::uint32_t>(pic_.pens.size() - 1));
    }

    // Style, two words of colour, then hatch. All four words must be present, whatever the style.
    void createBrush(const Params& p) {
        WmfBrush brush;
        const std::uint16_t style = p.u16(0);
        brush.color = p.color(1);
        const std::uint16_t hatch = p.u16(3);
        // A hatched brush with a hatch above 5 matches no branch and keeps the default style with
        // its colour, so the cast to WmfHatch sees only 0 to 5.
        if (style == 1) {
            brush.style = WmfBrushStyle::None;
        } else if (style == 2 && hatch <= 5) {
            brush.style = WmfBrushStyle::Hatched;
            brush.hatch = static_cast<WmfHatch>(hatch);
        } else if (style == 3 || style == 5 || style == 6) {
            // A pattern named by handle: the pattern itself is not in the record.
            brush.style = WmfBrushStyle::Pattern;
            brush.color = WmfColor{128, 128, 128};
        }
        addBrush(std::move(brush));
    }

    // Adds a brush even when the pattern cannot be used, because the record must still take up its
    // slot. The brush is then plain mid grey with an empty pattern. For the form that is not a
    // DIB, the parameters are not read at all.
    void createPatternBrush(const Params& p, bool dib) {
        WmfBrush brush;
        brush.style = WmfBrushStyle::Pattern;
        brush.color = WmfColor{128, 128, 128};
        if (dib) {
            const std::uint16_t style = p.u16(0);
            const std::uint16_t colorUsage = p.u16(1);
            const std::span<const std::uint8_t> bytes = p.rest(2);
            // Style 3 holds a device-dependent bitmap, colour usage 1 palette indices.
            if (style != 3 && colorUsage == 0 && dibInfo(bytes))
                brush.pattern.assign(bytes.begin(), bytes.end());
        }
        addBrush(std::move(brush));
    }

    void addBrush(WmfBrush brush) {
        pic_.brushes.push_back(std::move(brush));
        addObject(SlotKind::Brush, static_cast<std::uint32_t>(pic_.brushes.size() - 1));
    }

    void createFont(const Params& p) {
        // Five words (height, width, escapement, orientation, weight), then eight single bytes
        // starting at offset 10. Orientation and the last four bytes are not kept.
        const std::span<const std::uint8_t> fixed = p.bytes(0, 18);
        WmfFont font;
        font.height = p.i16(0);
        font.width = p.i16(1);
        font.escapement = p.i16(2);
        font.weight = p.i16(4);
        font.italic = fixed[10] != 0;
        font.underline = fixed[11] != 0;
        font.strikeOut = fixed[12] != 0;
        font.charset = fixed[13];
        const std::span<const std::uint8_t> face = p.rest(9);
        // The name ends at the first zero byte, after 32 bytes or at the end of the record,
        // whichever comes first, so a record that leaves out the padding is accepted.
        const std::size_t limit = std::min<std::size_t>(face.size(), 32);
        const auto end = std::find(face.begin(), face.begin() + static_cast<std::ptrdiff_t>(limit),
                                   std::uint8_t{0});
        font.face =
            windows1252ToUtf8(std::string_view(reinterpret_cast<const char*>(face.data()),
                                               static_cast<std::size_t>(end - face.begin())));
        pic_.fonts.push_back(std::move(font));
        addObject(SlotKind::Font, static_cast<std::uint32_t>(pic_.fonts.size() - 1));
    }

    void selectObject(std::uint16_t index) {
        // An index beyond the table leaves the selection alone, as does a slot that is free or
        // holds a palette or region.
        if (index >= slots_.size())
            return;
        const Slot& s = slots_[index];
        switch (s.kind) {
            case SlotKind::Pen:
                dc_.pen = s.index;
                break;
            case SlotKind::Brush:
                dc_.brush = s.index;
                break;
            case SlotKind::Font:
                dc_.font = s.index;
                break;
            default:
                break;
        }
    }

    void deleteObject(std::uint16_t index) {
        // What is selected stays in effect: operations refer to the tables, not to slots.
        if (index >= slots_.size() || slots_[index].kind == SlotKind::Free)
            return;
        slots_[index] = {SlotKind::Free, 0};
        // A slot is in free_ exactly while its kind is Free; addObject undoes both together.
        free_.insert(index);
    }

    // --- clip ---

    WmfFrameRect toFrame(const WmfRect& r) const {
        // Clips are kept as fractions of the window, so later window changes do not move them.
        // With x 100 and width 200, the edges 150 and 250 become 0.25 and 0.75. A negative width
        // or height would reverse the edges, hence the sorting.
        const WmfWindow& w = window();
        const double x0 = (r.left - w.x) / static_cast<double>(w.width);
        const double x1 = (r.right - w.x) / static_cast<double>(w.width);
        const double y0 = (r.top - w.y) / static_cast<double>(w.height);
        const double y1 = (r.bottom - w.y) / static_cast<double>(w.height);
        return WmfFrameRect{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    }

    // Appends a new clip and makes it current. The callers edit a copy, so operations already
    // emitted keep the clip they were drawn with.
    void setClip(WmfClip clip) {
        pic_.clips.push_back(std::move(clip));
        dc_.clip = static_cast<std::uint32_t>(pic_.clips.size() - 1);
    }

    void intersectClip(const WmfRect& r) {
        WmfClip clip = pic_.clips[dc_.clip];
        const WmfFrameRect f = toFrame(r);
        if (clip.limited) {
            WmfFrameRect& in = clip.include;
            // Left and top are settled first, so that right and bottom can be held at or beyond
            // them. Intersecting 0 to 0.5 with 0.7 to 0.9 gives 0.7 to 0.7, an empty box and not a
            // reversed one.
            in.left = std::max(in.left, f.left);
            in.top = std::max(in.top, f.top);
            in.right = std::max(in.left, std::min(in.right, f.right));
            in.bottom = std::max(in.top, std::min(in.bottom, f.bottom));
        } else {
            clip.limited = true;
            clip.include = f;
        }
        setClip(std::move(clip));
    }

    void excludeClip(const WmfRect& r) {
        WmfClip clip = pic_.clips[dc_.clip];
        // Each exclusion stores a new clip with a copy of the whole list, so the limit also bounds
        // how much a long run of these records can add.
        if (clip.exclude.size() >= kWmfMaxExcludedRects)
            return;  // further holes are not kept
        clip.exclude.push_back(toFrame(r));
        setClip(std::move(clip));
    }

    void offsetClip(int x, int y) {
        // Clip 0 has no edges to move.
        if (dc_.clip == 0)
            return;
        WmfClip clip = pic_.clips[dc_.clip];
        // An offset is a distance, so it is scaled by the window's size only and its origin plays
        // no part.
        const double dx = x / static_cast<double>(window().width);
        const double dy = y / static_cast<double>(window().height);
        auto shift = [&](WmfFrameRect& f) {
            const double l = f.left + dx, r = f.right + dx, t = f.top + dy, b = f.bottom + dy;
            f = WmfFrameRect{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
        };
        if (clip.limited)
            shift(clip.include);
        for (WmfFrameRect& f : clip.exclude)
            shift(f);
        setClip(std::move(clip));
    }

    // --- saved states ---

    void restoreDc(int n) {
        // A negative n counts back from the latest save, a positive one is the number of the save
        // from 1. With three saved, -1 restores the third and keeps two, while 1 restores the
        // first and keeps none. Zero or a number out of range changes nothing.
        std::size_t keep = 0;
        if (n < 0 && static_cast<std::size_t>(-n) <= saved_.size())
            keep = saved_.size() - static_cast<std::size_t>(-n);
        else if (n > 0 && static_cast<std::size_t>(n) <= saved_.size())
            keep = static_cast<std::size_t>(n) - 1;
        else
            return;
        // Must come before the resize, which drops this state and those saved after it.
        dc_ = saved_[keep];
        saved_.resize(keep);
    }

    // --- text ---

    void text(WmfPoint at, std::span<const std::uint8_t> bytes, std::vector<int> dx, bool opaque,
              bool clipped, const WmfRect& rect) {
        const auto nul = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
        const std::size_t n = static_cast<std::size_t>(nul - bytes.begin());
        // Empty text still counts when opaque is set, because the rectangle has to be filled.
        if (n == 0 && !opaque)
            return;
        WmfText t;
        t.text =
            windows1252ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), n));
        // Text ends at its first zero byte, so advances past it are dropped. They belong to the
        // source bytes, one per character, and not to the UTF-8 bytes in t.text, which can be
        // more.
        if (dx.size() > n)
            dx.resize(n);
        t.dx = std::move(dx);
        t.opaque = opaque;
        t.clipped = clipped;
        t.rect = rect;
        pic_.texts.push_back(std::move(t));
        WmfOperation& op = emit(WmfOpKind::Text);
        // With this alignment flag the record's own position is ignored in favour of the current
        // one.
        op.points = {(dc_.textAlign & kWmfAlignUpdateCp) ? dc_.position : at};
        op.item = static_cast<std::uint32_t>(pic_.texts.size() - 1);
    }

    void textOut(const Params& p) {
        const std::size_t length = p.u16(0);
        // The string is padded to whole words and y and x follow it. With length 5 it takes words
        // 1 to 3, y is word 4 and x is word 5.
        const std::size_t words = (length + 1) / 2;
        const std::span<const std::uint8_t> bytes = p.bytes(1, length);
        const int y = p.i16(1 + words);
        const int x = p.i16(2 + words);
        text(WmfPoint{x, y}, bytes, {}, false, false, WmfRect{});
    }

    void extTextOut(const Params& p) {
        const int y = p.i16(0);
        const int x = p.i16(1);
        const std::size_t length = p.u16(2);
        const std::uint16_t options = p.u16(3);
        std::size_t word = 4;
        WmfRect rect;
        // The rectangle is present only with one of these flags and moves the string from word 4
        // to word 8. Unlike other rectangles in records, it is stored left, top, right, bottom.
        if (options & (kEtoOpaque | kEtoClipped)) {
            rect = WmfRect{p.i16(4), p.i16(5), p.i16(6), p.i16(7)};
            word = 8;
        }
        const std::span<const std::uint8_t> bytes = p.bytes(word, length);
        word += (length + 1) / 2;
        // The advances are optional: writers leave them out.
        std::vector<int> dx;
        const std::size_t step = (options & kEtoPdy) ? 2 : 1;
        // The advances are taken in full or not at all. Five characters without a rectangle end at
        // word 7, so 12 words are needed, or 17 with x, y pairs, of which only x is kept.
        if (length > 0 && p.words() >= word + length * step) {
            dx.reserve(length);
            for (std::size_t i = 0; i < length; ++i)
                dx.push_back(p.i16(word + i * step));
        }
        text(WmfPoint{x, y}, bytes, std::move(dx), (options & kEtoOpaque) != 0,
             (options & kEtoClipped) != 0, rect);
    }

    // --- bitmaps ---

    void patternFill(std::uint32_t rop, const WmfRect& dest) {
        WmfOperation& op = emit(WmfOpKind::PatternFill);
        op.points = {WmfPoint{dest.left, dest.top}, WmfPoint{dest.right, dest.bottom}};
        op.rop = rop;
    }

    // The part of the bitmap a record copies: x, y, width and height in pixels.
    struct Source {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    // fromBottom: y counts from the bottom row of a bottom-up DIB (StretchDIB), else from
    // the top row.
    void bitmap(std::uint32_t rop, Source source, const WmfRect& dest,
                std::span<const std::uint8_t> dib, bool fromBottom) {
        // Decided before the DIB is looked at, so an operation that ignores the source still draws
        // as a fill when its bitmap is unusable.
        if (!ropUsesSource(rop)) {
            patternFill(rop, dest);
            return;
        }
        const std::optional<DibInfo> info = dibInfo(dib);
        if (!info)
            return;  // an unusable bitmap is left out, the rest of the picture is drawn
        // Turns the row into one counted from the top: in an image of 100 rows, 20 rows from row
        // 10 at the bottom start at row 100 - 10 - 20 = 70.
        if (fromBottom && !info->topDown)
            source.y = static_cast<int>(info->height - source.y - source.height);
        WmfBitmap b;
        b.dib.assign(dib.begin(), dib.end());
        b.dest = dest;
        b.source = sized(source.x, source.y, source.width, source.height);
        b.rop = rop;
        pic_.bitmaps.push_back(std::move(b));
        // The operation has no points; its place is the dest of the bitmap entry it names.
        emit(WmfOpKind::Bitmap).item = static_cast<std::uint32_t>(pic_.bitmaps.size() - 1);
    }

    // A negative width or height is kept, so right or bottom may come out smaller than x or y.
    static WmfRect sized(int x, int y, int width, int height) {
        return WmfRect{x, y, x + width, y + height};
    }

    void dibBitBlt(const Params& p, bool withBitmap) {
        const std::uint32_t rop = p.u32(0);
        // Without a bitmap an unused word 4 follows the source position, so the size and
        // destination sit one word later than in the form below.
        if (!withBitmap) {
            patternFill(rop, sized(p.i16(8), p.i16(7), p.i16(6), p.i16(5)));
            return;
        }
        // One width and height serve both source and destination, as this record does not scale.
        // The DIB starts at word 8.
        const int ySrc = p.i16(2), xSrc = p.i16(3), height = p.i16(4), width = p.i16(5);
        bitmap(rop, Source{xSrc, ySrc, width, height}, sized(p.i16(7), p.i16(6), width, height),
               p.rest(8), false);
    }

    void dibStretchBlt(const Params& p, bool withBitmap) {
        const std::uint32_t rop = p.u32(0);
        // Here too an unused word, number 6, moves the destination fields up by one compared with
        // the form that has a bitmap.
        if (!withBitmap) {
            patternFill(rop, sized(p.i16(10), p.i16(9), p.i16(8), p.i16(7)));
            return;
        }
        bitmap(rop, Source{p.i16(5), p.i16(4), p.i16(3), p.i16(2)},
               sized(p.i16(9), p.i16(8), p.i16(7), p.i16(6)), p.rest(10), false);
    }

    void stretchDib(const Params& p) {
        const std::uint32_t rop = p.u32(0);
        const std::uint16_t colorUsage = p.u16(2);
        const WmfRect dest = sized(p.i16(10), p.i16(9), p.i16(8), p.i16(7));
        // The colour usage in word 2 puts these fields one word later than in dibStretchBlt, and
        // the DIB starts at word 11.
        const Source source{p.i16(6), p.i16(5), p.i16(4), p.i16(3)};
        const std::span<const std::uint8_t> dib = p.rest(11);
        // An operation that does not read the source needs no colours from the bitmap, so it goes
        // on and becomes a fill.
        if (colorUsage != 0 && ropUsesSource(rop))
            return;  // colours as palette indices: no palette to look them up in
        bitmap(rop, source, dest, dib, true);
    }

    // --- dispatch ---

    void play(std::uint16_t function, const Params& p) {
        // Parameters missing from a record throw out of run(), so the caller gets no partial
        // picture.
        switch (function) {
            case kSetBkColor:
                dc_.bkColor = p.color(0);
                break;
            case kSetBkMode: {
                const std::uint16_t mode = p.u16(0);
                // Any other mode leaves the current one in force.
                if (mode == 1)
                    dc_.bkMode = WmfBkMode::Transparent;
                else if (mode == 2)
                    dc_.bkMode = WmfBkMode::Opaque;
                break;
            }
            case kSetPolyFillMode: {
                const std::uint16_t mode = p.u16(0);
                if (mode == 1)
                    dc_.fillMode = WmfFillMode::Alternate;
                else if (mode == 2)
                    dc_.fillMode = WmfFillMode::Winding;
                break;
            }
            case kSetTextColor:
                dc_.textColor = p.color(0);
                break;
            case kSetTextAlign:
                dc_.textAlign = p.u16(0);
                break;
            case kSetWindowOrg: {
                WmfWindow w = window();
                w.y = p.i16(0);
                w.x = p.i16(1);
                setWindow(w);
                break;
            }
            case kSetWindowExt: {
                WmfWindow w = window();
                // If either side is 0, setWindow refuses the whole change, the other side
                // included.
                w.height = p.i16(0);
                w.width = p.i16(1);
                setWindow(w);
                break;
            }
            case kOffsetWindowOrg: {
                WmfWindow w = window();
                w.y += p.i16(0);
                w.x += p.i16(1);
                setWindow(w);
                break;
            }
            case kScaleWindowExt: {
                const int yDenom = p.i16(0), yNum = p.i16(1), xDenom = p.i16(2), xNum = p.i16(3);
                if (xDenom == 0 || yDenom == 0)
                    break;
                WmfWindow w = window();
                // The product is formed in 64 bits before dividing: width 1000 scaled by 3 / 2
                // gives 1500. A result that rounds down to 0 is refused by setWindow.
                w.width = static_cast<int>(static_cast<long long>(w.width) * xNum / xDenom);
                w.height = static_cast<int>(static_cast<long long>(w.height) * yNum / yDenom);
                setWindow(w);
                break;
            }
            case kMoveTo:
                dc_.position = WmfPoint{p.i16(1), p.i16(0)};
                break;
            case kLineTo: {
                const WmfPoint to{p.i16(1), p.i16(0)};
                // The line runs from the old position, so the position may move only afterwards.
                emit(WmfOpKind::Line).points = {dc_.position, to};
                dc_.position = to;
                break;
            }
            case kPolyline:
            case kPolygon: {
                std::vector<WmfPoint> pts = points(p, 1, p.u16(0));
                // A count of 0 is valid but adds no operation.
                if (pts.empty())
                    break;
                emit(function == kPolygon ? WmfOpKind::Polygon : WmfOpKind::Polyline).points =
                    std::move(pts);
                break;
            }
            case kPolyPolygon: {
                const std::size_t polygons = p.u16(0);
                // Makes sure that all the sizes are there before memory is reserved for them.
                p.need(1 + polygons);
                std::vector<std::uint16_t> sizes;
                sizes.reserve(polygons);
                std::size_t total = 0;
                for (std::size_t i = 0; i < polygons; ++i) {
                    sizes.push_back(p.u16(1 + i));
                    total += sizes.back();
                }
                // The points of all polygons follow the sizes in one run. With two polygons of 3
                // and 4 points they start at word 3, and 3 + 14 = 17 words are needed. The stored
                // sizes thus add up to the number of points.
                std::vector<WmfPoint> pts = points(p, 1 + polygons, total);
                if (pts.empty())
                    break;
                WmfOperation& op = emit(WmfOpKind::PolyPolygon);
                op.points = std::move(pts);
                op.polygonSizes = std::move(sizes);
                break;
            }
            case kRectangle:
                shape(WmfOpKind::Rectangle, corners(p, 0));
                break;
            case kEllipse:
                shape(WmfOpKind::Ellipse, corners(p, 0));
                break;
            case kRoundRect: {
                // The corner ellipse comes first, height then width. It becomes the third point,
                // which is therefore a size and not a place.
                const WmfRect r = corners(p, 2);
                emit(WmfOpKind::RoundRect).points = {WmfPoint{r.left, r.top},
                                                     WmfPoint{r.right, r.bottom},
                                                     WmfPoint{p.i16(1), p.i16(0)}};
                break;
            }
            case kArc:
            case kPie:
            case kChord: {
                // The words before the corners hold the end point and then the start point, each y
                // first. The operation lists them as corners, start, end.
                const WmfRect r = corners(p, 4);
                const WmfOpKind kind = function == kArc   ? WmfOpKind::Arc
                                       : function == kPie ? WmfOpKind::Pie
                                                          : WmfOpKind::Chord;
                emit(kind).points = {WmfPoint{r.left, r.top}, WmfPoint{r.right, r.bottom},
                                     WmfPoint{p.i16(3), p.i16(2)}, WmfPoint{p.i16(1), p.i16(0)}};
                break;
            }
            case kSetPixel: {
                // A pixel has a colour of its own and does not take one from the pen or brush.
                const WmfColor color = p.color(0);
                WmfOperation& op = emit(WmfOpKind::Pixel);
                op.points = {WmfPoint{p.i16(3), p.i16(2)}};
                op.color = color;
                break;
            }
            case kTextOut:
                textOut(p);
                break;
            case kExtTextOut:
                extTextOut(p);
                break;
            case kPatBlt:
                patternFill(p.u32(0), sized(p.i16(5), p.i16(4), p.i16(3), p.i16(2)));
                break;
            case kDibBitBlt:
                // Exactly 9 words means that no bitmap is attached; any other count is read as the
                // form with one.
                dibBitBlt(p, p.words() != (kDibBitBlt >> 8));
                break;
            case kDibStretchBlt:
                dibStretchBlt(p, p.words() != (kDibStretchBlt >> 8));
                break;
            case kStretchDib:
                stretchDib(p);
                break;
            case kSaveDc:
                saved_.push_back(dc_);
                break;
            case kRestoreDc:
                restoreDc(p.i16(0));
                break;
            case kIntersectClipRect:
                intersectClip(corners(p, 0));
                break;
            case kExcludeClipRect:
                excludeClip(corners(p, 0));
                break;
            case kOffsetClipRgn:
                offsetClip(p.i16(1), p.i16(0));
                break;
            case kSelectClipRegion:
                // Back to the unlimited clip, so earlier intersections and exclusions end here
                // too.
                dc_.clip = 0;
                break;  // region clips are not kept
            case kCreatePenIndirect:
                createPen(p);
                break;
            case kCreateBrushIndirect:
                createBrush(p);
                break;
            case kCreateFontIndirect:
                createFont(p);
                break;
            case kCreatePatternBrush:
                createPatternBrush(p, false);
                break;
            case kDibCreatePatternBrush:
                createPatternBrush(p, true);
                break;
            case kCreatePalette:
            case kCreateRegion:
                // These objects are not kept, but they must take up a slot, or the objects created
                // after them would get the wrong numbers.
                addObject(SlotKind::Other, 0);
                break;
            case kSelectObject:
                selectObject(p.u16(0));
                break;
            case kDeleteObject:
                deleteObject(p.u16(0));
                break;
            default:
                break;  // records without a drawing of their own, or unknown ones
        }
    }

    // index points into the picture table that kind selects; for Free and Other it is 0 and not
    // used.
    struct Slot {
        SlotKind kind = SlotKind::Free;
        std::uint32_t index = 0;
    };

    std::span<const std::uint8_t> data_;
    WmfPicture pic_;
    DcState dc_;
    // Full copies of dc_, oldest first. Their indexes stay valid because the picture's tables only
    // grow.
    std::vector<DcState> saved_;
    std::vector<Slot> slots_;
    std::set<std::size_t> free_;  // freed slots below slots_.size(), lowest reused first
    std::size_t objectLimit_ = 0;
};

// Code points of the bytes 80 to 9F hex; the unassigned ones keep their own value.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

// Throws FormatError when the header or the record chain is damaged, or when a record is too short
// for the parameters read from it.
WmfPicture readWmf(std::span<const std::uint8_t> data) {
    return Player(data).run();
}

// Puts the 14-byte BMP file header in front of a packed DIB, which is otherwise written unchanged.
// The result is empty when dibInfo rejects the DIB or the total size would not fit the 32-bit size
// field.
Bytes bmpFileOfDib(std::span<const std::uint8_t> dib) {
    const std::optional<DibInfo> info = dibInfo(dib);
    if (!info || dib.size() > std::numeric_limits<std::uint32_t>::max() - 14)
        return {};
    ByteWriter out;
    out.u8('B');
    out.u8('M');
    out.u32(static_cast<std::uint32_t>(14 + dib.size()));
    out.u32(0);  // two reserved words
    // Counted from the start of the file: a 40-byte header with 256 colours gives 14 + 1064 =
    // 1078.
    out.u32(static_cast<std::uint32_t>(14 + info->pixelOffset));
    out.raw(dib.data(), dib.size());
    return out.take();
}

std::string windows1252ToUtf8(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size());
    for (const char c : ansi) {
        // char may be signed; without the cast, bytes from 80 hex up could turn negative and miss
        // the table.
        const auto b = static_cast<unsigned char>(c);
        // Only 80 to 9F hex need the table; the other bytes equal their code points. Byte 80 hex
        // becomes 20AC hex and is written as E2 82 AC.
        const char32_t cp = (b >= 0x80 && b < 0xA0) ? kWindows1252High[b - 0x80] : b;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            // Two bytes for code points from 80 to 7FF hex: E9 hex becomes C3 A9.
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            // Three bytes are the most needed, since the table holds no value above FFFF hex.
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

}  // namespace corvanta
