#include "tests/fakes/failing_file_system.h"

namespace corvanta::testing {

void FailingFileSystem::maybeFail(const std::string& path) {
    ++writes;
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::lock_guard<std::mutex> lock(mutex_);
    if (failingWrites_.count(path) != 0 || failingFolders_.count(folder) != 0) {
        throw FileError("Cannot create file " + path, "No space left on device");
    }
}

void FailingFileSystem::writeFile(const std::string& path, const Bytes& data) {
    maybeFail(path);
    PosixFileSystem::writeFile(path, data);
}

bool FailingFileSystem::createNewFile(const std::string& path, const Bytes& data) {
    maybeFail(path);
    return PosixFileSystem::createNewFile(path, data);
}

void FailingFileSystem::writeFileDurably(const std::string& path, const Bytes& data) {
    // The streamed form directly, so that one write is counted once.
    durably(path, [&data](ByteWriter& out) { out.raw(data.data(), data.size()); });
}

void FailingFileSystem::writeFileDurably(const std::string& path,
                                         const std::function<void(ByteWriter&)>& produce) {
    durably(path, produce);
}

void FailingFileSystem::note(const std::string& line) {
    const std::lock_guard<std::mutex> lock(mutex_);
    durableWrites_.push_back(line);
}

void FailingFileSystem::durably(const std::string& path,
                                const std::function<void(ByteWriter&)>& produce) {
    note("begin " + path);
    struct End {
        FailingFileSystem& fs;
        const std::string& path;
        ~End() { fs.note("end " + path); }
    } end{*this, path};
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (held_.count(path) != 0) {
            waiting_ = true;
            changed_.notify_all();
            changed_.wait(lock, [&] { return held_.count(path) == 0; });
            waiting_ = false;
        }
    }
    maybeFail(path);
    PosixFileSystem::writeFileDurably(path, produce);
}

void FailingFileSystem::holdWrites(const std::string& path) {
    const std::lock_guard<std::mutex> lock(mutex_);
    held_.insert(path);
}

void FailingFileSystem::releaseHeld() {
    const std::lock_guard<std::mutex> lock(mutex_);
    held_.clear();
    changed_.notify_all();
}

void FailingFileSystem::waitUntilHeld() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return waiting_; });
}

std::vector<std::string> FailingFileSystem::durableWrites() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return durableWrites_;
}

std::optional<std::string> FailingFileSystem::moveAside(const std::string& from,
                                                        const std::string& suffix) {
    if (failMoveAside_)
        return std::nullopt;
    return PosixFileSystem::moveAside(from, suffix);
}

}  // namespace corvanta::testing
