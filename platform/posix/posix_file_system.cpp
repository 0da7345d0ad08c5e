#include "platform/posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

namespace corvanta {
namespace {

// strerror_r, not strerror: background saves write from a thread of their own.
std::string systemText(int err) {
    char buffer[256];
    return ::strerror_r(err, buffer, sizeof buffer);
}

[[noreturn]] void throwCreate(const std::string& path, int err) {
    throw FileError("Cannot create file " + path, systemText(err));
}

// Writes all bytes to fd; returns 0 or the errno of the failure.
int writeAll(int fd, const Bytes& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

CivilDateTime localTimeOf(const struct timespec& t) {
    struct tm parts {};
    CivilDateTime c;
    if (::localtime_r(&t.tv_sec, &parts) == nullptr)
        return c;
    c.year = parts.tm_year + 1900;
    c.month = parts.tm_mon + 1;
    c.day = parts.tm_mday;
    c.hour = parts.tm_hour;
    c.minute = parts.tm_min;
    c.second = std::min(parts.tm_sec, 59);  // a leap second counts as the one before
    c.millisecond = static_cast<int>(t.tv_nsec / 1000000);
    return c;
}

std::string directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The first maxBytes of the file (all of it when it is shorter), read straight into a buffer
// sized from the file's length; a file that grows meanwhile is read on, up to maxBytes.
Bytes readAtMost(const std::string& path, std::size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw FileError("Cannot open file " + path, systemText(errno));
    struct stat st {};
    std::size_t room = std::min<std::size_t>(maxBytes, 65536);
    if (::fstat(fd, &st) == 0 && st.st_size >= 0 &&
        static_cast<std::uintmax_t>(st.st_size) < std::numeric_limits<std::size_t>::max())
        room = std::min(maxBytes, static_cast<std::size_t>(st.st_size) + 1);
    Bytes out(room);
    std::size_t have = 0;
    while (have < maxBytes) {
        if (have == out.size())
            out.resize(
                std::min(maxBytes, out.size() > maxBytes / 2 ? maxBytes : out.size() * 2 + 65536));
        ssize_t n = ::read(fd, out.data() + have, out.size() - have);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int err = errno;
            ::close(fd);
            throw FileError("Cannot open file " + path, systemText(err));
        }
        if (n == 0)
            break;
        have += static_cast<std::size_t>(n);
    }
    ::close(fd);
    out.resize(have);
    return out;
}

}  // namespace

Bytes PosixFileSystem::readFile(const std::string& path) {
    return readAtMost(path, std::numeric_limits<std::size_t>::max());
}

namespace {

class MappedFileContent : public FileContent {
public:
    MappedFileContent(void* pages, std::size_t size) : pages_(pages), size_(size) {}
    ~MappedFileContent() override { ::munmap(pages_, size_); }
    MappedFileContent(const MappedFileContent&) = delete;
    MappedFileContent& operator=(const MappedFileContent&) = delete;
    const std::uint8_t* data() const override { return static_cast<std::uint8_t*>(pages_); }
    std::size_t size() const override { return size_; }

private:
    void* pages_;
    std::size_t size_;
};

// Below this a read costs no more than a mapping.
constexpr std::size_t kMapFrom = 256 * 1024;

}  // namespace

std::unique_ptr<FileContent> PosixFileSystem::readWholeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw FileError("Cannot open file " + path, systemText(errno));
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
        static_cast<std::uintmax_t>(st.st_size) >= kMapFrom &&
        static_cast<std::uintmax_t>(st.st_size) < std::numeric_limits<std::size_t>::max() / 2) {
        const auto size = static_cast<std::size_t>(st.st_size);
        void* pages = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        ::close(fd);
        if (pages != MAP_FAILED)
            return std::make_unique<MappedFileContent>(pages, size);
    } else {
        ::close(fd);
    }
    // A small file, one that is not a plain file, or one that cannot be mapped: read.
    return std::make_unique<ReadFileContent>(readFile(path));
}

Bytes PosixFileSystem::readFilePrefix(const std::string& path, std::size_t maxBytes) {
    return readAtMost(path, maxBytes);
}

bool PosixFileSystem::createNewFile(const std::string& path, const Bytes& data) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return false;
        throwCreate(path, errno);
    }
    int err = writeAll(fd, data);
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0) {
        // The name was created by this call, so removing it removes only the partial file.
        ::unlink(path.c_str());
        throwCreate(path, err);
    }
    return true;
}

void PosixFileSystem::writeFile(const std::string& path, const Bytes& data) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throwCreate(path, errno);
    int err = writeAll(fd, data);
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0)
        throwCreate(path, err);
}

void PosixFileSystem::writeFileDurably(const std::string& path, const Bytes& data) {
    writeFileDurably(path, [&data](ByteWriter& out) { out.raw(data.data(), data.size()); });
}

void PosixFileSystem::writeFileDurably(const std::string& path,
                                       const std::function<void(ByteWriter&)>& produce) {
    const std::string temp = path + ".new";
    // A temporary left by an earlier crash (or a link planted under its name) goes first;
    // the new one is created afresh and never through a link.
    ::unlink(temp.c_str());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throwCreate(path, errno);
    int err = 0;
    try {
        ByteWriter out([&](const std::uint8_t* p, std::size_t n) {
            std::size_t done = 0;
            while (done < n) {
                ssize_t w = ::write(fd, p + done, n - done);
                if (w < 0) {
                    if (errno == EINTR)
                        continue;
                    throwCreate(path, errno);
                }
                done += static_cast<std::size_t>(w);
            }
        });
        produce(out);
        out.flush();
    } catch (...) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    if (::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0 && ::rename(temp.c_str(), path.c_str()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        throwCreate(path, err);
    }
    // Make the rename itself durable.
    int dir = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

bool PosixFileSystem::removeFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool PosixFileSystem::exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::optional<std::int64_t> PosixFileSystem::fileSize(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return static_cast<std::int64_t>(st.st_size);
}

std::optional<std::string> PosixFileSystem::moveAside(const std::string& from,
                                                      const std::string& suffix) {
    for (int n = 0; n < 1000; ++n) {
        std::string to = from;
        to += suffix;
        if (n > 0) {
            to += '.';
            to += std::to_string(n);
        }
        // link() fails when the name is taken, so an older kept copy is never replaced.
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
            return to;
        }
        if (errno == EEXIST)
            continue;
        // File systems without hard links: rename when the name is free.
        struct stat st {};
        if (::lstat(to.c_str(), &st) == 0)
            continue;
        if (::rename(from.c_str(), to.c_str()) == 0)
            return to;
        return std::nullopt;
    }
    return std::nullopt;
}

bool PosixFileSystem::moveToFreeName(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno != EINVAL && errno != ENOSYS)
        throwCreate(to, errno);
    // link() fails when the name is taken, so nothing there is ever replaced.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST)
            return false;
        throwCreate(to, errno);
    }
    ::unlink(from.c_str());
    return true;
}

void PosixFileSystem::makeDirectory(const std::string& path) {
    ::mkdir(path.c_str(), 0700);
}

std::vector<std::string> PosixFileSystem::listDirectory(const std::string& path) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr)
        return names;
    while (const struct dirent* d = ::readdir(dir)) {
        std::string name = d->d_name;
        if (name != "." && name != "..")
            names.push_back(std::move(name));
    }
    ::closedir(dir);
    return names;
}

std::optional<FileFacts> PosixFileSystem::examine(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return std::nullopt;
    FileFacts f;
    f.regularFile = S_ISREG(st.st_mode);
    f.size = static_cast<std::int64_t>(st.st_size);
    f.modified = localTimeOf(st.st_mtim);
    return f;
}

}  // namespace corvanta
