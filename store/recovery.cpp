#include "store/recovery.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "store/general_clip_item.h"
#include "store/picture_clip_item.h"
#include "store/spill_file.h"
#include "store/text_clip_item.h"

namespace corvanta {
namespace {

constexpr double kOneMillisecond = 1.0 / 86400000.0;

// A capture time as a key for exact equality: its bits, with -0 as 0 (a damaged index may
// hold NaNs, which an ordered set of doubles cannot hold).
std::uint64_t timeKey(double t) {
    if (t == 0)
        t = 0;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &t, sizeof bits);
    return bits;
}

struct FoundFile {
    ItemFileName name;
    std::int32_t size = 0;
    double time = 0;
};

// The item file that an item names, if any.
std::optional<std::string> fileOf(const StoreEnv& env, const TClipItem& item) {
    if (const auto* t = dynamic_cast<const TTextClipItem*>(&item))
        return env.itemFileOf(t->FileName, ItemFileType::Text);
    if (const auto* p = dynamic_cast<const TPictureClipItem*>(&item))
        return p->FilePath();
    if (const auto* g = dynamic_cast<const TGeneralClipItem*>(&item))
        return env.itemFileOf(g->FileName, ItemFileType::General);
    return std::nullopt;
}

template <typename F>
void forEachItem(const ClipStore& store, F&& f) {
    for (int p = 0; p < kPageCount; ++p) {
        const CategoryTree& tree = store.page(p);
        for (int n = 1; n <= tree.count(); ++n) {
            for (const ClipEntry& e : tree.node(n).list.entries())
                f(*e.item);
        }
    }
}

int pageOf(ItemFileType type) {
    switch (type) {
        case ItemFileType::Text:
            return TextPage;
        case ItemFileType::Bitmap:
            return BitmapsPage;
        case ItemFileType::Metafile:
            return MetafilesPage;
        case ItemFileType::General:
            break;
    }
    return OthersPage;
}

double timeOf(CivilDateTime t) {
    t.year = std::clamp(t.year, 1, 9999);
    return encodeClipTime(t);
}

int recoveredCategory(ClipStore& store) {
    const CategoryTree& text = store.page(TextPage);
    for (int n = 2; n <= text.count(); ++n) {
        if (text.node(n).level == 1 && text.node(n).name == kRecoveredCategoryName)
            return n;
    }
    return store.addCategory(kRecoveredCategoryName);
}

}  // namespace

void settleDataFolder(StoreEnv& env) {
    for (const std::string& entry : env.files.listDirectory(env.dataDir)) {
        if (std::optional<ItemFileName> name = parseItemFileName(entry))
            env.noteItemFileNumber(name->number);
        else if (isSpillFileName(entry))
            env.files.removeFile(env.dataDir + "/" + entry);
    }
}

int countClips(const ClipStore& store) {
    std::set<std::uint64_t> times;
    forEachItem(store, [&](const TClipItem& item) { times.insert(timeKey(item.CaptureTime)); });
    return static_cast<int>(times.size());
}

int recoverItemFiles(StoreEnv& env, ClipStore& store) {
    std::set<std::string> named;
    std::set<std::uint64_t> times;
    forEachItem(store, [&](const TClipItem& item) {
        if (std::optional<std::string> path = fileOf(env, item))
            named.insert(*path);
        times.insert(timeKey(item.CaptureTime));
    });

    std::vector<FoundFile> found;
    for (const std::string& entry : env.files.listDirectory(env.dataDir)) {
        std::optional<ItemFileName> name = parseItemFileName(entry);
        if (!name || name->type == ItemFileType::General)
            continue;
        const std::string path = env.itemFilePath(name->number, name->type);
        if (named.count(path) != 0)
            continue;
        std::optional<FileFacts> facts = env.files.examine(path);
        if (!facts || !facts->regularFile || facts->size <= 0 || facts->size > kHighestItemNumber)
            continue;
        found.push_back(
            FoundFile{*name, static_cast<std::int32_t>(facts->size), timeOf(facts->modified)});
    }
    if (found.empty())
        return 0;
    // Oldest first, so that each file whose time is taken moves on past the ones before it.
    std::sort(found.begin(), found.end(), [](const FoundFile& a, const FoundFile& b) {
        return a.time != b.time ? a.time < b.time : a.name.number < b.name.number;
    });
    for (FoundFile& f : found) {
        while (!times.insert(timeKey(f.time)).second)
            f.time += kOneMillisecond;
    }

    // Newest first, as in an Active List: (page, item).
    std::vector<std::pair<int, std::unique_ptr<TClipItem>>> items;
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        try {
            std::unique_ptr<TClipItem> item;
            if (it->name.type == ItemFileType::Text) {
                item = TTextClipItem::FromItemFile(env, it->name, it->size, it->time,
                                                   kRecoveredProgramName);
            } else {
                item = TPictureClipItem::FromItemFile(env, it->name, it->size, it->time,
                                                      kRecoveredProgramName);
            }
            items.emplace_back(pageOf(it->name.type), std::move(item));
        } catch (const FileError&) {
            // A text whose start cannot be read now stays in the folder as it is.
        }
    }
    if (items.empty())
        return 0;
    const int node = recoveredCategory(store);
    for (auto& [page, item] : items)
        store.page(page).node(node).list.append(std::move(item));
    const int count = static_cast<int>(items.size());
    return count;
}

}  // namespace corvanta
