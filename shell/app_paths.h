// Where Corvanta keeps its files, decided from plain facts about the running program and
// its environment, so that every case can be tested without touching the system.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace corvanta {

struct PathFacts {
    std::string programPath;                 // full path of the running executable
    bool programDirWritable = false;         // the executable's folder can be written
    bool programFileWritable = true;         // the executable has a write permission bit
    std::optional<std::string> xdgDataHome;  // $XDG_DATA_HOME
    std::optional<std::string> home;         // $HOME (or the user's home from the system)
    std::optional<std::string> tmpDir;       // $TMPDIR
    std::uint32_t uid = 0;
};

struct AppPaths {
    std::string ProgramDir;    // ends with "/"
    std::string DataDir;       // no trailing "/"
    std::string SettingsFile;  // ProgramDir + "corvanta.ini"
    std::string IndexFile;     // DataDir + "/corvanta.dta"
    std::string ProfileFile;   // ProgramDir + "corvanta.prf"

    // ProgramDir is the per-user data folder (the program's folder cannot be written); it
    // is to be created, owner-only, with its parents.
    bool programDirIsUserFolder = false;
    // The program file is read-only: DataDir lies in privateTempDir, and readOnlyMessage
    // is the information shown at start-up.
    bool readOnly = false;
    std::string privateTempDir;  // $TMPDIR or /tmp, + "/corvanta-<uid>"; only when readOnly
    std::string readOnlyMessage;
};

// Thrown when no folder for the data can be found (no usable XDG_DATA_HOME and no HOME).
class PathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Paths are used in full: a path cut to some length would name a different file.
AppPaths decideAppPaths(const PathFacts& facts);

}  // namespace corvanta
