// The browser's item and category commands over a store of 100,000 items in 20 categories,
// with real item files in a temporary data folder and the program's journal: Delete of one
// clip (a text and a bitmap, both with files; the shortcut table rebuilt as the program does),
// Find of a text that only the last item of the last category holds, and Delete Category of a
// category holding 10,000 items with files (their removal and the full save of the index
// that follows included, and on its own). Prints the median and the 95th percentile of each.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "browser/category_operations.h"
#include "browser/find.h"
#include "browser/item_operations.h"
#include "browser/nickname.h"
#include "shell/store_files.h"
#include "store/journal.h"
#include "store/picture_clip_item.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/fake_env.h"
#include "tests/fakes/scripted_messages.h"

using namespace corvanta;
using namespace corvanta::testing;
using Steady = std::chrono::steady_clock;

namespace {

constexpr int kItems = 100000;
constexpr int kCategories = 20;  // the Active List and 19 more
constexpr int kDeletes = 200;
constexpr int kFinds = 21;
constexpr int kCategoryItems = 10000;
constexpr int kCategoryRuns = 7;
constexpr const char* kNeedle = "#needle#";

class QuietHooks : public HookLibrary {
public:
    void INIT(std::uint32_t) override {}
    void TERM() override {}
    void SETGLOBKEYS(const std::array<unsigned char, 26>&) override {}
    std::array<bool, 26> lettersTakenElsewhere() override { return {}; }
};

std::string randomText(std::mt19937& rng, std::size_t n) {
    static const char kChars[] =
        "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,";
    std::string s(n, ' ');
    for (char& c : s)
        c = kChars[rng() % (sizeof kChars - 1)];
    return s;
}

double ms(Steady::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void report(const char* what, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const std::size_t p95 = std::min(times.size() - 1, (times.size() * 95 + 99) / 100 - 1);
    std::printf("%-62s median %8.3f ms  p95 %8.3f ms  (%zu runs)\n", what, median, times[p95],
                times.size());
}

}  // namespace

int main() {
    TestEnv t;
    std::mt19937 rng(12345);
    ClipStore store;
    store.makeDefault();
    for (int c = 2; c <= kCategories; ++c)
        store.addCategory("Category " + std::to_string(c));
    double time = 700000.0;
    for (int i = 0; i < kItems; ++i) {
        const int node = 1 + i * kCategories / kItems;
        std::string text = randomText(rng, 20 + rng() % 180);
        if (i == kItems - 1)
            text += kNeedle;
        time += 0.0001;
        store.page(TextPage).node(node).list.append(
            TTextClipItem::CreateFromBlock(t.env, text + '\0', "c", "p", time, 0));
    }
    // The clips that Delete removes: a text and a bitmap each, both with item files, spread
    // over the categories (they are among the 100,000).
    FakeClipboard clip;
    std::vector<TClipItem*> clips;
    for (int i = 0; i < kDeletes; ++i) {
        const int node = 1 + i % kCategories;
        const double at = 800000.0 + i;
        auto text =
            TTextClipItem::CreateFromBlock(t.env, randomText(rng, 1500) + '\0', "c", "p", at, 0);
        clips.push_back(text.get());
        TClipStringList& texts = store.page(TextPage).node(node).list;
        texts.take(0);  // keeps the count at 100,000
        texts.insert(0, std::move(text));
        clip.offer({{kFormatBitmap, bytesOf("bitmap " + std::to_string(i))}});
        store.page(BitmapsPage)
            .node(node)
            .list.append(TPictureClipItem::CreateFromClipboard(t.env, clip, "c", "p", at, 1,
                                                               PictureKind::Bitmap));
    }

    ShellState state;
    ScriptedMessages messages;
    QuietHooks hooks;
    Journal journal(t.files, t.dir.file(kJournalFileName), nullptr);
    const std::string indexFile = t.dir.file("corvanta.dta");
    TAppList profiles;
    StoreChanges changes{
        store, state, &journal, [&] { corvanta::RebuildShortcutTable(store, hooks); },
        [&] {
            StoreFiles io{state,   t.files, messages, indexFile, t.dir.file("corvanta.prf"),
                          &journal};
            SaveStore(io, store, profiles);
        }};
    BrowserViews views(store);

    std::vector<double> deletes;
    for (TClipItem* item : clips) {
        const auto start = Steady::now();
        DeleteClip(changes, *item, DeleteMode::AllFormats);
        deletes.push_back(ms(Steady::now() - start));
    }
    journal.syncNow();
    report("Delete of one clip (text + bitmap, files, shortcut table)", deletes);

    std::vector<double> finds;
    for (int i = 0; i < kFinds; ++i) {
        const auto start = Steady::now();
        const FindOutcome out = FindDialogFind(views, store, messages, kNeedle, SearchOptions{});
        finds.push_back(ms(Steady::now() - start));
        if (!out.hit || out.hit->node != kCategories) {
            std::fprintf(stderr, "the needle was not found in the last category\n");
            return 1;
        }
    }
    report("Find of a text in the last row of the last category", finds);

    std::vector<double> categoryDeletes, withSave;
    for (int run = 0; run < kCategoryRuns; ++run) {
        const int node = store.addCategory("Big");
        TClipStringList& list = store.page(TextPage).node(node).list;
        for (int i = 0; i < kCategoryItems; ++i) {
            list.append(TTextClipItem::CreateFromBlock(t.env, randomText(rng, 1100) + '\0', "c",
                                                       "p", 900000.0 + i, 0));
        }
        journal.syncNow();
        views.currentPage = TextPage;
        views.selectedNode[TextPage] = node;
        messages.answer(MessageAnswer::Ok);
        // Timed once without and once with the index save that follows a change of the tree.
        StoreChanges timed = changes;
        Steady::duration saving{};
        timed.SaveIndex = [&] {
            const auto start = Steady::now();
            changes.SaveIndex();
            saving = Steady::now() - start;
        };
        const auto start = Steady::now();
        const CategoryOutcome out =
            mDeleteCategoryClick(timed, views, messages, FocusedControl::TextOutLine);
        const Steady::duration total = Steady::now() - start;
        if (!out.changed || store.page(TextPage).count() != kCategories) {
            std::fprintf(stderr, "the category was not deleted\n");
            return 1;
        }
        categoryDeletes.push_back(ms(total - saving));
        withSave.push_back(ms(total));
    }
    report("Delete Category of 10,000 items (files removed, journaled)", categoryDeletes);
    report("  the same with the full save of the index that follows", withSave);
    return 0;
}
