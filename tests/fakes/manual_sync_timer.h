// A SyncTimer that fires only when the test says so, and tells what was started.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "store/journal.h"

namespace corvanta::testing {

class ManualSyncTimer : public SyncTimer {
public:
    void startOnce(int milliseconds, std::function<void()> fire) override {
        delays.push_back(milliseconds);
        pending_.push_back(std::move(fire));
    }
    // Runs what is due now (the deadlines of the timers started so far).
    void fireAll() {
        std::vector<std::function<void()>> due = std::move(pending_);
        pending_.clear();
        for (auto& f : due)
            f();
    }
    std::size_t pending() const { return pending_.size(); }

    std::vector<int> delays;  // of every start, in order

private:
    std::vector<std::function<void()>> pending_;
};

}  // namespace corvanta::testing
