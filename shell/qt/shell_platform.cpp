#include "shell/qt/shell_platform.h"

#include <cstdio>

#include "platform/posix/private_dir.h"

namespace corvanta {

PathFacts DesktopShellPlatform::pathFacts() {
    return gatherPathFacts();
}

void DesktopShellPlatform::prepareDirectories(const AppPaths& paths, std::uint32_t uid) {
    prepareAppDirectories(paths, uid);
}

MessageAnswer ErrorOutputMessages::show(const std::string& text, MessageType /*type*/,
                                        MessageButtons buttons) {
    std::fprintf(stderr, "corvanta: %s\n", text.c_str());
    std::fflush(stderr);
    switch (buttons) {
        case MessageButtons::Ok:
            return MessageAnswer::Ok;
        case MessageButtons::YesNo:
            return MessageAnswer::No;
        case MessageButtons::OkCancel:
        case MessageButtons::YesNoCancel:
            return MessageAnswer::Cancel;
    }
    return MessageAnswer::Cancel;
}

}  // namespace corvanta
