// What items need from their surroundings: the data folder, the item numbering, the clock,
// the locale, the file system and the picture object. One per process (tests make their own).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/clip_time.h"
#include "store/file_system.h"
#include "store/locale_port.h"
#include "store/picture_io.h"
#include "store/spill_file.h"
#include "store/text_expansion.h"

namespace corvanta {

// The highest item number: file names and the index hold it as a signed 32-bit value.
inline constexpr std::int32_t kHighestItemNumber = 0x7FFFFFFF;

// The four kinds of item file, by extension.
enum class ItemFileType { Text, Bitmap, Metafile, General };

// ".txt", ".bmp", ".wmf", ".oth".
const char* extensionOf(ItemFileType type);

struct ItemFileName {
    std::int32_t number = 0;
    ItemFileType type = ItemFileType::Text;
};

// An item file's name as the store makes it: the number as "%.8d" (eight digits or more, no
// other leading zeros) and one of the four extensions, e.g. "00000042.txt". Anything else
// (a path, "..", another spelling of the number) is not an item file.
std::optional<ItemFileName> parseItemFileName(std::string_view name);

// What follows the last '/' or '\' of a stored path (older stores separate with '\').
std::string_view lastPathComponent(std::string_view path);

struct StoreEnv {
    StoreEnv(FileSystem& fs, const Clock& c, const LocalePort& l, PictureIo& p)
        : files(fs), clock(c), locale(l), pictures(p) {}

    FileSystem& files;
    const Clock& clock;
    const LocalePort& locale;
    PictureIo& pictures;

    // Fills in the template fields of a text item's paste; none leaves texts as stored.
    TextExpansion* textExpansion = nullptr;

    std::string dataDir;               // DataDir, without a trailing slash
    std::uint32_t lastItemNumber = 0;  // LastItemNumber

    // Set when a new text item could not write its file and was kept in memory instead (the
    // capture went on); the capture engine takes it to tell the user.
    std::optional<FileError> lastWriteProblem;
    std::optional<FileError> takeWriteProblem() {
        std::optional<FileError> p = std::move(lastWriteProblem);
        lastWriteProblem.reset();
        return p;
    }

    // A new item takes the next number. Once kHighestItemNumber is used every further item
    // is refused with a FileError (the numbers never wrap round to names already used).
    std::int32_t nextItemNumber();
    // A loaded item whose number is at or above the counter moves the counter past it.
    void noteLoadedItemNumber(std::int32_t n) {
        if (n >= 0 && static_cast<std::uint32_t>(n) >= lastItemNumber) {
            lastItemNumber = static_cast<std::uint32_t>(n) + 1;
        }
    }
    // An item file with this number exists: new items are numbered above it.
    void noteItemFileNumber(std::int32_t n) {
        if (n > 0 && static_cast<std::uint32_t>(n) > lastItemNumber)
            lastItemNumber = static_cast<std::uint32_t>(n);
    }

    // DataDir + "/" + the number as "%.8d" + extension, e.g. ".../clipdata/00000042.txt".
    std::string itemFilePath(std::int32_t itemNumber, const char* extension) const;
    std::string itemFilePath(std::int32_t itemNumber, ItemFileType type) const {
        return itemFilePath(itemNumber, extensionOf(type));
    }

    // Where the item file of a stored FileName is: DataDir + "/" + its last component, in
    // whatever folder the stored path names, so that a moved data folder keeps working and
    // no stored path reaches outside DataDir. Nothing when the name is absent or its last
    // component is not an item file of that type.
    std::optional<std::string> itemFileOf(const OptString& stored, ItemFileType type) const;
    // The same; a name that is no item file throws FileError(failure + the stored name),
    // failure being "Cannot open file " or "Cannot create file ".
    std::string itemFileOrThrow(const OptString& stored, ItemFileType type,
                                const char* failure) const;

    // Creates the new item file for number, never replacing a file: a name that is taken
    // (by a file, a link or a folder) is skipped, and number moves on to the next free item
    // number. Returns the file's path; throws FileError (nothing left behind) when the file
    // cannot be written or the numbers are used up. A finished spill file of data's length
    // (a spill holds the start of the same bytes, so then all of them) is moved to the name
    // instead of writing data again; if it cannot be moved, data is written.
    std::string createItemFile(std::int32_t& number, ItemFileType type, const Bytes& data,
                               SpillFile* spill = nullptr);
};

}  // namespace corvanta
