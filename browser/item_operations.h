// The delete commands of the main window: all formats of the selected item's clip, only the
// selected format, or all other formats of its clip, over every page and every category.
// A clip is every item with the same CaptureTime.
#pragma once

#include <cstddef>

#include "browser/store_changes.h"
#include "browser/views.h"
#include "store/clip_string_list.h"

namespace corvanta {

// Whether a control is one of the four item views (TextList, the grids, OthersList).
bool isItemView(FocusedControl control);

// Removes, from every list of every page (walking each list from its end), the items of
// selected's clip that mode names: AllFormats all of them, OnlyThisFormat selected itself,
// AllOtherFormats all but selected. Each removal is journaled and its file deleted; the
// index has changed and the shortcut table is handed over again. Returns the number of
// items removed.
std::size_t DeleteClip(StoreChanges& changes, const TClipItem& selected, DeleteMode mode);

// bbDelete / mDelete (AllFormats), mDelThis (OnlyThisFormat), mDelOther (AllOtherFormats):
// deletes only while an item view has the focus and an item is selected. In every case the
// lists are refilled afterwards; returns the number of items removed.
std::size_t bbDeleteItemClick(StoreChanges& changes, BrowserViews& views, FocusedControl focus,
                              DeleteMode mode);

}  // namespace corvanta
