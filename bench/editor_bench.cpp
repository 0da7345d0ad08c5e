// The editor's text operations over texts of the editor's size: Flow and Replace All over a
// 32,000-byte text, and the template expansion of a 32,000-byte text holding 1,000 fields
// (the user's fields, so both passes and the collection of names run). Prints the median and
// the 95th percentile of each in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/flow.h"
#include "editor/replace.h"
#include "editor/templates.h"
#include "tests/fakes/fake_env.h"

using namespace corvanta;
using namespace corvanta::testing;

namespace {

using Steady = std::chrono::steady_clock;
constexpr int kRuns = 200;
constexpr std::size_t kTextBytes = 32000;

template <typename F>
void time(const char* what, F&& run) {
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = Steady::now();
        run();
        ms.push_back(std::chrono::duration<double, std::milli>(Steady::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s median %.3f ms  p95 %.3f ms\n", what, ms[ms.size() / 2],
                ms[ms.size() * 95 / 100]);
}

// Paragraphs of short lines, as a pasted mail or document holds them.
std::string paragraphs(std::size_t bytes) {
    std::string t;
    while (t.size() < bytes) {
        t += "The quick brown fox jumps over the lazy cat\r\n";
        if (t.size() % 7 == 0)
            t += "\r\n";
    }
    t.resize(bytes);
    return t;
}

struct Answers : TemplateEntryPort {
    bool askValues(const std::vector<std::string>& names,
                   std::vector<std::string>& values) override {
        for (std::size_t i = 0; i < names.size(); ++i)
            values[i] = "value" + std::to_string(i);
        return true;
    }
};

}  // namespace

int main() {
    const std::string text = paragraphs(kTextBytes);
    std::size_t sink = 0;
    time("Flow, 32,000 bytes", [&] { sink += FlowText(text).size(); });
    time("Replace All cat -> dog, 32,000 bytes", [&] {
        EditorText e{text, 0, 0};
        ReplaceInEditor(e, "cat", "dog", SearchOptions{true, false, false},
                        ReplaceCommand::ReplaceAll);
        sink += e.text.size();
    });
    time("Replace All up, cat -> concat", [&] {
        EditorText e{text, static_cast<int>(text.size()), 0};
        ReplaceInEditor(e, "cat", "concat", SearchOptions{false, false, false},
                        ReplaceCommand::ReplaceAll);
        sink += e.text.size();
    });

    // 1,000 fields, 1,000 different names, in a 32,000-byte text.
    std::string source;
    for (int i = 0; i < 1000; ++i) {
        source += std::string(1, kTemplateStart) + "Field" + std::to_string(i) + kTemplateEnd;
        source += std::string(20, 'x');
    }
    source += std::string(kTextBytes - std::min(kTextBytes, source.size()), 'y');
    FixedClock clock;
    FixedLocale locale;
    Answers answers;
    time("ExpandTemplates, 32,000 bytes, 1,000 fields",
         [&] { sink += ExpandTemplates(31000, source, clock, locale, answers)->size(); });
    std::printf("(%zu bytes produced)\n", sink);
    return 0;
}
