// Loading and saving the index file and the profile file, with the save guards, the
// autosave timer and the handling of damaged or unwritable files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "shell/message_port.h"
#include "shell/shell_state.h"
#include "store/app_profile.h"
#include "store/clip_store.h"
#include "store/file_system.h"
#include "store/journal.h"
#include "store/store_env.h"

namespace corvanta {

// What the load and save functions work with.
struct StoreFiles {
    ShellState& state;
    FileSystem& files;
    MessagePort& messages;
    std::string indexFile;
    std::string profileFile;
    // Emptied by each save that wrote the index; none: no journal is kept.
    Journal* journal = nullptr;
    // Set by LoadStore when it has replayed the journal itself (after a damaged index, before
    // the orphaned item files are brought back), so that it is not replayed again.
    bool journalReplayed = false;
    std::size_t journalApplied = 0;
};

// Writes the index file and then, when ProfilesChanged, the profile file (durably). Once the
// index is written the journal is emptied: the index holds everything it recorded.
// Returns at once with false when a save is already running. On a failure the error box
// shows the file error, the save stops, SavingStore and SavingProfiles are cleared and
// IndexChanged / ProfilesChanged keep their values. Returns true when everything that had
// to be written was written, so that closing the program can wait for a good save.
bool SaveStore(StoreFiles& io, const ClipStore& store, const TAppList& profiles);

// Writes the profile file when ProfilesChanged is set and no profile save is running.
// Returns false when the write failed (the error box was shown).
bool SaveProfiles(StoreFiles& io, const TAppList& profiles);

enum class LoadResult { Missing, Loaded, Damaged };

// Reads the index file into store and numbers new items above every item file of DataDir.
// Missing: the default store. Damaged or unreadable: the file is moved aside, the store
// keeps what could be read, the text, bitmap and metafile files that it no longer names come
// back in the category "Recovered", IndexChanged is set and one error box tells the user how
// many clips were read and recovered; when the file cannot be moved aside the index is not
// written again during this run.
// With preloaded: an index read and parsed beforehand (on another thread, while the windows
// were built) is taken when it was read whole from io.indexFile; otherwise the file is read
// as above.
struct PreloadedIndex;
LoadResult LoadStore(StoreFiles& io, StoreEnv& env, ClipStore& store,
                     PreloadedIndex* preloaded = nullptr);

// The index file read and parsed without a box, for LoadStore to take later. Only a file
// read whole and without damage is kept; anything else is left to LoadStore, which reads the
// file again and reports what it finds. Items are made with env, which must outlive them;
// the reader touches only env's files and item numbers.
struct PreloadedIndex {
    std::string indexFile;
    bool loaded = false;
    ClipStore store;
};
PreloadedIndex preloadIndex(StoreEnv& env, const std::string& indexFile);

// Reads the profile file into profiles. Missing: the default profiles and ProfilesChanged.
// Damaged or unreadable: handled as for the index; an empty result gives the defaults.
LoadResult LoadProfiles(StoreFiles& io, TAppList& profiles);

// Writes the file durably (FileSystem::writeFileDurably); the text of the error box when it
// failed.
std::optional<std::string> writeFileReporting(FileSystem& files, const std::string& path,
                                              const std::function<void(ByteWriter&)>& produce);

// One tick of the one-second timer: true when the index has to be saved now (every 121st
// tick while IndexChanged is set).
bool autosaveTick(ShellState& state);

// The save checks fall where a one-second tick counted from the start reaches a multiple of
// 121: at 121 s, 242 s, ... after the start.
inline constexpr std::int64_t kTickMs = 1000;
inline constexpr std::int64_t kSaveCheckTicks = 121;
// From elapsedMs after the start, the time to the next save check (a check due at
// elapsedMs itself has been made: the next one is a whole period later).
std::int64_t msToNextSaveCheck(std::int64_t elapsedMs);

}  // namespace corvanta
