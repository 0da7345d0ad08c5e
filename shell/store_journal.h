// The journal at start-up and when it cannot be written: replaying it over the loaded index,
// keeping a damaged one aside, and the box that tells of a journal that cannot be written.
#pragma once

#include <string>

#include "shell/message_port.h"
#include "shell/store_files.h"
#include "store/clip_store.h"
#include "store/journal.h"
#include "store/store_env.h"

namespace corvanta {

// Replays the journal file over the store just loaded from the index. A change applied sets
// IndexChanged, so that the next save folds the journal into the index. A torn last record
// is cut off without a word. Damage before the end: the replay keeps what came before it,
// the file is kept aside as ".damaged" and the good records are written back as the
// journal, and one box tells the user; when it cannot be kept aside, the journal is left as
// it is and not written during this run. Returns the number of changes applied.
std::size_t LoadJournal(StoreFiles& io, StoreEnv& env, ClipStore& store, Journal& journal);

// The text of the box for a journal that cannot be written.
std::string journalProblemText(const FileError& e);

// Shows the journal's failure not reported yet, if any (one box until a write succeeds).
void reportJournalProblem(MessagePort& messages, Journal& journal);

}  // namespace corvanta
