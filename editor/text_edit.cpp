/*
 * Converts texts between their own line ends and the editor's, and runs one round of editing on a
 * clip item. EditTextItem checks the size, loads the window, waits for the modal result and then
 * writes the item back. It hands the text over as the item gives it and calls none of the line-end
 * functions itself.
 */
#include "editor/text_edit.h"

namespace corvanta {

bool usesCrLf(std::string_view text) {
    return text.find("\r\n") != std::string_view::npos;
}

std::string toEditorLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // CR LF counts as one line end and so does a lone CR: "a\r\r\nb" becomes "a\n\nb".
        if (text[i] == '\r') {
            out.push_back('\n');
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::string fromEditorLineEnds(std::string_view text, bool crlf) {
    if (!crlf)
        return std::string(text);
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        // Expects text with bare LFs; a CR already before an LF would be doubled.
        if (c == '\n')
            out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

bool EditTextItem(TTextClipItem& item, TextEditorWindow& window, const LocalePort& locale) {
    if (item.Size > kEditorTextLimit) {
        window.warn(kEditorLimitWarning);
        return false;
    }
    {
        // t is destroyed at the end of this block, before the window runs, so load must not keep a
        // view of it.
        FetchedText t = item.GetText();
        const CivilDateTime when = decodeClipTime(item.CaptureTime);
        window.load(t.c_str(), "Originally from " + item.GetSourceText(),
                    locale.shortDate(when) + " " + locale.longTime(when),
                    item.Modified == 1 ? "Modified" : "Original");
    }
    if (!window.runModal())
        return false;
    // The whole text is stored, also when the user made it longer than the editor takes.
    item.SetText(window.text());
    item.Modified = 1;
    item.UpdatePreview();
    return true;
}

}  // namespace corvanta
