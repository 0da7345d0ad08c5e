// Metafiles read into drawing operations: small hand-made metafiles, the device state the
// operations carry, bitmaps, and damage that is refused before anything is read past it.
#include "store/wmf_records.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/fakes/metafile_bytes.h"

namespace corvanta {
namespace {

using testing::concat;
using testing::record;
using testing::rectangle;
using testing::selectObject;
using testing::solidBrush;
using testing::words;

// Placeable header: box 0,0 .. 1000,500 at 1440 per inch (checksum not used by readers).
const Bytes kPlaceable = {0xD7, 0xCD, 0xC6, 0x9A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE8,
                          0x03, 0xF4, 0x01, 0xA0, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
// A record of 3 words, its header alone, with function number 0.
const Bytes kEof = {0x03, 0x00, 0x00, 0x00, 0x00, 0x00};

// Standard header: disk metafile, 9 words, version 0x300, the object count.
Bytes standardHeader(int objects) {
    // The nine words take 18 bytes, and the object count is the sixth. The file size and the
    // largest record size stay 0 although records follow, so pictures built on this header are
    // read only if the reader does not rely on those two fields.
    return words({2, 9, 0x0300, 0, 0, objects, 0, 0, 0});
}

Bytes placeableMetafile(const Bytes& records, int objects = 4) {
    // The end record is always appended, so a test that needs it missing or followed by more bytes
    // has to join the parts itself.
    return concat({kPlaceable, standardHeader(objects), records, kEof});
}

// Tests that go through here get the 1000 x 500 box as frame and first window, and an object table
// of 4 slots unless they ask for another size.
WmfPicture read(const Bytes& records, int objects = 4) {
    return readWmf(placeableMetafile(records, objects));
}

// More records; parameters are written in the order the file holds them.
Bytes pen(int style, int width, int r, int g, int b) {
    // The width is a point whose y is 0. The colour fills two words with red in the lowest byte:
    // 0x11, 0x22, 0x33 are written as 0x2211 and 0x0033.
    return record(0x02FA, {style, width, 0, r | (g << 8), b});  // CreatePenIndirect
}
Bytes deleteObject(int index) {
    // The index is a slot of the object table, counted from 0 in the order of creation until a
    // freed slot is used again.
    return record(0x01F0, {index});
}
Bytes windowOrg(int x, int y) {
    // The file holds y before x, so the arguments change places here and the tests can name x
    // first.
    return record(0x020B, {y, x});
}
Bytes windowExt(int x, int y) {
    return record(0x020C, {y, x});
}

// The bytes are spelled out in full, so this test still checks the format if one of the helpers
// that build the other metafiles is wrong.
TEST(WmfRecords, RedRectangleFromHandWrittenBytes) {
    const Bytes file = {
        // placeable header: box 0,0 .. 100,100, 1440 per inch
        0xD7, 0xCD, 0xC6, 0x9A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0x64, 0x00, 0xA0,
        0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        // standard header, one object
        0x02, 0x00, 0x09, 0x00, 0x00, 0x03, 0x24, 0x00, 0x00, 0x00, 0x01, 0x00, 0x07, 0x00, 0x00,
        0x00, 0x00, 0x00,
        // CreateBrushIndirect: solid, red
        0x07, 0x00, 0x00, 0x00, 0xFC, 0x02, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00,
        // SelectObject 0
        0x04, 0x00, 0x00, 0x00, 0x2D, 0x01, 0x00, 0x00,
        // Rectangle: bottom 40, right 60, top 10, left 20
        0x07, 0x00, 0x00, 0x00, 0x1B, 0x04, 0x28, 0x00, 0x3C, 0x00, 0x0A, 0x00, 0x14, 0x00,
        // end of file
        0x03, 0x00, 0x00, 0x00, 0x00, 0x00};
    const WmfPicture pic = readWmf(file);
    EXPECT_TRUE(pic.placeable);
    EXPECT_EQ(pic.frame, (WmfRect{0, 0, 100, 100}));
    EXPECT_EQ(pic.inch, 1440);
    // ASSERT, because the next line takes the first element, which does not exist in an empty
    // list.
    ASSERT_EQ(pic.operations.size(), 1u);
    const WmfOperation& op = pic.operations[0];
    EXPECT_EQ(op.kind, WmfOpKind::Rectangle);
    // The record lists bottom, right, top, left. The operation holds two corners with x first, the
    // top left one before the bottom right one.
    EXPECT_EQ(op.points, (std::vector<WmfPoint>{{20, 10}, {60, 40}}));
    // An operation holds indexes, not objects: its brush, pen, window and clip are looked up in
    // the lists of the picture it came with.
    EXPECT_EQ(pic.brushes[op.brush].style, WmfBrushStyle::Solid);
    EXPECT_EQ(pic.brushes[op.brush].color, (WmfColor{255, 0, 0}));
    // The pen and window a device starts with: black, one pixel; the placeable box.
    EXPECT_EQ(pic.pens[op.pen].style, WmfPenStyle::Solid);
    EXPECT_EQ(pic.pens[op.pen].width, 0);
    EXPECT_EQ(pic.pens[op.pen].color, (WmfColor{0, 0, 0}));
    EXPECT_EQ(pic.windows[op.window], (WmfWindow{0, 0, 100, 100}));
    // Index 0 is the clip in force before a clip record has been read;
    // ClipRectanglesAreFractionsOfTheFrame expects the same index once the clip is ended.
    EXPECT_EQ(op.clip, 0u);
}

// The records are in file order, mostly last parameter first, while the points are in the order
// the operation gives them, x before y.
struct ShapeCase {
    std::string name;
    Bytes records;
    WmfOpKind kind;
    std::vector<WmfPoint> points;
};

TEST(WmfRecords, DrawingRecordsBecomeOperations) {
    // The arc shows how the order turns round: 1, 2 is the end as y, x, then 3, 4 the start, then
    // bottom 40, right 30, top 20, left 10. The points come out as the two corners, the start {4,
    // 3} and the end {2, 1}. The pattern blit stores height 20, width 30, y 2, x 1, so its far
    // corner is 1 + 30, 2 + 20.
    const std::vector<ShapeCase> cases = {
        {"line from the current position",
         concat({record(0x0214, {5, 4}), record(0x0213, {9, 8})}),
         WmfOpKind::Line,
         {{4, 5}, {8, 9}}},
        {"line from the origin without MoveTo",
         record(0x0213, {9, 8}),
         WmfOpKind::Line,
         {{0, 0}, {8, 9}}},
        {"polyline",
         record(0x0325, {3, 1, 2, 3, 4, -5, -6}),
         WmfOpKind::Polyline,
         {{1, 2}, {3, 4}, {-5, -6}}},
        {"polygon",
         record(0x0324, {3, 0, 0, 10, 0, 5, 8}),
         WmfOpKind::Polygon,
         {{0, 0}, {10, 0}, {5, 8}}},
        {"ellipse", record(0x0418, {40, 30, 20, 10}), WmfOpKind::Ellipse, {{10, 20}, {30, 40}}},
        {"round rectangle with its corner size",
         record(0x061C, {6, 8, 40, 30, 20, 10}),
         WmfOpKind::RoundRect,
         {{10, 20}, {30, 40}, {8, 6}}},
        {"arc",
         record(0x0817, {1, 2, 3, 4, 40, 30, 20, 10}),
         WmfOpKind::Arc,
         {{10, 20}, {30, 40}, {4, 3}, {2, 1}}},
        {"pie",
         record(0x081A, {1, 2, 3, 4, 40, 30, 20, 10}),
         WmfOpKind::Pie,
         {{10, 20}, {30, 40}, {4, 3}, {2, 1}}},
        {"chord",
         record(0x0830, {1, 2, 3, 4, 40, 30, 20, 10}),
         WmfOpKind::Chord,
         {{10, 20}, {30, 40}, {4, 3}, {2, 1}}},
        {"pixel", record(0x041F, {0x00FF, 0x0000, 7, 6}), WmfOpKind::Pixel, {{6, 7}}},
        {"pattern blit",
         record(0x061D, {0x0021, 0x00F0, 20, 30, 2, 1}),
         WmfOpKind::PatternFill,
         {{1, 2}, {31, 22}}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const WmfPicture pic = read(c.records);
        // The first case has two records but still one operation: MoveTo only sets the current
        // position from which the line starts.
        ASSERT_EQ(pic.operations.size(), 1u);
        EXPECT_EQ(pic.operations[0].kind, c.kind);
        EXPECT_EQ(pic.operations[0].points, c.points);
    }
}

TEST(WmfRecords, PolyPolygonKeepsTheSizeOfEachPolygon) {
    const WmfPicture pic = read(record(0x0538, {2, 3, 4,                    // sizes
                                                0, 0, 4, 0, 0, 4,           // triangle
                                                1, 1, 2, 1, 2, 2, 1, 2}));  // square
    ASSERT_EQ(pic.operations.size(), 1u);
    const WmfOperation& op = pic.operations[0];
    EXPECT_EQ(op.kind, WmfOpKind::PolyPolygon);
    // The points of all polygons share one list, and these sizes are the only way to divide it.
    // The second polygon starts at index 3, the size of the first.
    EXPECT_EQ(op.polygonSizes, (std::vector<std::uint16_t>{3, 4}));
    ASSERT_EQ(op.points.size(), 7u);
    EXPECT_EQ(op.points[3], (WmfPoint{1, 1}));
}

TEST(WmfRecords, TextOutDecodesItsBytes) {
    // The three state records draw nothing themselves; their values are copied into the operation
    // of the text that follows. The text record holds the length, the bytes, then y 30 and x 20.
    const WmfPicture pic = read(concat({
        record(0x0209, {0x0000, 0x00FF}),  // SetTextColor blue
        record(0x0102, {1}),               // SetBkMode transparent
        record(0x012E, {0x0018}),          // SetTextAlign baseline
        record(0x0521, concat({words({2}), Bytes{'H', 'i'}, words({30, 20})})),
    }));
    ASSERT_EQ(pic.operations.size(), 1u);
    const WmfOperation& op = pic.operations[0];
    EXPECT_EQ(op.kind, WmfOpKind::Text);
    EXPECT_EQ(op.points, (std::vector<WmfPoint>{{20, 30}}));
    EXPECT_EQ(op.textColor, (WmfColor{0, 0, 255}));
    EXPECT_EQ(op.bkMode, WmfBkMode::Transparent);
    EXPECT_EQ(op.textAlign, kWmfAlignBaseline);
    // The kind of an operation decides which list item refers to: texts here, bitmaps for a Bitmap
    // operation.
    const WmfText& t = pic.texts[op.item];
    EXPECT_EQ(t.text, "Hi");
    // TextOut has no advances in its record, so the list stays empty rather than being filled with
    // zeros.
    EXPECT_TRUE(t.dx.empty());
    EXPECT_FALSE(t.opaque);
}

TEST(WmfRecords, ExtTextOutWithRectangleAdvancesAndWindowsCharacters) {
    // y 7, x 5, three bytes (odd: one pad byte), opaque and clipped, rect 1,2,3,4,
    // the Euro sign, "e" acute and a NUL that ends the text, then three advances.
    const WmfPicture pic =
        read(record(0x0A32, concat({words({7, 5, 3, 0x0006, 1, 2, 3, 4}),
                                    Bytes{0x80, 0xE9, 0x00, 0x00}, words({10, 11, 12})})));
    ASSERT_EQ(pic.operations.size(), 1u);
    EXPECT_EQ(pic.operations[0].points, (std::vector<WmfPoint>{{5, 7}}));
    const WmfText& t = pic.texts[pic.operations[0].item];
    // 0x80 becomes the three bytes E2 82 AC and 0xE9 the two bytes C3 A9. The NUL is the third
    // character counted by the record, but it ends the text and does not appear in it.
    EXPECT_EQ(t.text, "\xE2\x82\xAC\xC3\xA9");
    // One advance is kept for each character left, not for each UTF-8 byte: two for a string of
    // five bytes. The 12 belonged to the NUL and goes with it.
    EXPECT_EQ(t.dx, (std::vector<int>{10, 11}));
    // The options word 0x0006 joins 0x0002 for opaque and 0x0004 for clipped.
    EXPECT_TRUE(t.opaque);
    EXPECT_TRUE(t.clipped);
    // This rectangle is stored left, top, right, bottom, unlike the Rectangle record, so its words
    // keep their order.
    EXPECT_EQ(t.rect, (WmfRect{1, 2, 3, 4}));
}

TEST(WmfRecords, TextPlacementAndEmptyTexts) {
    // With TA_UPDATECP the text goes to the current position, not to the recorded one.
    const WmfPicture atCp =
        read(concat({record(0x0214, {50, 40}), record(0x012E, {0x0001}),
                     record(0x0521, concat({words({1}), Bytes{'A', 0}, words({1, 1})}))}));
    ASSERT_EQ(atCp.operations.size(), 1u);
    // MoveTo stored y 50, x 40. The text record has its own position 1, 1, which would show up
    // here if the alignment flag were ignored.
    EXPECT_EQ(atCp.operations[0].points, (std::vector<WmfPoint>{{40, 50}}));

    // An empty opaque ExtTextOut fills its rectangle; an empty plain one draws nothing.
    const WmfPicture fills = read(record(0x0A32, {0, 0, 0, 0x0002, 1, 2, 3, 4}));
    ASSERT_EQ(fills.operations.size(), 1u);
    EXPECT_EQ(fills.texts[0].text, "");
    EXPECT_TRUE(fills.texts[0].opaque);
    // With options 0 the four words of the rectangle are not in the record at all, and a reader
    // that expected them would run past its end.
    EXPECT_TRUE(read(record(0x0A32, {0, 0, 0, 0})).operations.empty());
}

TEST(WmfRecords, FontPenAndBrushRecords) {
    // The words are height, width, escapement, orientation and weight. A negative height is stored
    // in two's complement, -12 as 0xFFF4, and has to be read back with its sign.
    Bytes font = words({static_cast<std::uint16_t>(-12), 0, 900, 0, 700});
    // Eight single bytes follow: italic, underline, strike-out, character set and four that are 0
    // here. The face name then runs up to its NUL.
    font.insert(font.end(), {1, 1, 0, 2, 0, 0, 0, 0, 'A', 'r', 'i', 'a', 'l', 0});
    // The four creations fill slots 0 to 3, exactly the default table size. The first rectangle is
    // drawn with the font, pen and hatched brush selected; before the second only the brush
    // changes.
    const WmfPicture pic = read(concat({
        record(0x02FB, font),                    // object 0
        pen(0x0201, 25, 0x11, 0x22, 0x33),       // object 1: dash, flat caps
        record(0x02FC, {2, 0x00FF, 0x0000, 4}),  // object 2: hatched cross, red
        record(0x02FC, {1, 0, 0, 0}),            // object 3: hollow
        selectObject(0),
        selectObject(1),
        selectObject(2),
        rectangle(0, 0, 1, 1),
        selectObject(3),
        rectangle(0, 0, 1, 1),
    }));
    ASSERT_EQ(pic.operations.size(), 2u);
    const WmfOperation& op = pic.operations[0];
    const WmfFont& f = pic.fonts[op.font];
    EXPECT_EQ(f.height, -12);
    EXPECT_EQ(f.escapement, 900);
    EXPECT_EQ(f.weight, 700);
    EXPECT_TRUE(f.italic);
    EXPECT_TRUE(f.underline);
    EXPECT_FALSE(f.strikeOut);
    EXPECT_EQ(f.charset, 2);
    EXPECT_EQ(f.face, "Arial");
    // The style word 0x0201 carries two values: 1 in the low digit is the dash, and 0x0200 is the
    // flat cap.
    const WmfPen& p = pic.pens[op.pen];
    EXPECT_EQ(p.style, WmfPenStyle::Dash);
    EXPECT_EQ(p.cap, WmfLineCap::Flat);
    EXPECT_EQ(p.width, 25);
    EXPECT_EQ(p.color, (WmfColor{0x11, 0x22, 0x33}));
    const WmfBrush& b = pic.brushes[op.brush];
    EXPECT_EQ(b.style, WmfBrushStyle::Hatched);
    EXPECT_EQ(b.hatch, WmfHatch::Cross);
    EXPECT_EQ(b.color, (WmfColor{255, 0, 0}));
    // A hollow brush is still an object with its own entry, so operations that do not fill refer
    // to a brush of style None instead of to no brush.
    EXPECT_EQ(pic.brushes[pic.operations[1].brush].style, WmfBrushStyle::None);
}

TEST(WmfRecords, ObjectTableReusesTheLowestFreeSlot) {
    // The object count of 3 passed at the end makes the table full after three brushes, which is
    // what gets the sixth one refused.
    const WmfPicture pic = read(concat({
                                    solidBrush(1, 0, 0),  // slot 0
                                    solidBrush(2, 0, 0),  // slot 1
                                    solidBrush(3, 0, 0),  // slot 2
                                    deleteObject(1),
                                    deleteObject(0),
                                    solidBrush(4, 0, 0),  // slot 0 again
                                    solidBrush(5, 0, 0),  // slot 1 again
                                    solidBrush(6, 0, 0),  // table of 3 is full: refused
                                    selectObject(1),
                                    rectangle(0, 0, 1, 1),
                                    selectObject(0),
                                    rectangle(0, 0, 1, 1),
                                    selectObject(2),
                                    rectangle(0, 0, 1, 1),
                                    // A deleted slot and one past the table change nothing.
                                    deleteObject(2),
                                    selectObject(2),
                                    selectObject(7),
                                    rectangle(0, 0, 1, 1),
                                }),
                                3);
    // The red value serves as the name of a brush, so this list tells which brush was selected at
    // each rectangle.
    std::vector<int> reds;
    for (const WmfOperation& op : pic.operations)
        reds.push_back(pic.brushes[op.brush].color.red);
    // Slot 0 is freed after slot 1 yet filled first, so brush 4 lands in slot 0 and brush 5 in
    // slot 1. Selecting 1, 0 and 2 gives 5, 4 and 3. The last 3 remains because deleting slot 2
    // does not take the brush away from the device, and selecting an empty or missing slot leaves
    // the selection as it was.
    EXPECT_EQ(reds, (std::vector<int>{5, 4, 3, 3}));
}

TEST(WmfRecords, PaletteAndRegionObjectsTakeSlots) {
    // Palette and region are not drawn with, but they must take slots 0 and 1. If they were
    // skipped, the brush would land in slot 0 and selecting 2 would find nothing. Selecting the
    // palette must not disturb the brush either.
    const WmfPicture pic = read(concat({
        record(0x00F7, {0x0300, 0}),         // CreatePalette: slot 0
        record(0x06FF, {0, 0, 0, 0, 0, 0}),  // CreateRegion: slot 1
        solidBrush(9, 0, 0),                 // slot 2
        selectObject(0),
        selectObject(2),
        rectangle(0, 0, 1, 1),
    }));
    ASSERT_EQ(pic.operations.size(), 1u);
    EXPECT_EQ(pic.brushes[pic.operations[0].brush].color.red, 9);
}

TEST(WmfRecords, WindowRecordsChangeTheMapping) {
    // A rectangle follows each change, because an operation refers to the window as it was when
    // its record was read; later records must not alter earlier operations.
    const WmfPicture pic = read(concat({
        rectangle(0, 0, 1, 1),                                // the placeable box
        windowOrg(100, 200), rectangle(0, 0, 1, 1),           // origin moved
        windowExt(400, -300), rectangle(0, 0, 1, 1),          // flipped y axis
        windowExt(0, 50), rectangle(0, 0, 1, 1),              // a zero extent is refused
        record(0x020F, {-20, 10}), rectangle(0, 0, 1, 1),     // OffsetWindowOrg y -20, x 10
        record(0x0410, {1, 2, 4, 1}), rectangle(0, 0, 1, 1),  // ScaleWindowExt x 1/4, y 2/1
    }));
    // Each entry starts from the one before. The extent 0, 50 is refused as a whole, so its 50 is
    // not used either. The offset gives 100 + 10 and 200 - 20. The scale record holds y divisor, y
    // factor, x divisor, x factor: 400 * 1 / 4 = 100 and -300 * 2 / 1 = -600.
    const std::vector<WmfWindow> expected = {
        {0, 0, 1000, 500},     {100, 200, 1000, 500}, {100, 200, 400, -300},
        {100, 200, 400, -300}, {110, 180, 400, -300}, {110, 180, 100, -600},
    };
    // ASSERT, since the loop below indexes the operations by the length of the expected list.
    ASSERT_EQ(pic.operations.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pic.windows[pic.operations[i].window], expected[i]);
    }
}

TEST(WmfRecords, ModesReachTheOperations) {
    const WmfPicture pic = read(concat({
        record(0x0201, {0x3322, 0x0011}),  // SetBkColor
        record(0x0106, {2}),               // SetPolyFillMode winding
        record(0x0102, {7}),               // an unknown background mode changes nothing
        rectangle(0, 0, 1, 1),
    }));
    ASSERT_EQ(pic.operations.size(), 1u);
    // The low byte of the first word is red and its high byte green, so 0x3322 gives 0x22 and
    // 0x33; blue 0x11 comes from the second word.
    EXPECT_EQ(pic.operations[0].bkColor, (WmfColor{0x22, 0x33, 0x11}));
    EXPECT_EQ(pic.operations[0].fillMode, WmfFillMode::Winding);
    // Opaque is the mode a device starts with; the unknown mode 7 must leave it alone without
    // making the file an error.
    EXPECT_EQ(pic.operations[0].bkMode, WmfBkMode::Opaque);
}

TEST(WmfRecords, SavedStatesAreRestored) {
    // A negative argument of RestoreDC counts back from the newest saved state, a positive one
    // from the first. Restoring 1 while two states are saved therefore returns to the first and
    // drops the one above it, so the last -1 finds an empty stack.
    const WmfPicture pic = read(concat({
        solidBrush(1, 0, 0),
        selectObject(0),
        record(0x001E, {}),  // SaveDC: brush 1, box window
        solidBrush(2, 0, 0),
        selectObject(1),
        windowExt(10, 10),
        record(0x001E, {}),  // SaveDC: brush 2, 10 x 10
        solidBrush(3, 0, 0),
        selectObject(2),
        rectangle(0, 0, 1, 1),
        record(0x0127, {static_cast<std::uint16_t>(-1)}),
        rectangle(0, 0, 1, 1),
        record(0x001E, {}),
        record(0x0127, {1}),
        rectangle(0, 0, 1, 1),                             // back to the first saved state
        record(0x0127, {static_cast<std::uint16_t>(-1)}),  // nothing left: ignored
        rectangle(0, 0, 1, 1),
    }));
    std::vector<int> reds;
    std::vector<int> widths;
    for (const WmfOperation& op : pic.operations) {
        reds.push_back(pic.brushes[op.brush].color.red);
        widths.push_back(pic.windows[op.window].width);
    }
    // Brush and window come back together: 3 with 10 before any restore, 2 with 10 from the second
    // save, 1 with 1000 from the first. The final pair repeats because the last restore changes
    // nothing.
    EXPECT_EQ(reds, (std::vector<int>{3, 2, 1, 1}));
    EXPECT_EQ(widths, (std::vector<int>{10, 10, 1000, 1000}));
}

TEST(WmfRecords, ClipRectanglesAreFractionsOfTheFrame) {
    // Box 1000 x 500: IntersectClipRect 100,50 .. 600,450 and again 0,100 .. 500,500, then
    // ExcludeClipRect 200,200 .. 300,250; SelectClipRegion ends the clip.
    const WmfPicture pic = read(concat({
        record(0x0416, {450, 600, 50, 100}),
        record(0x0416, {500, 500, 100, 0}),
        record(0x0415, {250, 300, 200, 200}),
        rectangle(0, 0, 1, 1),
        record(0x012C, {0}),
        rectangle(0, 0, 1, 1),
    }));
    ASSERT_EQ(pic.operations.size(), 2u);
    const WmfClip& clip = pic.clips[pic.operations[0].clip];
    EXPECT_TRUE(clip.limited);
    // The two rectangles overlap in x 100 to 500 and y 100 to 450. Divided by the frame of 1000 x
    // 500, this is 0.1, 0.2, 0.5, 0.9.
    EXPECT_EQ(clip.include, (WmfFrameRect{0.1, 0.2, 0.5, 0.9}));
    ASSERT_EQ(clip.exclude.size(), 1u);
    // The excluded part is kept as a rectangle of its own and not cut out of include: 200 / 1000,
    // 200 / 500, 300 / 1000, 250 / 500.
    EXPECT_EQ(clip.exclude[0], (WmfFrameRect{0.2, 0.4, 0.3, 0.5}));
    EXPECT_EQ(pic.operations[1].clip, 0u);
}

// A 2 x 2 DIB, 24 bits, bottom-up: top row red, white; bottom row blue, green.
const Bytes kDib2x2 = {0x28, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01,
                       0x00, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00,
                       0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                       0x00,
                       // bottom row: blue, green, padding
                       0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00,
                       // top row: red, white, padding
                       0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00};

TEST(WmfRecords, BitmapRecordsKeepTheDibAndItsRectangles) {
    // Both rectangles hold left, top, right, bottom. A negative width or height is kept as a right
    // edge left of the left one or a bottom edge above the top one, which mirrors the image.
    struct Case {
        std::string name;
        Bytes record;
        WmfRect dest;
        WmfRect source;
    };
    // For StretchDIB with height -40 at y 50 the bottom edge is 50 - 40 = 10. Its source y 0 with
    // height 1 means the bottom row, which is row 1 to 2 counted from the top. DIBStretchBlt
    // counts its source y from the top already, so there y 1 gives the same row. Its width of -6
    // at x 4 puts the right edge at -2.
    const std::vector<Case> cases = {
        // rop, colour usage, source height, width, y, x, destination height, width, y, x
        {"StretchDIB",
         record(0x0F43, concat({words({0x0020, 0x00CC, 0, 2, 2, 0, 0, 40, 40, 50, 10}), kDib2x2})),
         {10, 50, 50, 90},
         {0, 0, 2, 2}},
        // Its source y counts from the bottom row: y 0, height 1 is the bottom row.
        {"StretchDIB, bottom row",
         record(0x0F43, concat({words({0x0020, 0x00CC, 0, 1, 2, 0, 0, -40, 40, 50, 10}), kDib2x2})),
         {10, 50, 50, 10},
         {0, 1, 2, 2}},
        // rop, source height, width, y, x, destination height, width, y, x
        {"DIBStretchBlt",
         record(0x0B41, concat({words({0x0020, 0x00CC, 1, 2, 1, 0, 8, -6, 3, 4}), kDib2x2})),
         {4, 3, -2, 11},
         {0, 1, 2, 2}},
        // rop, source y, x, height, width, destination y, x
        {"DIBBitBlt",
         record(0x0940, concat({words({0x0020, 0x00CC, 0, 1, 2, 1, 6, 5}), kDib2x2})),
         {5, 6, 6, 8},
         {1, 0, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WmfPicture pic = read(c.record);
        ASSERT_EQ(pic.operations.size(), 1u);
        EXPECT_EQ(pic.operations[0].kind, WmfOpKind::Bitmap);
        const WmfBitmap& b = pic.bitmaps[pic.operations[0].item];
        // The DIB is kept byte for byte, header included, without the parameter words in front of
        // it.
        EXPECT_EQ(b.dib, kDib2x2);
        EXPECT_EQ(b.dest, c.dest);
        EXPECT_EQ(b.source, c.source);
        // The raster operation is stored low word first: 0x0020, 0x00CC is 0x00CC0020.
        EXPECT_EQ(b.rop, kWmfSrcCopy);
    }
}

TEST(WmfRecords, BitmapRecordsWithoutSourceFillWithTheBrush) {
    // The parameters lie at different places in the three layouts, but height 20, width 30, y 2, x
    // 1 close the list in each, so one expected result serves them all.
    const std::vector<Bytes> records = {
        // the forms without a bitmap (a reserved word instead)
        record(0x0940, {0x0021, 0x00F0, 0, 0, 0, 20, 30, 2, 1}),
        record(0x0B41, {0x0021, 0x00F0, 0, 0, 0, 0, 0, 20, 30, 2, 1}),
        // a bitmap with an operation that does not read it
        record(0x0F43, concat({words({0x0021, 0x00F0, 0, 2, 2, 0, 0, 20, 30, 2, 1}), kDib2x2})),
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        const WmfPicture pic = read(records[i]);
        ASSERT_EQ(pic.operations.size(), 1u);
        EXPECT_EQ(pic.operations[0].kind, WmfOpKind::PatternFill);
        // In the third record a complete bitmap is present, yet the operation 0x00F00021 uses only
        // the brush, so the choice depends on the raster operation and not just on whether there
        // is a bitmap.
        EXPECT_EQ(pic.operations[0].rop, kWmfPatCopy);
        EXPECT_EQ(pic.operations[0].points, (std::vector<WmfPoint>{{1, 2}, {31, 22}}));
    }
}

TEST(WmfRecords, UnusableBitmapsAreLeftOut) {
    Bytes shortPixels = kDib2x2;
    // Each row takes 8 bytes, 6 for its two pixels and 2 of padding, so without the last 2 bytes
    // the pixel data is shorter than the 16 bytes the header calls for.
    shortPixels.resize(shortPixels.size() - 2);
    const std::vector<Bytes> dibs = {shortPixels, Bytes{0x28, 0, 0, 0}};
    for (const Bytes& dib : dibs) {
        const WmfPicture pic = read(concat(
            {record(0x0F43, concat({words({0x0020, 0x00CC, 0, 2, 2, 0, 0, 4, 4, 0, 0}), dib})),
             rectangle(0, 0, 1, 1)}));
        // A bad DIB inside a record of sound length costs only that record, and reading goes on to
        // the rectangle. Damage to the record structure is different and throws, as
        // DamageIsRefusedWithItsOffset shows.
        ASSERT_EQ(pic.operations.size(), 1u);
        EXPECT_EQ(pic.operations[0].kind, WmfOpKind::Rectangle);
    }
}

TEST(WmfRecords, DibPatternBrushKeepsItsTile) {
    // The device-dependent brush still takes slot 1, otherwise the second selection would leave
    // the first brush in use.
    const WmfPicture pic = read(concat({
        record(0x0142, concat({words({5, 0}), kDib2x2})),  // DIBCreatePatternBrush
        record(0x01F9, {0, 0, 0, 0, 0, 0, 0}),             // a device-dependent pattern
        selectObject(0),
        rectangle(0, 0, 1, 1),
        selectObject(1),
        rectangle(0, 0, 1, 1),
    }));
    ASSERT_EQ(pic.operations.size(), 2u);
    const WmfBrush& tile = pic.brushes[pic.operations[0].brush];
    EXPECT_EQ(tile.style, WmfBrushStyle::Pattern);
    EXPECT_EQ(tile.pattern, kDib2x2);
    const WmfBrush& grey = pic.brushes[pic.operations[1].brush];
    EXPECT_EQ(grey.style, WmfBrushStyle::Pattern);
    // Nothing is kept of a device-dependent pattern; an empty tile with mid grey as colour takes
    // its place. Code that draws a Pattern brush must therefore be ready for an empty pattern.
    EXPECT_TRUE(grey.pattern.empty());
    EXPECT_EQ(grey.color, (WmfColor{128, 128, 128}));
}

TEST(WmfRecords, UnknownRecordsAreSkippedAndDrawingEndsAtEndOfFile) {
    const Bytes records = concat({
        record(0x0103, {8}),                  // SetMapMode: no drawing of its own
        record(0x0999, {1, 2, 3, 4, 5}),      // unknown
        record(0x0626, {15, 4, 1, 2, 3, 4}),  // Escape
        record(0x020E, {100, 100}),           // SetViewportExt: the target is the viewport
        rectangle(1, 2, 3, 4),
    });
    const WmfPicture pic = read(records);
    ASSERT_EQ(pic.operations.size(), 1u);
    // The viewport extent of 100 x 100 leaves no trace: the window is still the placeable box.
    EXPECT_EQ(pic.windows[pic.operations[0].window], (WmfWindow{0, 0, 1000, 500}));

    // Records after the end-of-file record are not read, not even damaged ones; a missing
    // end-of-file record ends at the end of the bytes.
    const Bytes afterEof = concat({placeableMetafile(rectangle(1, 2, 3, 4)), Bytes{0xFF, 0xFF}});
    // Two bytes are too few for a record header and would be reported as damage if the reader went
    // on after the end record.
    EXPECT_EQ(readWmf(afterEof).operations.size(), 1u);
    const Bytes noEof = concat({kPlaceable, standardHeader(0), rectangle(1, 2, 3, 4)});
    EXPECT_EQ(readWmf(noEof).operations.size(), 1u);
}

TEST(WmfRecords, BareMetafileFrame) {
    const WmfPicture withWindow = readWmf(concat(
        {standardHeader(0), rectangle(0, 0, 5, 5), windowOrg(-10, 20), windowExt(300, 200), kEof}));
    EXPECT_FALSE(withWindow.placeable);
    // The right and bottom edges are origin plus extent: -10 + 300 = 290 and 20 + 200 = 220.
    EXPECT_EQ(withWindow.frame, (WmfRect{-10, 20, 290, 220}));
    EXPECT_EQ(withWindow.inch, 1440);
    // Drawing before the window records uses the frame.
    EXPECT_EQ(withWindow.windows[withWindow.operations[0].window], (WmfWindow{-10, 20, 300, 200}));

    const WmfPicture noWindow = readWmf(concat({standardHeader(0), rectangle(0, 0, 5, 5), kEof}));
    // Without a header box or a window record there is nothing to take a size from, so a fixed
    // square of 1000 units at 96 per inch stands in.
    EXPECT_EQ(noWindow.frame, (WmfRect{0, 0, 1000, 1000}));
    EXPECT_EQ(noWindow.inch, 96);
}

// The data is the whole file, headers included, so offset counts from its first byte and not from
// the first record.
struct DamageCase {
    std::string name;
    Bytes data;
    std::size_t offset;  // where the damage is reported
};

TEST(WmfRecords, DamageIsRefusedWithItsOffset) {
    // Records start at 22 + 18 = 40 in a placeable metafile.
    const std::vector<DamageCase> cases = {
        {"placeable header cut short", Bytes(kPlaceable.begin(), kPlaceable.begin() + 10), 10},
        {"standard header cut short", concat({kPlaceable, Bytes{2, 0, 9, 0}}), 26},
        {"unknown type", concat({kPlaceable, words({3, 9, 0x0300, 0, 0, 0, 0, 0, 0}), kEof}), 22},
        {"bare bytes that are no metafile",
         Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"record header cut short", concat({kPlaceable, standardHeader(0), Bytes{5, 0, 0}}), 40},
        {"record smaller than its header",
         concat({kPlaceable, standardHeader(0), words({2, 0, 0x041B}), kEof}), 40},
        {"record runs past the end",
         concat({kPlaceable, standardHeader(0), words({7, 0, 0x041B, 1, 2, 3})}), 40},
        {"second record runs past the end",
         concat({kPlaceable, standardHeader(0), rectangle(1, 2, 3, 4), words({0, 1, 0x041B})}), 54},
        {"polygon count beyond its record", placeableMetafile(record(0x0324, {3, 0, 0, 10, 0})),
         40},
        {"poly-polygon sizes beyond its record",
         placeableMetafile(record(0x0538, {2, 3, 3, 0, 0, 1, 1, 2, 2})), 40},
        {"text length beyond its record",
         placeableMetafile(record(0x0521, concat({words({9}), Bytes{'H', 'i'}, words({0, 0})}))),
         40},
        {"text without its position", placeableMetafile(record(0x0521, {2, 0x6948})), 40},
        {"ExtTextOut rectangle missing", placeableMetafile(record(0x0A32, {0, 0, 0, 0x0004, 1})),
         40},
        {"rectangle too short", placeableMetafile(record(0x041B, {1, 2, 3})), 40},
        {"font record too short", placeableMetafile(record(0x02FB, {12, 0, 0, 0})), 40},
        {"brush record too short", placeableMetafile(record(0x02FC, {0, 0xFF})), 40},
        {"damage after good records",
         placeableMetafile(concat({rectangle(1, 2, 3, 4), record(0x0325, {2, 1, 1})})), 54},
    };
    // A header cut short is reported where the bytes end, 10 or 22 + 4 = 26. Damage in a record is
    // reported at the start of that record, not at the bad parameter. A rectangle record has 3 + 4
    // words, 14 bytes, which puts the second record at 40 + 14 = 54.
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            readWmf(c.data);
            // Reached only if readWmf returns, so a file that is accepted by mistake fails the
            // test instead of passing unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const FormatError& e) {
            EXPECT_EQ(e.offset(), c.offset) << e.reason();
        }
    }
}

// 1 bit, 1 x 1, two colours, one row padded to 4 bytes.
const Bytes kMonoDib = concat(
    {Bytes{0x28, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0},  // size, width, height, planes, bpp
     Bytes(24, 0),                                              // compression .. important colours
     Bytes{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0},                    // black, white
     Bytes{0x80, 0, 0, 0}});

// The result is a 14-byte file header with the unchanged DIB behind it. The header gives the file
// size at byte 2 and the start of the pixels at byte 10, and the second needs the length of the
// colour table. For the mono DIB that is 14 + 40 + 8 = 62, or 0x3E.
TEST(WmfDib, BmpFileHeaderPointsAtThePixels) {
    // 24 bits, no colour table: pixels at 14 + 40; file of 14 + 56 bytes.
    EXPECT_EQ(bmpFileOfDib(kDib2x2),
              concat({Bytes{'B', 'M', 0x46, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0}, kDib2x2}));

    // Two colours (8 bytes of table) in front of the pixels.
    EXPECT_EQ(bmpFileOfDib(kMonoDib),
              concat({Bytes{'B', 'M', 0x42, 0, 0, 0, 0, 0, 0, 0, 0x3E, 0, 0, 0}, kMonoDib}));

    // 16 bits with bit fields: three masks after the header, one row of 4 bytes.
    const Bytes fields = {0x28, 0, 0,    0,    1, 0, 0,    0, 1, 0, 0,    0,    1, 0,
                          0x10, 0, 3,    0,    0, 0, 0,    0, 0, 0, 0,    0,    0, 0,
                          0,    0, 0,    0,    0, 0, 0,    0, 0, 0, 0,    0,    0, 0xF8,
                          0,    0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0, 0xFF, 0xFF, 0, 0};
    // The pixels start at 14 + 40 + 12 = 66, or 0x42, and the file has 70 bytes, or 0x46. If the
    // masks were not counted, the offset would point at them.
    EXPECT_EQ(bmpFileOfDib(fields),
              concat({Bytes{'B', 'M', 0x46, 0, 0, 0, 0, 0, 0, 0, 0x42, 0, 0, 0}, fields}));

    // The old 12-byte header with a 3-byte colour table: 2 colours at 1 bit.
    const Bytes core = {12, 0, 0, 0, 1,    0,    1,    0,    1, 0, 1,
                        0,  0, 0, 0, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0};
    // The colours here take 3 bytes and not 4: 14 + 12 + 6 = 32, or 0x20, and 4 bytes of pixels
    // make 36, or 0x24.
    EXPECT_EQ(bmpFileOfDib(core),
              concat({Bytes{'B', 'M', 0x24, 0, 0, 0, 0, 0, 0, 0, 0x20, 0, 0, 0}, core}));
}

TEST(WmfDib, UnusableDibsGiveNoFile) {
    // Changes one byte in a copy of the base, so each case differs from a usable DIB in a single
    // value. The fields are little-endian, so the offset names the low byte.
    auto with = [](std::size_t at, std::uint8_t value, const Bytes& base = kDib2x2) {
        Bytes b = base;
        b[at] = value;
        return b;
    };
    Bytes cut = kDib2x2;
    cut.pop_back();
    // Byte 32 is the number of colours used. Three are more than the two of 1 bit per pixel. Nine
    // at 24 bits need 36 bytes after the 40 of the header, but the DIB has 56 in all. A height of
    // 3 needs 24 bytes of pixels where 16 are present.
    const std::vector<std::pair<std::string, Bytes>> cases = {
        {"empty", Bytes{}},
        {"header cut short", Bytes(kDib2x2.begin(), kDib2x2.begin() + 20)},
        {"unknown header size", with(0, 0x20)},
        {"zero width", with(4, 0)},
        {"zero height", with(8, 0)},
        {"unknown depth", with(14, 7)},
        {"JPEG inside", with(16, 4)},
        {"more colours than the depth has", with(32, 3, kMonoDib)},
        {"colour table beyond the bytes", with(32, 9)},
        {"pixels cut short", cut},
        {"height beyond the pixels", with(8, 3)},
    };
    for (const auto& [name, dib] : cases) {
        SCOPED_TRACE(name);
        // An unusable DIB is answered with an empty result and not with an exception, so callers
        // have to test for empty.
        EXPECT_TRUE(bmpFileOfDib(dib).empty());
    }
}

TEST(Windows1252, BytesBecomeUtf8) {
    // Bytes from 0x80 to 0x9F need a table, while those from 0xA0 up equal their code points: 0xE9
    // splits into 0xC0 + 3 and 0x80 + 0x29, which is C3 A9. A result can be up to three times as
    // long as its input.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "plain"},
        {"\x80", "\xE2\x82\xAC"},            // Euro sign
        {"\x99", "\xE2\x84\xA2"},            // trade mark
        {"\x9F", "\xC5\xB8"},                // Y diaeresis
        {"\x81", "\xC2\x81"},                // unassigned: the C1 control
        {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},  // Latin-1 range as it is
        {"\xFF", "\xC3\xBF"},
    };
    for (const auto& [ansi, utf8] : cases)
        EXPECT_EQ(windows1252ToUtf8(ansi), utf8);
}

}  // namespace
}  // namespace corvanta
