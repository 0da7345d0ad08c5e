#include "store/index_pages.h"

namespace corvanta {

void readIndexPages(ByteReader& in, ClipStore& store, const ListRecordReader& readList) {
    for (int p = 0; p < kPageCount; ++p) {
        CategoryTree& tree = store.page(p);
        const std::uint16_t count = in.u16();
        for (std::uint16_t i = 0; i < count; ++i) {
            const std::size_t at = in.offset();
            const std::uint16_t parent = in.u16();
            // Parent numbers are positions in the tree being rebuilt.
            if (parent > tree.count())
                throw FormatError(at, "parent category not yet read");
            OptString name = in.str();
            const int n = tree.addChild(parent, name.value_or(std::string()));
            readList(p, n, in);
        }
    }
    if (!in.atEnd())
        throw FormatError(in.offset(), "unexpected data after the last page");
    if (!store.shapesMatch())
        throw FormatError(in.offset(), "pages of different shapes");
}

}  // namespace corvanta
