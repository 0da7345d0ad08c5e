// Fakes of the ports of the browser's commands: a journal that records what it was told,
// the new-category dialog, the save dialog and the program starter, each answering as a
// test sets it, and a platform that records the marks of the program's own clipboard writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "browser/category_operations.h"
#include "browser/item_export.h"
#include "shell/program.h"
#include "store/journal.h"

namespace corvanta::testing {

// Each record as "removed 1/2 #17" (page/node, item number), "inserted 0/1@0 #3",
// "changed 0/1 #3".
class RecordingJournal : public StoreJournal {
public:
    void itemInserted(int page, int node, std::size_t position, const TClipItem& item) override {
        records.push_back("inserted " + std::to_string(page) + "/" + std::to_string(node) + "@" +
                          std::to_string(position) + " #" + std::to_string(item.ItemNumber));
    }
    void itemRemoved(int page, int node, std::int32_t itemNumber) override {
        records.push_back("removed " + std::to_string(page) + "/" + std::to_string(node) + " #" +
                          std::to_string(itemNumber));
    }
    void itemChanged(int page, int node, const TClipItem& item) override {
        records.push_back("changed " + std::to_string(page) + "/" + std::to_string(node) + " #" +
                          std::to_string(item.ItemNumber));
    }
    std::vector<std::string> records;
};

// fNewCat: records each caption it was shown with and answers with name (Ok) or Cancel.
class ScriptedNewCategory : public NewCategoryForm {
public:
    bool execute(const std::string& caption, std::string& typed) override {
        captions.push_back(caption);
        typed = name;
        return ok;
    }
    std::string name;
    bool ok = true;
    std::vector<std::string> captions;
};

// The save dialog: records the filter index it was opened with; answers path (none: Cancel).
class ScriptedSaveDialog : public SaveDialog {
public:
    std::optional<std::string> run(int filterIndex) override {
        filters.push_back(filterIndex);
        return path;
    }
    std::optional<std::string> path;
    std::vector<int> filters;
};

// Starts nothing; records the names and whether CaptureSuppressed was set at each start.
class RecordingStarter : public ProgramStarter {
public:
    explicit RecordingStarter(const ShellState* state = nullptr) : state_(state) {}
    bool start(const std::string& program) override {
        started.push_back(program);
        suppressedAtStart.push_back(state_ && state_->CaptureSuppressed);
        return succeeds;
    }
    bool succeeds = true;
    std::vector<std::string> started;
    std::vector<bool> suppressedAtStart;

private:
    const ShellState* state_;
};

// The platform as the clipboard writes see it: counts the marks on and off.
class MarkingPlatform : public ShellPlatform {
public:
    PathFacts pathFacts() override { return {}; }
    void prepareDirectories(const AppPaths&, std::uint32_t) override {}
    void markOwnClipboardWrites(bool on) override { marks.push_back(on); }
    std::vector<bool> marks;
};

}  // namespace corvanta::testing
