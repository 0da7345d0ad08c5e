#include "tests/fakes/failing_file_system.h"

namespace corvanta::testing {

void FailingFileSystem::maybeFail(const std::string& path) {
    ++writes;
    if (failingWrites_.count(path) != 0) {
        throw FileError("Cannot create file " + path, "No space left on device");
    }
}

void FailingFileSystem::writeFile(const std::string& path, const Bytes& data) {
    maybeFail(path);
    PosixFileSystem::writeFile(path, data);
}

void FailingFileSystem::writeFileDurably(const std::string& path, const Bytes& data) {
    maybeFail(path);
    // The streamed form directly, so that one write is counted once.
    PosixFileSystem::writeFileDurably(
        path, [&data](ByteWriter& out) { out.raw(data.data(), data.size()); });
}

void FailingFileSystem::writeFileDurably(const std::string& path,
                                         const std::function<void(ByteWriter&)>& produce) {
    maybeFail(path);
    PosixFileSystem::writeFileDurably(path, produce);
}

std::optional<std::string> FailingFileSystem::moveAside(const std::string& from,
                                                        const std::string& suffix) {
    if (failMoveAside_)
        return std::nullopt;
    return PosixFileSystem::moveAside(from, suffix);
}

}  // namespace corvanta::testing
