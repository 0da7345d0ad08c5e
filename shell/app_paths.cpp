#include "shell/app_paths.h"

namespace corvanta {
namespace {

// An environment folder is used only when it is set to an absolute path; trailing slashes
// are dropped so that names can be joined with one "/".
std::optional<std::string> usableFolder(const std::optional<std::string>& value) {
    if (!value || value->empty() || value->front() != '/')
        return std::nullopt;
    std::string s = *value;
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

std::string join(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

std::string userDataFolder(const PathFacts& f) {
    if (auto xdg = usableFolder(f.xdgDataHome))
        return join(*xdg, "corvanta/");
    if (auto home = usableFolder(f.home))
        return join(*home, ".local/share/corvanta/");
    throw PathError(
        "Corvanta cannot find a folder for its data: the program's folder cannot be written, "
        "and neither XDG_DATA_HOME nor HOME names a folder.");
}

}  // namespace

AppPaths decideAppPaths(const PathFacts& f) {
    AppPaths p;
    std::size_t slash = f.programPath.rfind('/');
    std::string programDir =
        slash == std::string::npos ? std::string("./") : f.programPath.substr(0, slash + 1);

    if (f.programDirWritable) {
        p.ProgramDir = programDir;
    } else {
        p.ProgramDir = userDataFolder(f);
        p.programDirIsUserFolder = true;
    }

    if (f.programDirWritable && !f.programFileWritable) {
        std::string tmp = usableFolder(f.tmpDir).value_or("/tmp");
        p.readOnly = true;
        p.privateTempDir = join(tmp, "corvanta-" + std::to_string(f.uid));
        p.DataDir = p.privateTempDir + "/clipdata";
        p.readOnlyMessage =
            "The Corvanta program is set as read-only. It is probably running from a read-only "
            "medium (CD?).\n\nCorvanta will store its data in the " +
            p.DataDir + " directory for you to try it out.";
    } else {
        p.DataDir = p.ProgramDir + "clipdata";
    }

    p.SettingsFile = p.ProgramDir + "corvanta.ini";
    p.IndexFile = p.DataDir + "/corvanta.dta";
    p.ProfileFile = p.ProgramDir + "corvanta.prf";
    return p;
}

}  // namespace corvanta
