// Options of a text search, as the find dialogs deliver them.
#pragma once

namespace corvanta {

struct SearchOptions {
    bool down = true;
    bool matchCase = false;
    bool wholeWord = false;
};

}  // namespace corvanta
