// Reads arbitrary bytes as a form help file, and the bytes after the signature and a fixed
// list of names as a bare HelpData payload. Whatever reads without error must write out as
// bytes that read back to the same records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "help/form_help_file.h"
#include "help/help_data.h"

namespace {

using namespace corvanta;

bool sameRecords(const TVLMHelpText& a, const TVLMHelpText& b) {
    if (a.lines.size() != b.lines.size())
        return false;
    for (std::size_t i = 0; i < a.lines.size(); ++i) {
        const auto& x = a.lines[i];
        const auto& y = b.lines[i];
        if (x.name != y.name || !x.record != !y.record)
            return false;
        if (x.record &&
            (x.record->Reserved != y.record->Reserved || x.record->Text != y.record->Text ||
             x.record->Flag != y.record->Flag || x.record->HelpContext != y.record->HelpContext))
            return false;
    }
    return true;
}

void checkPayload(const std::uint8_t* data, std::size_t size) {
    TVLMHelpText list;
    for (int i = 0; i < 8; ++i)
        list.lines.push_back({"line" + std::to_string(i), nullptr});
    try {
        ReadHelpData(list, data, size);
    } catch (const HelpDataError&) {
        for (const auto& line : list.lines)
            if (line.record)
                std::abort();  // a damaged payload attaches nothing
        return;
    }
    const std::vector<std::uint8_t> written = WriteHelpData(list);
    TVLMHelpText again;
    for (const auto& line : list.lines)
        again.lines.push_back({line.name, nullptr});
    ReadHelpData(again, written.data(), written.size());
    if (!sameRecords(list, again))
        std::abort();
}

void checkFile(const std::uint8_t* data, std::size_t size) {
    TVLMHelpText list;
    try {
        list = ReadFormHelpFile(data, size);
    } catch (const HelpDataError&) {
        return;
    }
    const std::vector<std::uint8_t> written = WriteFormHelpFile(list);
    if (!sameRecords(list, ReadFormHelpFile(written.data(), written.size())))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkFile(data, size);
    if (size >= 4)
        checkPayload(data + 4, size - 4);
    return 0;
}
