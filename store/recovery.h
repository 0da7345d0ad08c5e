// Start-up work over the item files of DataDir: numbering new items above every file
// present, and, after a damaged index, bringing back the clips whose files no index names.
#pragma once

#include "store/clip_store.h"
#include "store/store_env.h"

namespace corvanta {

inline constexpr const char* kRecoveredCategoryName = "Recovered";
inline constexpr const char* kRecoveredProgramName = "(recovered)";

// Moves LastItemNumber up to the highest number of the item files in DataDir, so that a new
// item never takes the name of a file that is there, whatever the index said, and removes
// the spill files of transfers that a crash cut short (one listing of the folder for both).
void settleDataFolder(StoreEnv& env);

// The clips of the store: its distinct capture times over all pages.
int countClips(const ClipStore& store);

// Every text (.txt), bitmap (.bmp) and metafile (.wmf) file of DataDir that no item of the
// store names becomes an item of the top-level category "Recovered" of its page (made on all
// four pages when something is recovered; an existing one is used), newest first: a clip of
// its own with the file's modification time as capture time (moved on by a millisecond when
// another clip has that time), "(recovered)" as program name and the file's number. Empty
// files, files too long for a 32-bit size and anything that is not a plain file stay where
// they are, untouched, and so do the general (.oth) files, whose format only the index knew.
// Returns the number of clips recovered.
int recoverItemFiles(StoreEnv& env, ClipStore& store);

}  // namespace corvanta
