#include "store/spill_file.h"

#include <utility>

namespace corvanta {
namespace {

constexpr std::string_view kPrefix = "capture-";
constexpr std::string_view kSuffix = ".part";
// Names tried by one transfer before it goes on without a file.
constexpr int kNameAttempts = 100;

}  // namespace

bool isSpillFileName(std::string_view name) {
    if (name.size() <= kPrefix.size() + kSuffix.size() ||
        name.substr(0, kPrefix.size()) != kPrefix ||
        name.substr(name.size() - kSuffix.size()) != kSuffix)
        return false;
    const std::string_view digits =
        name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

std::shared_ptr<SpillFile> SpillFile::create(const SpillPlace& place) {
    if (!place.files || place.folder.empty())
        return nullptr;
    for (int n = 1; n <= kNameAttempts; ++n) {
        std::string path =
            place.folder + "/" + std::string(kPrefix) + std::to_string(n) + std::string(kSuffix);
        try {
            std::unique_ptr<AppendFile> writer = place.files->createAppend(path);
            if (!writer)
                continue;  // taken: by another transfer, or left by a crash
            return std::shared_ptr<SpillFile>(
                new SpillFile(*place.files, std::move(path), std::move(writer)));
        } catch (const FileError&) {
            return nullptr;
        }
    }
    return nullptr;
}

SpillFile::SpillFile(FileSystem& files, std::string path, std::unique_ptr<AppendFile> writer)
    : files_(files), path_(std::move(path)), writer_(std::move(writer)) {}

SpillFile::~SpillFile() {
    writer_.reset();
    if (!moved_)
        files_.removeFile(path_);
}

bool SpillFile::append(const std::uint8_t* data, std::size_t size) {
    if (!writer_)
        return false;
    try {
        writer_->append(data, size);
        size_ += size;
        return true;
    } catch (const FileError&) {
        writer_.reset();
        return false;
    }
}

bool SpillFile::finish() {
    if (!writer_)
        return finished_;
    writer_.reset();
    finished_ = true;
    return true;
}

bool SpillFile::moveTo(const std::string& to) {
    if (!finished_ || moved_)
        throw FileError("Cannot create file " + to, "the captured text's file is not complete");
    if (!files_.moveToFreeName(path_, to))
        return false;
    moved_ = true;
    return true;
}

}  // namespace corvanta
