/*
 * Picks single values out of "key: value" text and words the about box's lines. Both lookups go
 * through valueOf, which returns views into the caller's text, so that text must stay alive until
 * the figure or string has been made from them. aboutLines reads nothing itself and turns a
 * missing fact into "unknown" or leaves its line out.
 */
#include "browser/about_text.h"

#include <charconv>

namespace corvanta {
namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The value after the colon of the first line whose key (before the colon, trimmed) is key.
std::optional<std::string_view> valueOf(std::string_view text, std::string_view key) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // Only the first colon splits, so a value may hold further colons. Trimming the key lets
        // "model name\t: X" match "model name".
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos && trimmed(line.substr(0, colon)) == key)
            return trimmed(line.substr(colon + 1));
        // The last line may lack a newline. Without this break, npos + 1 wraps to 0, nothing is
        // removed and the loop never ends.
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return std::nullopt;
}

std::string grouped(std::uint64_t n) {
    std::string digits = std::to_string(n);
    // Works from the right so that earlier commas do not shift later positions: "1234567" becomes
    // "1234,567", then "1,234,567". Stopping at 0 keeps "123" free of a leading comma.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<std::size_t>(i), ",");
    return digits;
}

}  // namespace

std::optional<std::uint64_t> availableMemoryKiB(std::string_view meminfo) {
    const std::optional<std::string_view> value = valueOf(meminfo, "MemAvailable");
    if (!value)
        return std::nullopt;
    std::uint64_t n = 0;
    const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), n);
    // An overflowing number sets error, so it gives nothing rather than a wrong figure.
    if (error != std::errc() || end == value->data())
        return std::nullopt;
    const std::string_view unit =
        trimmed(std::string_view(end, value->data() + value->size() - end));
    // A missing unit is accepted as KiB; another unit is refused, since n is returned unscaled.
    if (!unit.empty() && unit != "kB")
        return std::nullopt;
    return n;
}

std::string processorModel(std::string_view cpuinfo) {
    return std::string(valueOf(cpuinfo, "model name").value_or(std::string_view()));
}

std::vector<std::string> aboutLines(const AboutFacts& facts) {
    std::vector<std::string> lines{kProductLine};
    lines.push_back("Processor: " +
                    (facts.processor.empty() ? std::string("unknown") : facts.processor));
    lines.push_back("Memory available: " +
                    (facts.memoryKiB ? grouped(*facts.memoryKiB) + " KB" : std::string("unknown")));
    if (!facts.toolkit.empty())
        lines.push_back("Qt " + facts.toolkit);
    if (!facts.xServer.empty())
        lines.push_back("X server: " + facts.xServer);
    return lines;
}

}  // namespace corvanta
