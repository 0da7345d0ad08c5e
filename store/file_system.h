// The file operations the store needs. Errors are thrown as FileError carrying the
// message the user sees ("Cannot open file %s", "Cannot create file %s") and the
// system's own error text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/byte_stream.h"
#include "store/clip_time.h"

namespace corvanta {

class FileError : public std::runtime_error {
public:
    FileError(const std::string& message, const std::string& systemText);
    // The stream layer's message, e.g. "Cannot open file /x/00000042.txt".
    const std::string& message() const { return message_; }
    // The system's error text, e.g. "No space left on device"; may be empty.
    const std::string& systemText() const { return systemText_; }

private:
    std::string message_;
    std::string systemText_;
};

// "Cannot open file %s" / "Cannot create file %s" with the system text appended on its own
// line when there is one: the text that a message box shows for a FileError.
std::string describe(const FileError& e);

// What a name in a folder is, examined without following a link.
struct FileFacts {
    bool regularFile = false;  // a plain file: not a link, folder, device or pipe
    std::int64_t size = 0;
    CivilDateTime modified;  // the last change of the content, local time
};

// A file that bytes are only ever added to, open until it is dropped.
class AppendFile {
public:
    virtual ~AppendFile() = default;
    // Writes the bytes at the end of the file at once. On a failure nothing of them stays in
    // the file and FileError "Cannot write file %s" is thrown.
    virtual void append(const std::uint8_t* data, std::size_t size) = 0;
    // Flushes what was appended to the disk; throws "Cannot write file %s".
    virtual void sync() = 0;
    // Cuts the file to length 0 and flushes that; throws "Cannot write file %s".
    virtual void truncate() = 0;
};

// A file's whole content, held for reading it through once (the index at start-up).
class FileContent {
public:
    virtual ~FileContent() = default;
    virtual const std::uint8_t* data() const = 0;
    virtual std::size_t size() const = 0;
};

// FileContent over bytes read into memory.
class ReadFileContent : public FileContent {
public:
    explicit ReadFileContent(Bytes bytes) : bytes_(std::move(bytes)) {}
    const std::uint8_t* data() const override { return bytes_.data(); }
    std::size_t size() const override { return bytes_.size(); }

private:
    Bytes bytes_;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Whole content; throws "Cannot open file %s".
    virtual Bytes readFile(const std::string& path) = 0;
    // The same content for one pass of reading. An adapter may show the file's own pages
    // instead of a copy (no buffer to clear and fill); this one reads the file.
    virtual std::unique_ptr<FileContent> readWholeFile(const std::string& path) {
        return std::make_unique<ReadFileContent>(readFile(path));
    }
    // At most maxBytes from the start of the file; throws "Cannot open file %s".
    virtual Bytes readFilePrefix(const std::string& path, std::size_t maxBytes) = 0;
    // Creates or replaces the file (owner-only); throws "Cannot create file %s".
    virtual void writeFile(const std::string& path, const Bytes& data) = 0;
    // Creates path as a new owner-only file holding data. Never replaces anything and never
    // follows a link: returns false, touching nothing, when the name exists (a file, a link
    // or a folder). Any other failure removes what was written and throws
    // "Cannot create file %s".
    virtual bool createNewFile(const std::string& path, const Bytes& data) = 0;
    // Writes a temporary file in the same folder, flushes it to disk and renames it over
    // path, so that a crash or a full disk leaves either the old or the new file. Neither
    // write goes through a link: a link at path is replaced itself.
    virtual void writeFileDurably(const std::string& path, const Bytes& data) = 0;
    // The same, with the content produced piece by piece into the writer (no copy of the
    // whole file in memory). An exception from produce leaves the old file as it was.
    virtual void writeFileDurably(const std::string& path,
                                  const std::function<void(ByteWriter&)>& produce) = 0;
    // False when the file did not exist; other failures are ignored as well. A link is
    // removed itself, never what it points to.
    virtual bool removeFile(const std::string& path) = 0;
    virtual bool exists(const std::string& path) = 0;
    // Length of the file, or nothing when it cannot be examined.
    virtual std::optional<std::int64_t> fileSize(const std::string& path) = 0;
    // Renames from to the first free name of the form from + suffix + ".N" (N = 1, 2, ...)
    // or from + suffix when that is free; returns the new name, or nothing on failure.
    virtual std::optional<std::string> moveAside(const std::string& from,
                                                 const std::string& suffix) = 0;
    // Creates one directory level, owner-only; an existing directory or a failure is ignored.
    virtual void makeDirectory(const std::string& path) = 0;
    // The names in a folder (without "." and ".."), in no particular order; nothing when
    // the folder cannot be read.
    virtual std::vector<std::string> listDirectory(const std::string& path) = 0;
    // What path is, not following a link; nothing when it does not exist or cannot be
    // examined.
    virtual std::optional<FileFacts> examine(const std::string& path) = 0;
    // Opens path for appending (the journal): created owner-only when missing, never through
    // a link; throws "Cannot create file %s".
    virtual std::unique_ptr<AppendFile> openAppend(const std::string& path) = 0;
    // Creates path as a new owner-only file for appending, never through a link: nothing
    // when the name exists; throws "Cannot create file %s" on any other failure.
    virtual std::unique_ptr<AppendFile> createAppend(const std::string& path) = 0;
    // Gives the file at from the name to, which must be free: false, touching nothing, when
    // to exists (a file, a link or a folder); throws "Cannot create file %s" (to) on any
    // other failure.
    virtual bool moveToFreeName(const std::string& from, const std::string& to) = 0;
    // Flushes the file or folder at path to the disk, not through a link; false when it
    // cannot be opened or flushed.
    virtual bool syncPath(const std::string& path) = 0;
};

}  // namespace corvanta
