// Where Corvanta keeps its files, decided from plain facts about the running program and
// its environment, so that every case can be tested without touching the system.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace corvanta {

// A file of this name beside the program asks for a portable installation: the settings,
// the profiles and the clips stay in the program's folder.
inline constexpr const char* kPortableMarkerName = "corvanta.portable";

struct PathFacts {
    std::string programPath;                 // full path of the running executable
    bool programDirWritable = false;         // the executable's folder can be written
    bool programFileWritable = true;         // the executable has a write permission bit
    bool portableMarker = false;             // the executable's folder holds corvanta.portable
    bool settingsBesideProgram = false;      // the executable's folder holds corvanta.ini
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

    // ProgramDir is the program's own folder: a portable installation, asked for with
    // corvanta.portable or made by an earlier run (its corvanta.ini).
    bool portable = false;
    // ProgramDir is the per-user data folder; it is to be created, owner-only, with its
    // parents.
    bool programDirIsUserFolder = false;
    // A portable program whose file is read-only: DataDir lies in privateTempDir, and
    // readOnlyMessage is the information shown at start-up.
    bool readOnly = false;
    std::string privateTempDir;  // $TMPDIR or /tmp, + "/corvanta-<uid>"; only when readOnly
    std::string readOnlyMessage;
};

// Thrown when no folder for the data can be found (no usable XDG_DATA_HOME and no HOME).
class PathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Thrown once every folder is in place and safe but DataDir cannot be written (a read-only
// file system, no write permission): the stored clips can still be pasted, new ones cannot
// be kept. The text is the one shown to the user.
class DataDirNotWritable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text of DataDirNotWritable for dataDir and the system's reason.
std::string dataDirNotWritableText(const std::string& dataDir, const std::string& reason);

// Paths are used in full: a path cut to some length would name a different file.
AppPaths decideAppPaths(const PathFacts& facts);

// What `corvanta --help` prints: how to start the program, which folders this start would
// use (from facts) and how to choose them.
std::string usageText(const PathFacts& facts);

}  // namespace corvanta
