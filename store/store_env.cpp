#include "store/store_env.h"

#include <cstdio>

namespace corvanta {
namespace {

// Taken names skipped by one new item before it gives up.
constexpr int kNameAttempts = 1000;

constexpr ItemFileType kTypes[] = {ItemFileType::Text, ItemFileType::Bitmap, ItemFileType::Metafile,
                                   ItemFileType::General};

std::string numberName(std::int32_t number) {
    char name[32];
    std::snprintf(name, sizeof name, "%.8d", number);
    return name;
}

}  // namespace

const char* extensionOf(ItemFileType type) {
    switch (type) {
        case ItemFileType::Text:
            return ".txt";
        case ItemFileType::Bitmap:
            return ".bmp";
        case ItemFileType::Metafile:
            return ".wmf";
        case ItemFileType::General:
            return ".oth";
    }
    return "";
}

std::optional<ItemFileName> parseItemFileName(std::string_view name) {
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos || dot < 8 || dot > 10)
        return std::nullopt;
    std::int64_t value = 0;
    for (std::size_t i = 0; i < dot; ++i) {
        const char c = name[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 0 || value > kHighestItemNumber)
        return std::nullopt;
    const auto number = static_cast<std::int32_t>(value);
    // Only the spelling the store writes: "%.8d", so "000000042" is not item 42.
    if (numberName(number) != name.substr(0, dot))
        return std::nullopt;
    for (ItemFileType t : kTypes) {
        if (name.substr(dot) == extensionOf(t))
            return ItemFileName{number, t};
    }
    return std::nullopt;
}

std::string_view lastPathComponent(std::string_view path) {
    const std::size_t sep = path.find_last_of("/\\");
    return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

std::int32_t StoreEnv::nextItemNumber() {
    if (lastItemNumber >= static_cast<std::uint32_t>(kHighestItemNumber)) {
        throw FileError("Corvanta has used every item number up to " +
                            std::to_string(kHighestItemNumber) + " and cannot store a new clip",
                        "");
    }
    return static_cast<std::int32_t>(++lastItemNumber);
}

std::string StoreEnv::itemFilePath(std::int32_t itemNumber, const char* extension) const {
    return dataDir + "/" + numberName(itemNumber) + extension;
}

std::optional<std::string> StoreEnv::itemFileOf(const OptString& stored, ItemFileType type) const {
    if (!stored)
        return std::nullopt;
    const std::string_view name = lastPathComponent(*stored);
    std::optional<ItemFileName> parsed = parseItemFileName(name);
    if (!parsed || parsed->type != type)
        return std::nullopt;
    return dataDir + "/" + std::string(name);
}

std::string StoreEnv::itemFileOrThrow(const OptString& stored, ItemFileType type,
                                      const char* failure) const {
    std::optional<std::string> path = itemFileOf(stored, type);
    if (!path) {
        throw FileError(failure + stored.value_or(std::string()),
                        "not an item file of the data folder");
    }
    return *path;
}

std::string StoreEnv::createItemFile(std::int32_t& number, ItemFileType type, const Bytes& data,
                                     SpillFile* spill) {
    if (spill && (!spill->usable() || spill->size() != data.size()))
        spill = nullptr;
    std::string path;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        if (attempt > 0)
            number = nextItemNumber();
        path = itemFilePath(number, type);
        if (spill) {
            try {
                if (spill->moveTo(path))
                    return path;
                continue;  // the name is taken
            } catch (const FileError&) {
                spill = nullptr;  // the bytes are written instead
            }
        }
        if (files.createNewFile(path, data))
            return path;
    }
    throw FileError("Cannot create file " + path, "every item number tried names a file already");
}

}  // namespace corvanta
