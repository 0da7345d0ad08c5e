#include "store/file_system.h"

namespace corvanta {

FileError::FileError(const std::string& message, const std::string& systemText)
    : std::runtime_error(systemText.empty() ? message : message + ": " + systemText),
      message_(message),
      systemText_(systemText) {}

std::string describe(const FileError& e) {
    if (e.systemText().empty())
        return e.message();
    return e.message() + "\n\n" + e.systemText() + ".";
}

}  // namespace corvanta
