// The facts that decide Corvanta's paths, read from the running system, and the creation
// of its owner-only folders.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "shell/app_paths.h"

namespace corvanta {

// Thrown when a folder that must be private cannot be made or is not safe to use.
class PrivateDirError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The executable from /proc/self/exe, whether its folder is writable (access W_OK), whether
// it has any write permission bit, XDG_DATA_HOME, HOME (else the user's home directory from
// the password database), TMPDIR and the real user id.
PathFacts gatherPathFacts();

// Creates path and its missing parents with mode 0700 (mkdir -p). Throws PrivateDirError
// when path does not end up as a directory.
void makeDirectories(const std::string& path);

// Creates path (one level, mode 0700) unless it exists, then checks with lstat that it is a
// real directory (not a link), owned by uid and closed to group and others. Throws
// PrivateDirError naming the folder and what is wrong with it.
void ensurePrivateDirectory(const std::string& path, std::uint32_t uid);

// Creates the folders the paths need: ProgramDir when it is the per-user folder, the
// private temporary folder of a read-only program, then DataDir (one level; a failure is
// left for the first save to report). Throws PrivateDirError.
void prepareAppDirectories(const AppPaths& paths, std::uint32_t uid);

}  // namespace corvanta
