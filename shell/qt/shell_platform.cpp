#include "shell/qt/shell_platform.h"

#include "platform/posix/private_dir.h"

namespace corvanta {

PathFacts DesktopShellPlatform::pathFacts() {
    return gatherPathFacts();
}

void DesktopShellPlatform::prepareDirectories(const AppPaths& paths, std::uint32_t uid) {
    prepareAppDirectories(paths, uid);
}

}  // namespace corvanta
