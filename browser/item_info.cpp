/*
 * Turns one item's stored values into display strings, with the locale port formatting the date
 * and time.
 */
#include "browser/item_info.h"

#include "store/clip_time.h"

namespace corvanta {

ItemInfoFields itemInfoFields(const TClipItem& item, const LocalePort& locale) {
    ItemInfoFields f;
    f.lFormat = item.GetTypeName();
    const CivilDateTime t = decodeClipTime(item.CaptureTime);
    f.lCaptured = locale.shortDate(t) + " " + locale.longTime(t);
    f.lProgram = item.GetSourceText();
    f.lNickname = item.HasNickname() ? *item.Nickname : kNoneText;
    f.lSize = item.GetSizeText();
    // Only capital letters count as a shortcut: 'K' gives "Ctrl+Shift+K", while 0 gives "<None>".
    const bool letter = item.Shortcut >= 'A' && item.Shortcut <= 'Z';
    f.lShortCut = letter ? std::string("Ctrl+Shift+") + static_cast<char>(item.Shortcut)
                         : std::string(kNoneText);
    return f;
}

}  // namespace corvanta
