// The about box's lines and the machine facts read from the texts of /proc.
#include <gtest/gtest.h>

#include "browser/about_text.h"

namespace corvanta {
namespace {

TEST(AboutText, ReadsAvailableMemoryAndTheProcessorModel) {
    struct Case {
        const char* name;
        const char* meminfo;
        std::optional<std::uint64_t> kib;
    };
    // The key must match up to its colon, the value must be a number and the unit must be kB. "12
    // MB" therefore gives nothing rather than a converted or wrongly scaled amount.
    const Case cases[] = {
        {"usual", "MemTotal:       24000000 kB\nMemFree:  100 kB\nMemAvailable:   12345678 kB\n",
         12345678},
        {"last line without newline", "MemFree: 1 kB\nMemAvailable: 42 kB", 42},
        {"missing", "MemTotal: 5 kB\nMemFree: 1 kB\n", std::nullopt},
        {"not a number", "MemAvailable: lots\n", std::nullopt},
        {"unknown unit", "MemAvailable: 12 MB\n", std::nullopt},
        {"similar key is not it", "MemAvailableX: 9 kB\n", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(availableMemoryKiB(c.meminfo), c.kib) << c.name;
    // Each processor has its own block in the text; the first model name is the one returned.
    EXPECT_EQ(processorModel("processor\t: 0\nmodel name\t: Example CPU @ 3.00GHz\n"
                             "processor\t: 1\nmodel name\t: Other\n"),
              "Example CPU @ 3.00GHz");
    EXPECT_EQ(processorModel("processor : 0\n"), "");
}

TEST(AboutText, ProductLineFirstThenTheFacts) {
    EXPECT_EQ(aboutLines({"Example CPU", 1234567, "6.4.2", "The X.Org Foundation 12101007"}),
              (std::vector<std::string>{"Corvanta Release 1.0e", "Processor: Example CPU",
                                        "Memory available: 1,234,567 KB", "Qt 6.4.2",
                                        "X server: The X.Org Foundation 12101007"}));
    // Unknown facts are treated in two ways: the processor and memory lines stay and say
    // "unknown", while the Qt and X server lines are left out, so three lines remain of five.
    EXPECT_EQ(aboutLines({"", std::nullopt, "", ""}),
              (std::vector<std::string>{"Corvanta Release 1.0e", "Processor: unknown",
                                        "Memory available: unknown"}));
    // Index 2 is the memory line, after product and processor. Digits are grouped in threes, so
    // 999 gets no comma while 1234567 has two.
    EXPECT_EQ(aboutLines({"x", 999, "", ""})[2], "Memory available: 999 KB");
}

}  // namespace
}  // namespace corvanta
