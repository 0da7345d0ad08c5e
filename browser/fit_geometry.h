// Fitting a picture into an area (a printed page, the screen): a picture larger than the
// area in either direction is scaled down to fit it, keeping its aspect; a smaller one keeps
// its size.
#pragma once

#include "browser/geometry.h"

namespace corvanta {

// The size to draw a picture of that size in an area of that size: the picture's own size
// when it fits, else the largest size of its aspect that fits (rounded to whole units, at
// least 1 by 1). An empty area gives 0 by 0.
Extent fitWithin(Extent picture, Extent area);

}  // namespace corvanta
