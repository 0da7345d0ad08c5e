// What items need from their surroundings: the data folder, the item numbering, the clock,
// the locale, the file system and the picture object. One per process (tests make their own).
#pragma once

#include <cstdint>
#include <string>

#include "store/clip_time.h"
#include "store/file_system.h"
#include "store/locale_port.h"
#include "store/picture_io.h"

namespace corvanta {

struct StoreEnv {
    StoreEnv(FileSystem& fs, const Clock& c, const LocalePort& l, PictureIo& p)
        : files(fs), clock(c), locale(l), pictures(p) {}

    FileSystem& files;
    const Clock& clock;
    const LocalePort& locale;
    PictureIo& pictures;

    std::string dataDir;               // DataDir, without a trailing slash
    std::uint32_t lastItemNumber = 0;  // LastItemNumber

    // A new item takes the next number.
    std::int32_t nextItemNumber() { return static_cast<std::int32_t>(++lastItemNumber); }
    // A loaded item whose number is at or above the counter moves the counter past it.
    void noteLoadedItemNumber(std::int32_t n) {
        if (n >= 0 && static_cast<std::uint32_t>(n) >= lastItemNumber) {
            lastItemNumber = static_cast<std::uint32_t>(n) + 1;
        }
    }
    // DataDir + "/" + the number as "%.8d" + extension, e.g. ".../clipdata/00000042.txt".
    std::string itemFilePath(std::int32_t itemNumber, const char* extension) const;
};

}  // namespace corvanta
