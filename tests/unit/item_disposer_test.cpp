// Freeing items that left the store: a few at once by the caller, a long batch by the worker,
// and nothing handed over is left unfreed when the disposer ends.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "store/item_disposer.h"
#include "tests/fakes/fake_env.h"

namespace corvanta {
namespace {

using testing::TestEnv;

// The threads on which the items were freed, one entry per item.
struct Frees {
    std::mutex mutex;
    std::vector<std::thread::id> threads;
    std::size_t count() {
        const std::lock_guard<std::mutex> lock(mutex);
        return threads.size();
    }
    std::size_t onThisThread() {
        const std::lock_guard<std::mutex> lock(mutex);
        std::size_t n = 0;
        for (const std::thread::id id : threads)
            n += id == std::this_thread::get_id() ? 1 : 0;
        return n;
    }
};

// An item that notes where it is freed.
class CountedItem : public TClipItem {
public:
    CountedItem(StoreEnv& env, Frees& frees) : TClipItem(env, {}, {}, 1.0, 0), frees_(frees) {}
    ~CountedItem() override {
        const std::lock_guard<std::mutex> lock(frees_.mutex);
        frees_.threads.push_back(std::this_thread::get_id());
    }
    ItemKind kind() const override { return ItemKind::Text; }
    std::string GetTypeName() const override { return "Counted"; }
    std::string GetSizeText() const override { return "0"; }
    void Discard() override {}
    bool PutOnClipboard(Clipboard&) override { return true; }
    void SaveToFile(const std::string&) override {}

private:
    Frees& frees_;
};

std::vector<std::unique_ptr<TClipItem>> items(StoreEnv& env, Frees& frees, std::size_t n) {
    std::vector<std::unique_ptr<TClipItem>> v;
    for (std::size_t i = 0; i < n; ++i)
        v.push_back(std::make_unique<CountedItem>(env, frees));
    return v;
}

TEST(ItemDisposer, FreesAFewItemsAtOnceAndALongBatchOffThisThread) {
    TestEnv t;
    Frees frees;
    ItemDisposer disposer;
    const std::size_t few = ItemDisposer::kHandOverFrom - 1;
    disposer.dispose(items(t.env, frees, few));
    EXPECT_EQ(frees.count(), few);
    EXPECT_EQ(frees.onThisThread(), few);

    disposer.dispose(items(t.env, frees, ItemDisposer::kHandOverFrom));
    disposer.dispose(items(t.env, frees, 3 * ItemDisposer::kHandOverFrom));
    disposer.drain();
    EXPECT_EQ(frees.count(), few + 4 * ItemDisposer::kHandOverFrom);
    EXPECT_EQ(frees.onThisThread(), few);
}

TEST(ItemDisposer, FreesWhatIsStillWaitingWhenItEnds) {
    TestEnv t;
    Frees frees;
    {
        ItemDisposer disposer;
        for (int i = 0; i < 5; ++i)
            disposer.dispose(items(t.env, frees, ItemDisposer::kHandOverFrom));
    }
    EXPECT_EQ(frees.count(), 5 * ItemDisposer::kHandOverFrom);
}

}  // namespace
}  // namespace corvanta
