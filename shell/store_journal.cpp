#include "shell/store_journal.h"

#include <optional>

namespace corvanta {

std::size_t LoadJournal(StoreFiles& io, StoreEnv& env, ClipStore& store, Journal& journal) {
    const std::string& path = journal.path();
    if (!io.files.exists(path))
        return 0;
    Bytes data;
    try {
        // Opened as it is written, first: a link or anything but a plain file under the
        // journal's name is refused before a byte of it is read.
        io.files.openAppend(path);
        data = io.files.readFile(path);
    } catch (const FileError& e) {
        // Unreadable (its mode was changed, say): it is not written over either.
        journal.disable();
        io.messages.show("The clip journal " + path + " cannot be read: " +
                             (e.systemText().empty() ? e.message() : e.systemText()) +
                             ".\n\nCorvanta starts with the clips of the index and leaves the "
                             "journal as it is; clips captured from now on are kept by the "
                             "saves of the index.",
                         MessageType::Error, MessageButtons::Ok);
        return 0;
    }
    const JournalReplay r = replayJournal(env, data, store);
    if (r.applied > 0)
        io.state.IndexChanged = true;
    if (r.goodBytes == data.size())
        return r.applied;

    const Bytes good(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(r.goodBytes));
    if (!r.damage) {
        // A record torn by a crash: cut off, so that new records follow the good ones.
        try {
            io.files.writeFileDurably(path, good);
        } catch (const FileError& e) {
            journal.disable();
            io.messages.show(journalProblemText(e), MessageType::Error, MessageButtons::Ok);
        }
        return r.applied;
    }
    std::string text = "The clip journal " + path + " is damaged: " + r.damage->what + " at byte " +
                       std::to_string(r.damage->offset) + ".\n\n";
    if (std::optional<std::string> kept = io.files.moveAside(path, ".damaged")) {
        text += "Corvanta has kept the damaged file as " + *kept +
                " and starts with the clips it could read.";
        try {
            io.files.writeFileDurably(path, good);
        } catch (const FileError& e) {
            // The clips read are in memory and go into the index at the next save; new
            // records start a new journal.
            text += "\n\n" + journalProblemText(e);
        }
    } else {
        journal.disable();
        text +=
            "Corvanta could not keep a copy of the damaged file, so it will not write to the "
            "journal until the program is restarted; new clips are kept by the saves of the "
            "index.";
    }
    io.messages.show(text, MessageType::Error, MessageButtons::Ok);
    return r.applied;
}

std::string journalProblemText(const FileError& e) {
    return describe(e) +
           "\n\nCorvanta goes on capturing; the clips are kept by the next save of the index.";
}

void reportJournalProblem(MessagePort& messages, Journal& journal) {
    if (std::optional<FileError> p = journal.takeProblem())
        messages.show(journalProblemText(*p), MessageType::Error, MessageButtons::Ok);
}

}  // namespace corvanta
