// Windows metafiles (WMF) read into drawing operations. The records of a placeable or bare
// metafile are played against a GDI-like device state (object table, colours, modes, window,
// clip, saved states), and every drawing record becomes one operation that names the pen,
// brush and font in effect and carries the modes it needs, so that a painter only draws.
// Nothing is trusted: every record size and every count is checked against the bytes before
// anything is read, and damage throws FormatError with the offset of the record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/byte_stream.h"

namespace corvanta {

struct WmfColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const WmfColor&) const = default;
};

struct WmfPoint {
    int x = 0;
    int y = 0;
    bool operator==(const WmfPoint&) const = default;
};

// Corners as recorded: right < left or bottom < top is kept (a mirrored bitmap, say).
struct WmfRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const WmfRect&) const = default;
};

// The window of the logical coordinates: origin and extent, never 0 wide or high. It is
// mapped onto the rectangle the picture is drawn into; a negative extent flips that axis.
struct WmfWindow {
    int x = 0;
    int y = 0;
    int width = 1;
    int height = 1;
    bool operator==(const WmfWindow&) const = default;
};

enum class WmfPenStyle : std::uint8_t { Solid, Dash, Dot, DashDot, DashDotDot, None, InsideFrame };
enum class WmfLineCap : std::uint8_t { Round, Square, Flat };
enum class WmfLineJoin : std::uint8_t { Round, Bevel, Miter };

struct WmfPen {
    WmfPenStyle style = WmfPenStyle::Solid;
    WmfLineCap cap = WmfLineCap::Round;
    WmfLineJoin join = WmfLineJoin::Round;
    int width = 0;  // logical units; 0 draws one device pixel wide
    WmfColor color;
};

enum class WmfBrushStyle : std::uint8_t { Solid, None, Hatched, Pattern };
enum class WmfHatch : std::uint8_t {
    Horizontal,
    Vertical,
    ForwardDiagonal,   // top left to bottom right
    BackwardDiagonal,  // bottom left to top right
    Cross,
    DiagonalCross
};

struct WmfBrush {
    WmfBrushStyle style = WmfBrushStyle::Solid;
    WmfColor color{255, 255, 255};
    WmfHatch hatch = WmfHatch::Horizontal;
    // A pattern brush's tile as a packed DIB; empty when the record held a device-dependent
    // bitmap, which is drawn as a plain grey.
    Bytes pattern;
};

struct WmfFont {
    int height = 0;      // logical units: > 0 cell height, < 0 character height, 0 default size
    int width = 0;       // average character width, 0 for the face's own
    int escapement = 0;  // tenths of a degree, counter-clockwise
    int weight = 0;      // 0 default, 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::uint8_t charset = 0;
    std::string face;  // UTF-8; empty for the default face
};

enum class WmfBkMode : std::uint8_t { Transparent, Opaque };
enum class WmfFillMode : std::uint8_t { Alternate, Winding };

// Text alignment bits as recorded (SetTextAlign).
inline constexpr std::uint16_t kWmfAlignUpdateCp = 0x0001;
inline constexpr std::uint16_t kWmfAlignHorizontalMask = 0x0006;
inline constexpr std::uint16_t kWmfAlignRight = 0x0002;
inline constexpr std::uint16_t kWmfAlignCenter = 0x0006;
inline constexpr std::uint16_t kWmfAlignVerticalMask = 0x0018;
inline constexpr std::uint16_t kWmfAlignBottom = 0x0008;
inline constexpr std::uint16_t kWmfAlignBaseline = 0x0018;

// Raster operations of bitmap and pattern records (the ternary code in bits 16..23 decides).
inline constexpr std::uint32_t kWmfSrcCopy = 0x00CC0020u;
inline constexpr std::uint32_t kWmfPatCopy = 0x00F00021u;
inline constexpr std::uint32_t kWmfBlackness = 0x00000042u;
inline constexpr std::uint32_t kWmfWhiteness = 0x00FF0062u;

enum class WmfOpKind : std::uint8_t {
    Line,         // points: from, to
    Polyline,     // points
    Polygon,      // points
    PolyPolygon,  // points of all polygons, polygonSizes
    Rectangle,    // points: left top, right bottom
    RoundRect,    // points: left top, right bottom, corner ellipse width and height
    Ellipse,      // points: left top, right bottom
    Arc,          // points: left top, right bottom, start, end (counter-clockwise on screen)
    Pie,
    Chord,
    Text,         // points: reference point; item: index into texts
    Bitmap,       // item: index into bitmaps
    PatternFill,  // points: left top, right bottom; rop: raster operation with the brush
    Pixel,        // points: the pixel; color
};

// A cut of the drawing in fractions of the target rectangle (0 left or top, 1 right or
// bottom): inside `include` when `limited`, and outside every rectangle of `exclude`.
struct WmfFrameRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool operator==(const WmfFrameRect&) const = default;
};

struct WmfClip {
    bool limited = false;
    WmfFrameRect include;
    std::vector<WmfFrameRect> exclude;  // at most kWmfMaxExcludedRects
};
inline constexpr std::size_t kWmfMaxExcludedRects = 8;

struct WmfText {
    std::string text;      // UTF-8, from the recorded Windows-1252 bytes, up to the first NUL
    std::vector<int> dx;   // logical advance of each character; empty when not recorded
    bool opaque = false;   // fill rect with the background colour first
    bool clipped = false;  // cut the text at rect
    WmfRect rect;
};

struct WmfBitmap {
    Bytes dib;       // the packed DIB: info header, colour table, pixels
    WmfRect dest;    // logical corners; right < left (or bottom < top) mirrors the image
    WmfRect source;  // pixels of the image, counted from its top left corner
    std::uint32_t rop = kWmfSrcCopy;
};

struct WmfOperation {
    WmfOpKind kind = WmfOpKind::Line;
    std::vector<WmfPoint> points;
    std::vector<std::uint16_t> polygonSizes;  // PolyPolygon
    // Indices into the picture's tables: the objects, window and clip in effect.
    std::uint32_t pen = 0;
    std::uint32_t brush = 0;
    std::uint32_t font = 0;
    std::uint32_t window = 0;
    std::uint32_t clip = 0;
    std::uint32_t item = 0;  // Text: texts, Bitmap: bitmaps
    std::uint32_t rop = 0;   // PatternFill
    WmfColor color;          // Pixel
    WmfColor textColor;
    WmfColor bkColor{255, 255, 255};
    WmfBkMode bkMode = WmfBkMode::Opaque;
    WmfFillMode fillMode = WmfFillMode::Alternate;
    std::uint16_t textAlign = 0;
};

struct WmfPicture {
    bool placeable = false;
    // The picture's box in logical units and its units per inch: the placeable header's, or
    // for a bare metafile the first window origin and extent at 1440 per inch (without a
    // window extent 0,0,1000,1000 at 96 per inch).
    WmfRect frame;
    std::uint16_t inch = 0;
    // Tables the operations refer to. Entry 0 of each is the state a device starts with:
    // the frame as window, a black pen one pixel wide, a white brush, the default font, no clip.
    std::vector<WmfWindow> windows;
    std::vector<WmfPen> pens;
    std::vector<WmfBrush> brushes;
    std::vector<WmfFont> fonts;
    std::vector<WmfClip> clips;
    std::vector<WmfText> texts;
    std::vector<WmfBitmap> bitmaps;
    std::vector<WmfOperation> operations;
};

// Reads a placeable metafile (with the key 9AC6CDD7 hex) or a bare one. Records the player
// does not know are skipped; drawing stops at the end-of-file record or the end of the
// bytes. Throws FormatError (with the offset of the record) for a bad header, a record that
// runs past the end or is too short for its parameters, or a count beyond its record.
WmfPicture readWmf(std::span<const std::uint8_t> data);

// A .bmp file made of a packed DIB: the 14-byte file header (with the offset of the pixels)
// in front of the bytes. Empty when the DIB's header is unusable or the DIB lacks the
// pixels its header announces.
Bytes bmpFileOfDib(std::span<const std::uint8_t> dib);

// Windows-1252 bytes as UTF-8 (the five unassigned bytes become the C1 controls).
std::string windows1252ToUtf8(std::string_view ansi);

}  // namespace corvanta
