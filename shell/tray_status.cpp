#include "shell/tray_status.h"

namespace corvanta {

std::size_t storedClipCount(const ClipStore& store) {
    std::size_t clips = 0;
    for (int p = 0; p < kPageCount; ++p) {
        const CategoryTree& tree = store.page(p);
        for (int n = 1; n <= tree.count(); ++n)
            clips += tree.node(n).list.size();
    }
    return clips;
}

std::string trayToolTip(std::size_t clips) {
    if (clips == 0)
        return "Corvanta - no clips stored";
    std::string digits = std::to_string(clips);
    // Thousands are grouped so that a large store reads at a glance.
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return "Corvanta - " + digits + (clips == 1 ? " clip stored" : " clips stored");
}

}  // namespace corvanta
