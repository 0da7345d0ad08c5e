// What a text item's paste asks of the layers above the store: the text to put on the
// clipboard for the item's stored text (template fields filled in).
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace corvanta {

class TTextClipItem;

class TextExpansion {
public:
    virtual ~TextExpansion() = default;
    // The text to paste for source, or nothing when the user cancelled the paste.
    virtual std::optional<std::string> expand(const TTextClipItem& item,
                                              std::string_view source) = 0;
};

// Thrown by a text item's PutOnClipboard when the user cancelled the paste: nothing of the
// text is put on the clipboard, and the paste goes no further (no keystroke is typed).
class PasteCancelled : public std::runtime_error {
public:
    PasteCancelled() : std::runtime_error("The paste was cancelled") {}
};

}  // namespace corvanta
