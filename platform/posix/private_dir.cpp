#include "platform/posix/private_dir.h"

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

}  // namespace

PathFacts gatherPathFacts() {
    PathFacts f;
    f.uid = static_cast<std::uint32_t>(::getuid());
    f.programPath = executablePath();
    f.programDirWritable =
        !f.programPath.empty() && ::access(dirOf(f.programPath).c_str(), W_OK) == 0;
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

void ensurePrivateDirectory(const std::string& path, std::uint32_t uid) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        throw PrivateDirError("Corvanta cannot create the folder " + path + ": " +
                              errorText(errno) + ".");
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        throw PrivateDirError("Corvanta cannot examine the folder " + path + ": " +
                              errorText(errno) + ".");
    }
    auto refuse = [&](const char* why) {
        throw PrivateDirError("Corvanta will not store its data in " + path + ": " + why +
                              ". Remove it or set TMPDIR to another folder.");
    };
    if (S_ISLNK(st.st_mode))
        refuse("it is a symbolic link");
    if (!S_ISDIR(st.st_mode))
        refuse("it is not a folder");
    if (st.st_uid != static_cast<uid_t>(uid))
        refuse("it belongs to another user");
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        refuse("other users can access it");
}

void prepareAppDirectories(const AppPaths& paths, std::uint32_t uid) {
    if (paths.programDirIsUserFolder)
        makeDirectories(paths.ProgramDir);
    if (paths.readOnly)
        ensurePrivateDirectory(paths.privateTempDir, uid);
    ::mkdir(paths.DataDir.c_str(), 0700);
}

}  // namespace corvanta
