// The program's icon as pixels, rendered from its SVG at build time into every size the
// program carries: non-premultiplied ARGB32 (0xAARRGGBB in native byte order, rows top to
// bottom), the layout of the toolkit's ARGB32 images and of the X window icon property, so
// that the program shows it without decoding or converting anything at start.
#pragma once

#include <cstdint>
#include <span>

namespace corvanta {

struct IconPixels {
    int size = 0;                           // width and height
    const std::uint32_t* pixels = nullptr;  // size * size pixels
};

// Every size, smallest first.
std::span<const IconPixels> corvantaIconPixels();

}  // namespace corvanta
