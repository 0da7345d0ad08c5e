#include "platform/posix/private_dir.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace corvanta {
namespace {

std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr)
        return std::nullopt;
    return std::string(v);
}

std::string executablePath() {
    std::vector<char> buf(4096);
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0)
            return {};
        if (static_cast<std::size_t>(n) < buf.size())
            return std::string(buf.data(), n);
        buf.resize(buf.size() * 2);
    }
}

std::optional<std::string> homeFromPasswd(uid_t uid) {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd pw {};
    struct passwd* result = nullptr;
    if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &result) != 0 || result == nullptr ||
        pw.pw_dir == nullptr) {
        return std::nullopt;
    }
    return std::string(pw.pw_dir);
}

std::string dirOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string errorText(int err) {
    return std::strerror(err);
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

const char* adviceFor(FolderRole role) {
    switch (role) {
        case FolderRole::PrivateTemp:
            return "Remove it or set TMPDIR to another folder.";
        case FolderRole::UserFolder:
            return "Move it away or set XDG_DATA_HOME to another folder.";
        case FolderRole::ProgramFolder:
            return "Run Corvanta from a folder of your own, or remove corvanta.portable and "
                   "corvanta.ini from it to use the per-user folder.";
        case FolderRole::DataFolder:
            return "Move it away (Corvanta then makes a new one) or replace it with a folder "
                   "of your own.";
    }
    return "";
}

// Group and other permission bits that make a folder unsafe for its role.
mode_t forbiddenBits(FolderRole role) {
    return role == FolderRole::ProgramFolder ? (S_IWGRP | S_IWOTH) : (S_IRWXG | S_IRWXO);
}

// Sets a folder that was checked to be ours to 0700, through a descriptor that does not
// follow a link put in its place meanwhile. False with errno set when it cannot be done.
bool setOwnerOnly(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        const int rc = ::fchmod(fd, 0700);
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return rc == 0;
    }
    if (errno != EACCES)
        return false;
    // A folder of ours that we may not read: its owner may still change its mode.
    return ::chmod(path.c_str(), 0700) == 0;
}

}  // namespace

PathFacts gatherPathFacts() {
    PathFacts f;
    f.uid = static_cast<std::uint32_t>(::getuid());
    f.programPath = executablePath();
    if (!f.programPath.empty()) {
        const std::string dir = dirOf(f.programPath);
        f.programDirWritable = ::access(dir.c_str(), W_OK) == 0;
        f.portableMarker = exists(dir + "/" + kPortableMarkerName);
        f.settingsBesideProgram = exists(dir + "/corvanta.ini");
    }
    struct stat st {};
    f.programFileWritable = ::stat(f.programPath.c_str(), &st) != 0 ||
                            (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    f.xdgDataHome = env("XDG_DATA_HOME");
    f.home = env("HOME");
    if (!f.home || f.home->empty())
        f.home = homeFromPasswd(::getuid());
    f.tmpDir = env("TMPDIR");
    return f;
}

void makeDirectories(const std::string& path) {
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        std::string part = path.substr(0, pos);
        if (part.empty())
            continue;
        ::mkdir(part.c_str(), 0700);  // existing levels are fine; checked below
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        throw PrivateDirError("Corvanta cannot create the folder " + path + ": " +
                              errorText(errno) + ".");
    }
    if (!S_ISDIR(st.st_mode)) {
        throw PrivateDirError("Corvanta cannot use " + path +
                              " as its folder: it is not a folder.");
    }
}

void checkFolder(const std::string& folder, std::uint32_t uid, FolderRole role) {
    // A trailing slash would make lstat follow a link.
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    auto refuse = [&](const std::string& why) {
        throw PrivateDirError("Corvanta will not keep its data in " + path + ": " + why + ". " +
                              adviceFor(role));
    };
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        throw PrivateDirError("Corvanta cannot examine the folder " + path + ": " +
                              errorText(errno) + ".");
    }
    if (S_ISLNK(st.st_mode))
        refuse("it is a symbolic link");
    if (!S_ISDIR(st.st_mode))
        refuse("it is not a folder");
    if (st.st_uid != static_cast<uid_t>(uid))
        refuse("it belongs to another user");
    if ((st.st_mode & forbiddenBits(role)) == 0)
        return;
    if (!setOwnerOnly(path))
        refuse("other users can reach it, and its permissions cannot be set back to 0700 (" +
               errorText(errno) + ")");
    // Some file systems accept the change and keep the old permissions.
    if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode) ||
        (st.st_mode & forbiddenBits(role)) != 0)
        refuse("other users can reach it, and its file system keeps it so");
}

void ensurePrivateDirectory(const std::string& path, std::uint32_t uid) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        throw PrivateDirError("Corvanta cannot create the folder " + path + ": " +
                              errorText(errno) + ".");
    }
    checkFolder(path, uid, FolderRole::PrivateTemp);
}

void prepareAppDirectories(const AppPaths& paths, std::uint32_t uid) {
    if (paths.programDirIsUserFolder) {
        makeDirectories(paths.ProgramDir);
        checkFolder(paths.ProgramDir, uid, FolderRole::UserFolder);
    } else {
        checkFolder(paths.ProgramDir, uid, FolderRole::ProgramFolder);
    }
    if (paths.readOnly)
        ensurePrivateDirectory(paths.privateTempDir, uid);
    if (::mkdir(paths.DataDir.c_str(), 0700) != 0 && errno != EEXIST)
        throw DataDirNotWritable(dataDirNotWritableText(paths.DataDir, errorText(errno)));
    checkFolder(paths.DataDir, uid, FolderRole::DataFolder);
    if (::access(paths.DataDir.c_str(), W_OK | X_OK) != 0)
        throw DataDirNotWritable(dataDirNotWritableText(paths.DataDir, errorText(errno)));
}

}  // namespace corvanta
