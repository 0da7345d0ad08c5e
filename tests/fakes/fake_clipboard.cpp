#include "tests/fakes/fake_clipboard.h"

#include <algorithm>
#include <stdexcept>

namespace corvanta::testing {

void FakeClipboard::offer(std::vector<FakeFormat> formats, bool secret) {
    content_ = std::move(formats);
    secret_ = secret;
}

std::vector<std::uint32_t> FakeClipboard::formats() {
    if (!isOpen())
        ++closedReads;
    if (failFormats)
        throw std::runtime_error("the clipboard cannot be enumerated");
    std::vector<std::uint32_t> numbers;
    for (const FakeFormat& f : content_)
        numbers.push_back(f.number);
    return numbers;
}

std::optional<Bytes> FakeClipboard::data(std::uint32_t format) {
    if (!isOpen())
        ++closedReads;
    dataRequests.push_back(format);
    for (const FakeFormat& f : content_) {
        if (f.number == format)
            return f.data;
    }
    return std::nullopt;
}

std::optional<std::string> FakeClipboard::registeredName(std::uint32_t format) {
    if (format < kFirstRegisteredFormat || format - kFirstRegisteredFormat >= names_.size()) {
        return std::nullopt;
    }
    return names_[format - kFirstRegisteredFormat];
}

std::uint32_t FakeClipboard::registerFormat(const std::string& name) {
    auto it = std::find(names_.begin(), names_.end(), name);
    if (it == names_.end())
        it = names_.insert(names_.end(), name);
    return kFirstRegisteredFormat + static_cast<std::uint32_t>(it - names_.begin());
}

void FakeClipboard::emptyClipboard() {
    ++emptyCount;
    content_.clear();
    secret_ = false;
}

void FakeClipboard::addFormat(std::uint32_t format, Bytes data) {
    sets.emplace_back(format, data);
    // Setting a format again replaces its data in place.
    for (FakeFormat& f : content_) {
        if (f.number == format) {
            f.data = std::move(data);
            return;
        }
    }
    content_.push_back({format, std::move(data)});
}

}  // namespace corvanta::testing
