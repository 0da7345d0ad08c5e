// A long text also written to a file of the data folder while it arrives from its owner, so
// that the item made of it takes the file over by a rename instead of writing it again once
// the transfer has ended. The file is written on the reader's thread and handed, with the
// bytes, to the program's thread; it is removed with the last holder unless an item took it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "store/file_system.h"

namespace corvanta {

// Where a clipboard that receives data in parts writes long texts as they arrive. The files
// are used from the reader's thread; they must allow that (PosixFileSystem keeps no state).
struct SpillPlace {
    FileSystem* files = nullptr;  // none: nothing is written
    std::string folder;
};

// "capture-N.part": never an item file's name, so a part left by a crash is never taken for
// a clip.
bool isSpillFileName(std::string_view name);

class SpillFile {
public:
    // A new file of the folder under the first free spill name; nothing when none could be
    // made (the transfer then goes on in memory alone).
    static std::shared_ptr<SpillFile> create(const SpillPlace& place);
    ~SpillFile();
    SpillFile(const SpillFile&) = delete;
    SpillFile& operator=(const SpillFile&) = delete;

    // Adds the bytes; false (and the file is unusable from then on) when they could not be
    // written.
    bool append(const std::uint8_t* data, std::size_t size);
    // Closes the file: it holds exactly the bytes appended. False when it was unusable.
    bool finish();
    bool usable() const { return writer_ != nullptr || finished_; }

    const std::string& path() const { return path_; }
    std::size_t size() const { return size_; }

    // Gives the finished file the name to, which must be free. False, keeping the file, when
    // to exists; FileError on any other failure. Once it succeeds the file is no longer this
    // object's to remove.
    bool moveTo(const std::string& to);

private:
    SpillFile(FileSystem& files, std::string path, std::unique_ptr<AppendFile> writer);

    FileSystem& files_;
    std::string path_;
    std::unique_ptr<AppendFile> writer_;  // open while bytes are being added
    std::size_t size_ = 0;
    bool finished_ = false;
    bool moved_ = false;
};

}  // namespace corvanta
