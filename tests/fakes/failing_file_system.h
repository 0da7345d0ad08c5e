// Real files, except that writes to the paths named here fail as on a full disk, and that
// moving a file aside can be made to fail.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "platform/posix/posix_file_system.h"

namespace corvanta::testing {

class FailingFileSystem : public PosixFileSystem {
public:
    // writeFile, createNewFile and both writeFileDurably of path throw "Cannot create file
    // <path>" with the system text "No space left on device", leaving the file as it was.
    void failWrites(const std::string& path) { failingWrites_.insert(path); }
    void healWrites(const std::string& path) { failingWrites_.erase(path); }
    // The same for every file written into the folder dir (as a full disk would).
    void failWritesInto(const std::string& dir) { failingFolders_.insert(dir); }
    void healWritesInto(const std::string& dir) { failingFolders_.erase(dir); }
    // moveAside answers nothing (and moves nothing) for every path.
    void failMoveAside(bool fail = true) { failMoveAside_ = fail; }

    void writeFile(const std::string& path, const Bytes& data) override;
    bool createNewFile(const std::string& path, const Bytes& data) override;
    void writeFileDurably(const std::string& path, const Bytes& data) override;
    void writeFileDurably(const std::string& path,
                          const std::function<void(ByteWriter&)>& produce) override;
    std::optional<std::string> moveAside(const std::string& from,
                                         const std::string& suffix) override;

    int writes = 0;  // write attempts, failed ones included

private:
    void maybeFail(const std::string& path);
    std::set<std::string> failingWrites_;
    std::set<std::string> failingFolders_;
    bool failMoveAside_ = false;
};

}  // namespace corvanta::testing
