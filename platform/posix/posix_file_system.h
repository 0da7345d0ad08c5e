// FileSystem on POSIX files: owner-only modes, fsync before rename for durable writes, new
// files created exclusively and never through a link. It keeps no state, so threads may use
// it at once, each on files of its own (two durable writes of one path at a time would share
// the temporary file path + ".new").
#pragma once

#include "store/file_system.h"

namespace corvanta {

class PosixFileSystem : public FileSystem {
public:
    Bytes readFile(const std::string& path) override;
    // A regular file of some size is mapped (read-only, its pages brought in at once), not
    // copied: a 16 MB index is then there in well under a millisecond, where a read first
    // has the kernel clear and fault in every page of a fresh buffer. The index files this
    // is used for are replaced by a rename, never rewritten in place.
    std::unique_ptr<FileContent> readWholeFile(const std::string& path) override;
    Bytes readFilePrefix(const std::string& path, std::size_t maxBytes) override;
    void writeFile(const std::string& path, const Bytes& data) override;
    bool createNewFile(const std::string& path, const Bytes& data) override;
    void writeFileDurably(const std::string& path, const Bytes& data) override;
    void writeFileDurably(const std::string& path,
                          const std::function<void(ByteWriter&)>& produce) override;
    bool removeFile(const std::string& path) override;
    bool exists(const std::string& path) override;
    std::optional<std::int64_t> fileSize(const std::string& path) override;
    std::optional<std::string> moveAside(const std::string& from,
                                         const std::string& suffix) override;
    void makeDirectory(const std::string& path) override;
    std::vector<std::string> listDirectory(const std::string& path) override;
    std::optional<FileFacts> examine(const std::string& path) override;
    // In posix_append_file.cpp.
    std::unique_ptr<AppendFile> openAppend(const std::string& path) override;
    std::unique_ptr<AppendFile> createAppend(const std::string& path) override;
    // renameat2 with RENAME_NOREPLACE; a link and an unlink where the file system has no
    // such rename.
    bool moveToFreeName(const std::string& from, const std::string& to) override;
    bool syncPath(const std::string& path) override;
};

}  // namespace corvanta
