// A clipboard reader for tests that fetches nothing by itself: it records the plans it is
// given and the abandons, and the test hands the engine a snapshot when it likes.
//
//   engine.useReader(&reader);
//   clip.offer(...); engine.clipboardChanged(false);   // reader.plans.back() is the request
//   reader.deliver(engine, clip);                      // the snapshot of clip, as planned
#pragma once

#include <vector>

#include "shell/capture_engine.h"
#include "shell/clipboard_reader.h"

namespace corvanta::testing {

class FakeClipboardReader : public ClipboardReader {
public:
    void fetch(const FetchPlan& plan) override { plans.push_back(plan); }
    void abandon() override { ++abandons; }

    // Reads `content` as the newest plan says and hands the snapshot to the engine.
    void deliver(CaptureEngine& engine, Clipboard& content) const {
        engine.captureFetched(takeSnapshot(content, plans.back()));
    }

    std::vector<FetchPlan> plans;
    int abandons = 0;
};

}  // namespace corvanta::testing
