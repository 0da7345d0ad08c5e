// The about box's lines: the product line, then what is true of this machine in place of
// the processor mode and free resources of the old platform.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta {

inline constexpr const char* kAboutCaption = "About Corvanta";
inline constexpr const char* kProductLine = "Corvanta Release 1.0e";

struct AboutFacts {
    std::string processor;                   // model name, else the architecture
    std::optional<std::uint64_t> memoryKiB;  // memory available for new programs
    std::string toolkit;                     // the Qt version, "6.4.2"
    std::string xServer;                     // vendor and release, "" when unknown
};

// The value of "MemAvailable:" in the text of /proc/meminfo, in KiB (nothing when the line
// is missing or not a number).
std::optional<std::uint64_t> availableMemoryKiB(std::string_view meminfo);
// The first "model name" of the text of /proc/cpuinfo, "" when there is none.
std::string processorModel(std::string_view cpuinfo);

// The product line, then "Processor: ...", "Memory available: <n> KB" (with thousands
// separated by commas, "unknown" without a figure), "Qt <version>" and "X server: ..." (left out
// when unknown).
std::vector<std::string> aboutLines(const AboutFacts& facts);

}  // namespace corvanta
