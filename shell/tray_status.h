// What the tray icon says: the number of clips stored and the texts of its menu.
#pragma once

#include <cstddef>
#include <string>

#include "store/clip_store.h"

namespace corvanta {

inline constexpr const char* kTrayShowText = "Show Corvanta\tCtrl+0";
inline constexpr const char* kTrayCaptureText = "Capture Clipboard";
inline constexpr const char* kTrayStartAtLoginText = "Start at Login";
inline constexpr const char* kTrayExitText = "Exit";

// Every item in every category of the four pages.
std::size_t storedClipCount(const ClipStore& store);
// "Corvanta - no clips stored", "Corvanta - 1 clip stored", "Corvanta - 1,234 clips stored".
std::string trayToolTip(std::size_t clips);

}  // namespace corvanta
