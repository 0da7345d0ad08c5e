// Editing a text item in the text editor window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/locale_port.h"
#include "store/text_clip_item.h"

namespace corvanta {

// The largest text the editor takes.
inline constexpr std::int32_t kEditorTextLimit = 32760;
inline constexpr const char* kEditorLimitWarning = "Bigger than Internal Editor Limit";

// The editor's control keeps each line end as one LF. A text whose line ends are CR LF pairs
// is shown with LFs and gets CR LF pairs back; a lone CR becomes a line end of the text's
// kind.
bool usesCrLf(std::string_view text);
std::string toEditorLineEnds(std::string_view text);
std::string fromEditorLineEnds(std::string_view text, bool crlf);

// The editor window as its opener uses it.
class TextEditorWindow {
public:
    virtual ~TextEditorWindow() = default;
    // The text into the editor, the caption, and the status bar's date and status labels.
    virtual void load(std::string_view text, const std::string& caption, const std::string& date,
                      const std::string& status) = 0;
    // Shows the editor modally; true when it closed with OK after a change of the text.
    virtual bool runModal() = 0;
    // The editor's text.
    virtual std::string text() const = 0;
    // A warning box (OK).
    virtual void warn(const std::string& message) = 0;
};

// The item's text in the editor; after OK with a change the item holds the new text, is
// marked modified and has its preview again: returns true (the caller journals the item and
// marks the index changed). A text above kEditorTextLimit is refused with the warning.
// Throws FileError when the item's file cannot be read or written (the item keeps its text).
bool EditTextItem(TTextClipItem& item, TextEditorWindow& window, const LocalePort& locale);

}  // namespace corvanta
