#include "tests/fakes/failing_file_system.h"

namespace corvanta::testing {

void FailingFileSystem::maybeFail(const std::string& path) {
    ++writes;
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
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
