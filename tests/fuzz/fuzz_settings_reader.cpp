// Arbitrary bytes as a settings file: reading never fails, unchanged text comes back byte
// for byte, and writing keys changes only those keys.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/ini_file.h"
#include "shell/settings.h"

namespace {

using corvanta::IniFile;
using corvanta::Settings;

// Only the letters A to Z are folded, so "TEXT" equals "Text" while bytes above 127 must match
// exactly.
bool sameAscii(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

struct Entry {
    std::string section, key;
    std::optional<std::string> value;
};

// Values are looked up through get(), the same call checkKept uses later, so both sides are
// compared under the same lookup rules.
std::vector<Entry> snapshot(const IniFile& ini) {
    std::vector<Entry> out;
    for (auto& [section, key] : ini.keyNames()) {
        out.push_back(Entry{section, key, ini.get(section, key)});
    }
    return out;
}

// Every entry that is not one of the written keys reads as it did before.
void checkKept(const std::vector<Entry>& before, const IniFile& after,
               const std::vector<std::pair<std::string, std::string>>& written) {
    // Only entries of the old snapshot are visited. An entry that vanished reads as no value and
    // fails, while a newly added key is not looked at.
    for (const Entry& e : before) {
        bool isWritten = false;
        for (auto& [s, k] : written)
            isWritten = isWritten || (sameAscii(s, e.section) && sameAscii(k, e.key));
        if (!isWritten && after.get(e.section, e.key) != e.value)
            std::abort();
    }
}

// Index i in both arrays names one setting, and the switch further down uses the same numbering,
// so all three must keep one order.
const char* const kSections[6] = {"ActiveLists", "ActiveLists", "ActiveLists",
                                  "ActiveLists", "General",     "General"};
const char* const kKeys[6] = {"Text", "Bitmap", "MetaFile", "Other", "ToolTips", "DayTips"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One byte picks the key and two give the value; exactly three bytes leave an empty text.
    if (size < 3)
        return 0;
    const int which = data[0] % 6;
    // Low byte first: 2C 01 gives 300, and FF FF wraps to -1, so negative limits are tried too.
    const auto value = static_cast<std::int16_t>(data[1] | (data[2] << 8));
    const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);

    IniFile ini = IniFile::parse(text);
    if (ini.serialize() != text)
        std::abort();
    const std::vector<Entry> before = snapshot(ini);
    Settings settings = corvanta::readSettings(ini);

    // One key.
    IniFile one = ini;
    // The change goes into a copy, because the second half needs ini as it was parsed.
    one.set(kSections[which], kKeys[which], std::to_string(value));
    IniFile oneAgain = IniFile::parse(one.serialize());
    if (oneAgain.get(kSections[which], kKeys[which]) != std::to_string(value))
        std::abort();
    checkKept(before, oneAgain, {{kSections[which], kKeys[which]}});

    // All six settings.
    switch (which) {
        case 0:
            settings.TextListLimit = value;
            break;
        case 1:
            settings.BitmapListLimit = value;
            break;
        case 2:
            settings.MetafileListLimit = value;
            break;
        case 3:
            settings.OtherListLimit = value;
            break;
        case 4:
            settings.ShowToolTips = value != 0;
            break;
        default:
            settings.ShowDayTips = value != 0;
            break;
    }
    corvanta::writeSettings(ini, settings);
    IniFile again = IniFile::parse(ini.serialize());
    // Settings the switch left alone are compared as well, so whatever was read from the arbitrary
    // text must survive the writing.
    if (!(corvanta::readSettings(again) == settings))
        std::abort();
    std::vector<std::pair<std::string, std::string>> all;
    // All six pairs count as written, since writeSettings gets the whole settings object and not
    // just the changed field.
    for (int i = 0; i < 6; ++i)
        all.emplace_back(kSections[i], kKeys[i]);
    checkKept(before, again, all);
    return 0;
}
