// An in-memory clipboard for tests.
//
// Another program's copy:       clip.offer({{kFormatText, bytesOf("hi")}, {n, std::nullopt}});
//   replaces the whole content with these formats, in this order; a format offered with
//   std::nullopt is listed by formats() but data() gives nothing for it (it cannot be read).
//   offer() is not counted as an emptying and not recorded in `sets`.
//   offer(formats, true) marks the content secret (offersSecret() answers true until the
//   next offer or emptying).
// Registered names:             auto n = clip.registerFormat("HTML Format");
//   numbers from 0xC000 in order of registration; the same name gives the same number.
//   registeredName() knows only registered numbers, nothing for any other number.
// What this program did:        clip.setData(kFormatText, bytes) (the Clipboard port)
//   empties the clipboard on the first set after the outermost open (counted in
//   `emptyCount`), then adds the format; every set is recorded in `sets`, and each outermost
//   close after sets counts in `commitCount`. formats()/data() then show what was set.
//   setRepresentation() calls are recorded in `representations` and change nothing else.
// Checks of the protocol:       `closedReads` counts formats() and data() calls made while
//   the clipboard was not open; `dataRequests` lists the numbers data() was asked for.
// Failure:                      with `failFormats` set, formats() throws std::runtime_error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/clipboard.h"

namespace corvanta::testing {

struct FakeFormat {
    std::uint32_t number = 0;
    std::optional<Bytes> data;
};

class FakeClipboard : public Clipboard {
public:
    void offer(std::vector<FakeFormat> formats, bool secret = false);
    // The formats now on the clipboard, with their data, in order.
    const std::vector<FakeFormat>& content() const { return content_; }

    std::vector<std::uint32_t> formats() override;
    std::optional<Bytes> data(std::uint32_t format) override;
    std::optional<std::string> registeredName(std::uint32_t format) override;
    std::uint32_t registerFormat(const std::string& name) override;
    bool offersSecret() override { return secret_; }

    int emptyCount = 0;
    int commitCount = 0;
    std::vector<std::pair<std::uint32_t, Bytes>> sets;
    struct Representation {
        std::uint32_t format;
        std::string target;
        Bytes data;
    };
    std::vector<Representation> representations;
    int closedReads = 0;
    std::vector<std::uint32_t> dataRequests;
    bool failFormats = false;

protected:
    void emptyClipboard() override;
    void addFormat(std::uint32_t format, Bytes data) override;
    void addRepresentation(std::uint32_t format, const std::string& target, Bytes data) override {
        representations.push_back({format, target, std::move(data)});
    }
    void commit() override { ++commitCount; }

private:
    std::vector<FakeFormat> content_;
    bool secret_ = false;
    std::vector<std::string> names_;  // names_[i] is number 0xC000 + i
};

}  // namespace corvanta::testing
