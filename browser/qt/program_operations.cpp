#include "browser/qt/program_operations.h"

#include "shell/store_files.h"

namespace corvanta {
namespace {

// The program's journal as it is at each change: none before the program has made it.
class ProgramJournal : public StoreJournal {
public:
    explicit ProgramJournal(Program& program) : program_(program) {}
    void itemInserted(int page, int node, std::size_t position, const TClipItem& item) override {
        if (Journal* j = program_.journal())
            j->itemInserted(page, node, position, item);
    }
    void itemRemoved(int page, int node, std::int32_t itemNumber) override {
        if (Journal* j = program_.journal())
            j->itemRemoved(page, node, itemNumber);
    }
    void itemChanged(int page, int node, const TClipItem& item) override {
        if (Journal* j = program_.journal())
            j->itemChanged(page, node, item);
    }

private:
    Program& program_;
};

}  // namespace

void connectProgramOperations(BrowserUi& browser, Program& program, StoreEnv& env) {
    StoreChanges changes{program.store(), program.state(), nullptr,
                         [&program] { program.RebuildShortcutTable(); },
                         [&program, &env] {
                             if (program.ending())
                                 return;
                             StoreFiles io{program.state(),
                                           env.files,
                                           program.messages(),
                                           program.paths().IndexFile,
                                           program.paths().ProfileFile,
                                           program.journal()};
                             SaveStore(io, program.store(), program.profiles());
                         }};
    browser.useOperations(std::move(changes),
                          OwnClipboard{program.state(), program.platform(), program.clipboard()},
                          std::make_unique<ProgramJournal>(program));
}

}  // namespace corvanta
