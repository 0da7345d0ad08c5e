// The category commands of the main window: add a category, add a subcategory, delete a
// category with its subcategories, and clear a category on the current page or on all
// four. The four pages' trees always change together, so a node number names the same
// category on every page.
#pragma once

#include <string>

#include "browser/store_changes.h"
#include "browser/views.h"
#include "shell/message_port.h"

namespace corvanta {

inline constexpr const char* kNewCategoryCaption = "New Category";
inline constexpr const char* kAddCategoryCaption = "Add New Category";
inline constexpr const char* kAddSubCategoryCaption = "Add New SubCategory";
inline constexpr int kCategoryNameMaxLength = 64;  // characters the name field takes
inline constexpr const char* kDeleteCategoryWarning =
    "Warning, deleting a Category will delete all the items it contains.";
inline constexpr const char* kClearAllFormatsWarning =
    "Delete all items of all formats from selected category?";
inline constexpr const char* kClearThisFormatWarning =
    "Delete all items of current format from selected category?";

// The dialog fNewCat: shown modally with the caption given, its name field emptied; true
// when it closed with Ok, with the field's text in name.
class NewCategoryForm {
public:
    virtual ~NewCategoryForm() = default;
    virtual bool execute(const std::string& caption, std::string& name) = 0;
};

// What a category command leaves for the window to do.
struct CategoryOutcome {
    // The number of the node added (0: none was added).
    int added = 0;
    // The tree or a list changed.
    bool changed = false;
    // The window refreshes its lists and commands.
    bool refresh = false;
    // Add subcategory: the node to expand fully in the current outline (0: none).
    int expand = 0;
};

// mAddCategory: the name from fNewCat becomes the last top-level category on every page. An
// empty name or Cancel adds nothing. The name is taken as typed.
CategoryOutcome mAddCategoryClick(StoreChanges& changes, BrowserViews& views,
                                  NewCategoryForm& form);

// mAddSubCategory: with node k selected in the current outline (none: nothing happens), the
// name from fNewCat becomes k's last child on every page; k is then expanded in any case.
CategoryOutcome mAddSubCategoryClick(StoreChanges& changes, BrowserViews& views,
                                     NewCategoryForm& form);

// mDeleteCategory: with an outline focused and node k > 1 selected, after the warning box's
// Ok, node k, its subcategories and all their items on all four pages go (files deleted).
CategoryOutcome mDeleteCategoryClick(StoreChanges& changes, BrowserViews& views,
                                     MessagePort& messages, FocusedControl focus);

// mClearCategoryAll (allFormats) and mClearCategoryThis: with an outline focused and node
// k > 0 selected, after the warning box's Ok, every item of node k's list on every page (or
// on the current page only) goes; its subcategories keep theirs.
CategoryOutcome mClearCategoryClick(StoreChanges& changes, BrowserViews& views,
                                    MessagePort& messages, FocusedControl focus, bool allFormats);

}  // namespace corvanta
