#include "shell/store_files.h"

#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include "shell/flag_scope.h"
#include "shell/store_journal.h"
#include "store/recovery.h"

namespace corvanta {

std::optional<std::string> writeFileReporting(FileSystem& files, const std::string& path,
                                              const std::function<void(ByteWriter&)>& produce) {
    try {
        files.writeFileDurably(path, produce);
        return std::nullopt;
    } catch (const FileError& e) {
        return describe(e);
    } catch (const std::exception& e) {
        // Anything else that stops the file from being written (a list too long for the
        // file format, memory) is reported the same way.
        return describe(FileError("Cannot create file " + path, e.what()));
    }
}

namespace {

// Writes the file durably, its content produced into the file's writer. Returns the error
// box text on failure.
std::optional<std::string> writeOne(FileSystem& files, const std::string& path, bool blocked,
                                    const char* blockedReason,
                                    const std::function<void(ByteWriter&)>& produce) {
    if (blocked)
        return describe(FileError("Cannot create file " + path, blockedReason));
    return writeFileReporting(files, path, produce);
}

// The profile part of a save; the flag guard is released before any box is shown.
std::optional<std::string> saveProfilesQuietly(StoreFiles& io, const TAppList& profiles) {
    ShellState& s = io.state;
    if (!s.ProfilesChanged || s.SavingProfiles)
        return std::nullopt;
    FlagScope saving(s.SavingProfiles);
    std::optional<std::string> error =
        writeOne(io.files, io.profileFile, s.ProfileWriteBlocked,
                 "the damaged profile file was not kept", [&](ByteWriter& out) {
                     Bytes b = writeProfiles(profiles);
                     out.raw(b.data(), b.size());
                 });
    if (!error)
        s.ProfilesChanged = false;
    return error;
}

void showError(StoreFiles& io, const std::string& text) {
    io.messages.show(text, MessageType::Error, MessageButtons::Ok);
}

struct Reading {
    const char* what;      // "The clip index", "The profile file"
    const char* contents;  // "clips", "profiles"
    const char* newFile;   // "a new index", "a new profile file"
};

// A file that exists but is damaged or unreadable: keep it aside, tell the user once.
// `account` ("starts with ...") says what the program starts with, when there is more to
// say than that it keeps what it could read.
void reportDamage(StoreFiles& io, const std::string& path, const std::string& problem,
                  const Reading& r, bool& blockWrites,
                  const std::optional<std::string>& account = std::nullopt) {
    std::string text = std::string(r.what) + " " + path + " " + problem + ".\n\n";
    std::optional<std::string> kept = io.files.moveAside(path, ".damaged");
    if (kept && account) {
        text += "Corvanta has kept the damaged file as " + *kept + " and " + *account;
    } else if (kept) {
        text += "Corvanta has kept the damaged file as " + *kept + " and starts with the " +
                r.contents + " it could read.";
    } else {
        blockWrites = true;
        text += std::string(
                    "Corvanta could not keep a copy of the damaged file, so it will not "
                    "write ") +
                r.newFile + " until the program is restarted.";
        if (account)
            text += " It " + *account;
    }
    showError(io, text);
}

std::string clips(int n) {
    return n == 1 ? "1 clip" : std::to_string(n) + " clips";
}

// "starts with the 3 clips it could read, and 2 clips brought back from their item files
// into the category "Recovered"."
std::string salvageAccount(int salvaged, int recovered) {
    std::string text = salvaged == 0 ? "starts with no clips from it"
                                     : "starts with the " + clips(salvaged) + " it could read";
    if (recovered > 0) {
        text += ", and " + clips(recovered) + " brought back from their item files into the " +
                "category \"" + kRecoveredCategoryName + "\"";
    }
    return text + ".";
}

std::string unreadable(const FileError& e) {
    return "cannot be read: " + (e.systemText().empty() ? e.message() : e.systemText());
}

std::string damaged(const FileDamage& d) {
    return "is damaged: " + d.what + " at byte " + std::to_string(d.offset);
}

constexpr Reading kIndex{"The clip index", "clips", "a new index"};
constexpr Reading kProfiles{"The profile file", "profiles", "a new profile file"};

}  // namespace

bool SaveStore(StoreFiles& io, const ClipStore& store, const TAppList& profiles) {
    ShellState& s = io.state;
    if (s.SavingStore)
        return false;
    std::optional<std::string> error;
    {
        FlagScope saving(s.SavingStore);
        error =
            writeOne(io.files, io.indexFile, s.IndexWriteBlocked, "the damaged index was not kept",
                     [&](ByteWriter& out) { writeIndex(store, out); });
        if (!error) {
            s.IndexChanged = false;
            if (io.journal)
                io.journal->clear();
            error = saveProfilesQuietly(io, profiles);
        }
    }
    // The box is shown with the guards released: it runs a message loop, and a capture
    // that waits for the save to end must not wait for the box.
    if (error)
        showError(io, *error);
    return !error;
}

bool SaveProfiles(StoreFiles& io, const TAppList& profiles) {
    std::optional<std::string> error = saveProfilesQuietly(io, profiles);
    if (error)
        showError(io, *error);
    return !error;
}

PreloadedIndex preloadIndex(StoreEnv& env, const std::string& indexFile) {
    PreloadedIndex result;
    result.indexFile = indexFile;
    try {
        if (!env.files.exists(indexFile))
            return result;
        const std::unique_ptr<FileContent> data = env.files.readWholeFile(indexFile);
        result.loaded = !readIndex(env, data->data(), data->size(), result.store);
    } catch (const std::exception&) {
        // Damage, a read error or memory: LoadStore reads the file again and tells.
        result.loaded = false;
    }
    if (!result.loaded)
        result.store = ClipStore();
    return result;
}

LoadResult LoadStore(StoreFiles& io, StoreEnv& env, ClipStore& store, PreloadedIndex* preloaded) {
    ShellState& s = io.state;
    // Whatever the index holds, new items are numbered above every item file present; parts
    // of a capture that a crash cut short go.
    settleDataFolder(env);
    if (preloaded && preloaded->loaded && preloaded->indexFile == io.indexFile) {
        store = std::move(preloaded->store);
        preloaded->loaded = false;
        s.IndexChanged = false;
        return LoadResult::Loaded;
    }
    if (!io.files.exists(io.indexFile)) {
        store.makeDefault();
        s.IndexChanged = false;
        return LoadResult::Missing;
    }
    std::string problem;
    try {
        const std::unique_ptr<FileContent> data = io.files.readWholeFile(io.indexFile);
        std::optional<FileDamage> damage;
        try {
            damage = readIndex(env, data->data(), data->size(), store);
        } catch (const FormatError& e) {
            store.makeDefault();
            damage = FileDamage{e.offset(), e.reason()};
        }
        if (!damage) {
            s.IndexChanged = false;
            return LoadResult::Loaded;
        }
        problem = damaged(*damage);
    } catch (const FileError& e) {
        store.makeDefault();
        problem = unreadable(e);
    }
    // What the journal recorded since the last save goes back to where it was first, so that
    // a clip both in the journal and in an item file returns to its category, not as
    // recovered.
    const int salvaged = countClips(store);
    if (io.journal) {
        io.journalApplied = LoadJournal(io, env, store, *io.journal);
        io.journalReplayed = true;
    }
    // The clips whose item files the damaged index and the journal no longer name come back
    // too.
    const int recovered = recoverItemFiles(env, store);
    // The recovered store is written at the next save (unless the damaged file could not
    // be kept aside).
    s.IndexChanged = true;
    reportDamage(io, io.indexFile, problem, kIndex, s.IndexWriteBlocked,
                 salvageAccount(salvaged, recovered));
    return LoadResult::Damaged;
}

LoadResult LoadProfiles(StoreFiles& io, TAppList& profiles) {
    ShellState& s = io.state;
    if (!io.files.exists(io.profileFile)) {
        profiles = defaultProfiles();
        s.ProfilesChanged = true;
        return LoadResult::Missing;
    }
    std::string problem;
    try {
        Bytes data = io.files.readFile(io.profileFile);
        std::optional<FileDamage> damage;
        try {
            damage = readProfiles(data, profiles);
        } catch (const FormatError& e) {
            damage = FileDamage{e.offset(), e.reason()};
        }
        if (!damage)
            return LoadResult::Loaded;
        problem = damaged(*damage);
    } catch (const FileError& e) {
        profiles.Profiles.clear();
        problem = unreadable(e);
    }
    if (profiles.Profiles.empty())
        profiles = defaultProfiles();
    s.ProfilesChanged = true;
    reportDamage(io, io.profileFile, problem, kProfiles, s.ProfileWriteBlocked);
    return LoadResult::Damaged;
}

std::int64_t msToNextSaveCheck(std::int64_t elapsedMs) {
    constexpr std::int64_t period = kSaveCheckTicks * kTickMs;
    if (elapsedMs < 0)
        return -elapsedMs + period;
    return period - elapsedMs % period;
}

bool autosaveTick(ShellState& state) {
    ++state.AutosaveCounter;
    if (state.AutosaveCounter <= 120)
        return false;
    state.AutosaveCounter = 0;
    return state.IndexChanged;
}

}  // namespace corvanta
