// Real files, except that writes to the paths named here fail as on a full disk, that
// moving a file aside can be made to fail, and that a durable write can be held up. Safe to
// use from several threads (a background save writes on its own).
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/posix/posix_file_system.h"

namespace corvanta::testing {

class FailingFileSystem : public PosixFileSystem {
public:
    // writeFile, createNewFile and both writeFileDurably of path throw "Cannot create file
    // <path>" with the system text "No space left on device", leaving the file as it was.
    void failWrites(const std::string& path) {
        const std::lock_guard<std::mutex> lock(mutex_);
        failingWrites_.insert(path);
    }
    void healWrites(const std::string& path) {
        const std::lock_guard<std::mutex> lock(mutex_);
        failingWrites_.erase(path);
    }
    // The same for every file written into the folder dir (as a full disk would).
    void failWritesInto(const std::string& dir) {
        const std::lock_guard<std::mutex> lock(mutex_);
        failingFolders_.insert(dir);
    }
    void healWritesInto(const std::string& dir) {
        const std::lock_guard<std::mutex> lock(mutex_);
        failingFolders_.erase(dir);
    }
    // moveAside answers nothing (and moves nothing) for every path.
    void failMoveAside(bool fail = true) { failMoveAside_ = fail; }
    // A durable write of path, once begun, waits until releaseHeld(); the writes after the
    // release go through.
    void holdWrites(const std::string& path);
    void releaseHeld();
    // Blocks until a held write is waiting.
    void waitUntilHeld();
    // "begin <path>" and "end <path>" of every durable write, in the order they happened.
    std::vector<std::string> durableWrites() const;

    void writeFile(const std::string& path, const Bytes& data) override;
    bool createNewFile(const std::string& path, const Bytes& data) override;
    void writeFileDurably(const std::string& path, const Bytes& data) override;
    void writeFileDurably(const std::string& path,
                          const std::function<void(ByteWriter&)>& produce) override;
    std::optional<std::string> moveAside(const std::string& from,
                                         const std::string& suffix) override;

    std::atomic<int> writes = 0;  // write attempts, failed ones included

private:
    void maybeFail(const std::string& path);
    void durably(const std::string& path, const std::function<void(ByteWriter&)>& produce);
    void note(const std::string& line);
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::set<std::string> failingWrites_;
    std::set<std::string> failingFolders_;
    std::atomic<bool> failMoveAside_ = false;
    std::set<std::string> held_;
    bool waiting_ = false;
    std::vector<std::string> durableWrites_;
};

}  // namespace corvanta::testing
