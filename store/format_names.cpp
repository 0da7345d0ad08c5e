#include "store/format_names.h"

#include <algorithm>

#include "store/utf8.h"

namespace corvanta {

std::optional<std::string_view> standardFormatName(std::uint32_t number) {
    static constexpr std::string_view kLow[] = {
        "Text",
        "Bitmap",
        "Metafile",
        "Symbolic Link Format",
        "Data Interchange Format",
        "Tag Image File Format",
        "OEM Text",
        "Bitmap",
        "Color Palette",
        "Windows Pen Extensions Data",
        "Resource Interchange File Format",
        "Riff Wave Format",
        "Unicode Text",
        "Enhanced MetaFile",
        "File List Handle",
        "Locale",
    };
    static constexpr std::string_view kDisplay[] = {
        "Owner Display Format",
        "Private Format in Textual Representation",
        "Private Format in Bitmap Representation",
        "Private Format in MetaFile Representation",
    };
    if (number >= 1 && number <= std::size(kLow))
        return kLow[number - 1];
    if (number >= 128 && number < 128 + std::size(kDisplay))
        return kDisplay[number - 128];
    return std::nullopt;
}

std::optional<std::string> formatName(Clipboard& clipboard, std::uint32_t number) {
    if (auto standard = standardFormatName(number))
        return std::string(*standard);
    std::optional<std::string> name = clipboard.registeredName(number);
    if (!name || name->empty())
        return std::nullopt;
    return std::string(utf8Prefix(*name, kMaxFormatNameBytes));
}

std::vector<FormatEntry> enumerateFormats(Clipboard& clipboard) {
    ClipboardSession session(clipboard);
    std::vector<FormatEntry> entries;
    std::vector<std::uint32_t> seen;
    bool bitmapListed = false;
    for (std::uint32_t number : clipboard.formats()) {
        if (std::find(seen.begin(), seen.end(), number) != seen.end())
            continue;
        seen.push_back(number);
        const bool bitmap = number == kFormatBitmap || number == kFormatDib;
        if (bitmap && bitmapListed)
            continue;
        std::optional<std::string> name = formatName(clipboard, number);
        if (!name)
            continue;
        bitmapListed = bitmapListed || bitmap;
        entries.push_back({std::move(*name), number});
    }
    return entries;
}

}  // namespace corvanta
