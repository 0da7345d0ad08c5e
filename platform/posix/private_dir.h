// The facts that decide Corvanta's paths, read from the running system, and the creation
// and checks of its folders.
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
// it has any write permission bit, whether corvanta.portable and corvanta.ini lie beside it,
// XDG_DATA_HOME, HOME (else the user's home directory from the password database), TMPDIR
// and the real user id.
PathFacts gatherPathFacts();

// Creates path and its missing parents with mode 0700 (mkdir -p). Throws PrivateDirError
// when path does not end up as a directory.
void makeDirectories(const std::string& path);

// What a folder holds, which decides how private it must be and what the user is told
// when it is not safe.
enum class FolderRole {
    PrivateTemp,    // the private temporary folder of a read-only program
    UserFolder,     // the per-user folder (settings, profiles, clipdata)
    ProgramFolder,  // the program's own folder of a portable installation
    DataFolder,     // clipdata
};

// Checks that path is a real folder (not a symbolic link) owned by uid. A folder that group
// or others can write is set to 0700; so is any folder but the program's own that they can
// read (the clipboard history is private). Throws PrivateDirError naming the folder and what
// is wrong with it when it is not safe and cannot be made so.
void checkFolder(const std::string& path, std::uint32_t uid, FolderRole role);

// Creates path (one level, mode 0700) unless it exists, then checks it as the private
// temporary folder (checkFolder). Throws PrivateDirError.
void ensurePrivateDirectory(const std::string& path, std::uint32_t uid);

// Creates and checks the folders the paths need, in every mode: ProgramDir (the per-user
// folder is created with its parents), the private temporary folder of a read-only
// program, then DataDir (one level). Throws PrivateDirError when a folder is not safe, and
// DataDirNotWritable when everything is safe but DataDir cannot be written (or made).
void prepareAppDirectories(const AppPaths& paths, std::uint32_t uid);

}  // namespace corvanta
