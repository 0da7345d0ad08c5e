// The append-only file of the journal and flushing a file or folder by name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/posix_file_system.h"

namespace corvanta {
namespace {

// strerror_r, not strerror: the journal is emptied on the background save's thread.
std::string systemText(int err) {
    char buffer[256];
    return ::strerror_r(err, buffer, sizeof buffer);
}

[[noreturn]] void throwWrite(const std::string& path, int err) {
    throw FileError("Cannot write file " + path, systemText(err));
}

class PosixAppendFile : public AppendFile {
public:
    PosixAppendFile(int fd, std::string path, off_t size)
        : fd_(fd), path_(std::move(path)), size_(size) {}
    ~PosixAppendFile() override { ::close(fd_); }
    PosixAppendFile(const PosixAppendFile&) = delete;
    PosixAppendFile& operator=(const PosixAppendFile&) = delete;

    void append(const std::uint8_t* data, std::size_t size) override {
        std::size_t done = 0;
        while (done < size) {
            ssize_t n = ::write(fd_, data + done, size - done);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                const int err = errno;
                // A record cut short by a full disk must not stay in front of the next one.
                if (done > 0 && ::ftruncate(fd_, size_) != 0)
                    size_ += static_cast<off_t>(done);
                throwWrite(path_, err);
            }
            done += static_cast<std::size_t>(n);
        }
        size_ += static_cast<off_t>(size);
    }

    void sync() override {
        if (::fdatasync(fd_) != 0)
            throwWrite(path_, errno);
    }

    void truncate() override {
        if (::ftruncate(fd_, 0) != 0)
            throwWrite(path_, errno);
        size_ = 0;
        if (::fdatasync(fd_) != 0)
            throwWrite(path_, errno);
    }

private:
    int fd_;
    std::string path_;
    off_t size_;
};

}  // namespace

std::unique_ptr<AppendFile> PosixFileSystem::openAppend(const std::string& path) {
    // O_NONBLOCK: a pipe planted under the name fails at once instead of waiting for a
    // reader; it changes nothing for a plain file.
    const int fd = ::open(
        path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        throw FileError("Cannot create file " + path, systemText(errno));
    struct stat st {};
    int err = 0;
    if (::fstat(fd, &st) != 0)
        err = errno;
    else if (!S_ISREG(st.st_mode))
        err = EINVAL;
    if (err != 0) {
        ::close(fd);
        throw FileError("Cannot create file " + path, systemText(err));
    }
    return std::make_unique<PosixAppendFile>(fd, path, st.st_size);
}

std::unique_ptr<AppendFile> PosixFileSystem::createAppend(const std::string& path) {
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return nullptr;
        throw FileError("Cannot create file " + path, systemText(errno));
    }
    return std::make_unique<PosixAppendFile>(fd, path, 0);
}

bool PosixFileSystem::syncPath(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace corvanta
