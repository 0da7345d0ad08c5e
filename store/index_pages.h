// The category records of an index file's four pages: for each page the node count, then per
// node its parent's number, its name and its clip list.
#pragma once

#include <functional>

#include "store/byte_stream.h"
#include "store/clip_store.h"

namespace corvanta {

// Reads the four pages into store's trees (empty at the start), from in's offset to the end
// of the file. Each node's clip list record is left to readList, which reads or steps over
// it at in's offset, for the list of node `node` of page `page`. Throws FormatError where
// the file is damaged: a parent not yet read, data after the last page, pages of different
// shapes, or whatever readList finds.
using ListRecordReader = std::function<void(int page, int node, ByteReader& in)>;
void readIndexPages(ByteReader& in, ClipStore& store, const ListRecordReader& readList);

}  // namespace corvanta
