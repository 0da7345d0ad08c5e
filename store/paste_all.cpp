#include "store/paste_all.h"

namespace corvanta {

void pasteAllFormats(ClipStore& store, double captureTime, Clipboard& clipboard) {
    ClipboardSession session(clipboard);
    static constexpr int kOrder[] = {OthersPage, MetafilesPage, BitmapsPage, TextPage};
    for (std::uint32_t index = 0; index <= 0xFFFF; ++index) {
        bool more = false;
        for (int p : kOrder) {
            CategoryTree& tree = store.page(p);
            for (int n = 1; n <= tree.count(); ++n) {
                if (tree.node(n).list.PutClipFormat(captureTime, static_cast<std::uint16_t>(index),
                                                    clipboard)) {
                    more = true;
                }
            }
        }
        if (!more)
            break;
    }
}

}  // namespace corvanta
