#include "store/clipboard.h"

namespace corvanta {

void Clipboard::open() {
    if (openCount_++ == 0)
        emptied_ = false;
}

void Clipboard::close() {
    if (openCount_ == 0)
        return;
    if (--openCount_ == 0 && emptied_)
        commit();
}

ReadResult Clipboard::readUpTo(std::uint32_t format, std::size_t maxBytes) {
    std::optional<Bytes> bytes = data(format);
    if (!bytes)
        return {};
    if (bytes->size() > maxBytes)
        return {ReadStatus::TooLarge, {}, nullptr};
    return {ReadStatus::Data, std::move(*bytes), nullptr};
}

std::optional<std::size_t> Clipboard::dataSize(std::uint32_t format) {
    std::optional<Bytes> bytes = data(format);
    if (!bytes)
        return std::nullopt;
    return bytes->size();
}

void Clipboard::setData(std::uint32_t format, Bytes data) {
    ClipboardSession session(*this);
    if (!emptied_) {
        emptyClipboard();
        emptied_ = true;
    }
    addFormat(format, std::move(data));
}

void Clipboard::setRepresentation(std::uint32_t format, const std::string& target, Bytes data) {
    ClipboardSession session(*this);
    addRepresentation(format, target, std::move(data));
}

}  // namespace corvanta
