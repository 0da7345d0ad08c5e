// A store as a long-used program holds it: 50,000 text clips of 200 bytes each, kept in
// memory, filed into 20 categories of the Text page, copied from a dozen programs whose
// windows carry a few hundred different captions. Shared by the memory and start-up
// benchmarks.
#pragma once

#include <random>
#include <string>

#include "store/clip_store.h"
#include "store/text_clip_item.h"

namespace corvanta::bench {

inline constexpr int kSampleClips = 50000;
inline constexpr std::size_t kSampleTextBytes = 200;

// The first `inActiveList` clips go to the Active List (the page's list the window shows at
// start-up), the others into the categories.
inline void fillSampleStore(StoreEnv& env, ClipStore& store, int clips = kSampleClips,
                            int inActiveList = 0) {
    static const char* const kPrograms[] = {"firefox",     "gedit", "xterm",    "soffice.bin",
                                            "thunderbird", "code",  "evince",   "konsole",
                                            "chromium",    "emacs", "nautilus", "gimp"};
    static const char kChars[] =
        "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,";
    constexpr int kCategories = 20;
    constexpr int kCaptions = 400;
    store.makeDefault();
    for (int c = 1; c < kCategories; ++c)
        store.addCategory("Category " + std::to_string(c));
    std::mt19937 rng(42);
    for (int i = 0; i < clips; ++i) {
        std::string text(kSampleTextBytes, ' ');
        for (char& ch : text)
            ch = kChars[rng() % (sizeof kChars - 1)];
        const int program = static_cast<int>(rng() % std::size(kPrograms));
        const int caption = static_cast<int>(rng() % kCaptions);
        std::string title = "Document " + std::to_string(caption) + " - " + kPrograms[program];
        auto item = TTextClipItem::CreateFromBlock(env, text, std::move(title), kPrograms[program],
                                                   738000.0 + i / 1000.0, 0);
        const int node = i < inActiveList ? 1 : 2 + i % (kCategories - 1);
        store.page(TextPage).node(node).list.append(std::move(item));
    }
}

}  // namespace corvanta::bench
