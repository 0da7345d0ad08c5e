// A small store for looking at the browser: text items (some with nicknames), bitmaps and
// metafiles drawn for the purpose, items of other formats, and a few categories. Written as
// real item files and an index file into a program folder.
#pragma once

#include <string>

#include "store/clip_store.h"
#include "store/store_env.h"

namespace corvanta::sample {

// Fills the store (made default first) with the sample items, their files under
// env.dataDir.
void fillSampleStore(StoreEnv& env, ClipStore& store);

// A placeable metafile of a picture: a filled rectangle with an ellipse inside, in a box of
// width by height units at 1440 units per inch.
Bytes sampleMetafile(int width, int height, unsigned rectColour, unsigned ellipseColour);

}  // namespace corvanta::sample
