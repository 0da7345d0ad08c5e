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
        "Corvanta cannot find a folder for its data: neither XDG_DATA_HOME nor HOME names a "
        "folder.");
}

}  // namespace

std::string dataDirNotWritableText(const std::string& dataDir, const std::string& reason) {
    return "Corvanta cannot write into its data folder " + dataDir + ": " + reason +
           ".\n\nThe clips stored there can still be pasted, but new clips are not kept "
           "and changes are not saved until the folder can be written.";
}

AppPaths decideAppPaths(const PathFacts& f) {
    AppPaths p;
    std::size_t slash = f.programPath.rfind('/');
    std::string programDir =
        slash == std::string::npos ? std::string("./") : f.programPath.substr(0, slash + 1);

    // A writable program folder alone is no reason to keep the clips there: a build folder
    // or an unpacked archive is deleted without a thought for what it holds.
    p.portable = f.programDirWritable && (f.portableMarker || f.settingsBesideProgram);
    if (p.portable) {
        p.ProgramDir = programDir;
    } else {
        p.ProgramDir = userDataFolder(f);
        p.programDirIsUserFolder = true;
    }

    if (p.portable && !f.programFileWritable) {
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

std::string usageText(const PathFacts& facts) {
    std::string t =
        "Usage: corvanta [--help]\n"
        "\n"
        "Corvanta keeps a history of the clipboard of the X display named by DISPLAY and\n"
        "pastes its clips back: Ctrl+0 calls its window up, Ctrl+Shift+letter pastes the clip\n"
        "with that shortcut. One copy runs per display.\n"
        "\n"
        "Where the clips are kept\n";
    try {
        const AppPaths p = decideAppPaths(facts);
        t += "  This start keeps the clips in " + p.DataDir + "/\n";
        t += "  and the settings and profiles in " + p.ProgramDir + "\n";
        if (p.portable)
            t += "  (a portable installation: the program's folder holds " +
                 std::string(kPortableMarkerName) + " or corvanta.ini).\n";
        else
            t += "  (the per-user folder).\n";
        if (p.readOnly)
            t += "  The program file is read-only, so the clips go to a private temporary "
                 "folder.\n";
    } catch (const PathError& e) {
        t += "  " + std::string(e.what()) + "\n";
    }
    t += "\n"
         "  By default Corvanta uses the per-user folder $XDG_DATA_HOME/corvanta/, or\n"
         "  ~/.local/share/corvanta/ when XDG_DATA_HOME is not set; the clips are in its\n"
         "  subfolder clipdata/. Set XDG_DATA_HOME to move it.\n"
         "  For a portable installation (everything beside the program, for example on a\n"
         "  USB stick), put an empty file named " +
         std::string(kPortableMarkerName) +
         " into the program's folder, which must\n"
         "  be writable. A folder that already holds a corvanta.ini is used the same way.\n";
    return t;
}

}  // namespace corvanta
