// The browser's item and category commands over the running program: its store and flags,
// its journal (made only when the program has decided its folders, so it is looked up at
// each change), its shortcut table, a full save of its index, and its clipboard.
#pragma once

#include "browser/qt/browser_window.h"
#include "shell/program.h"

namespace corvanta {

void connectProgramOperations(BrowserUi& browser, Program& program, StoreEnv& env);

}  // namespace corvanta
