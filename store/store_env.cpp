#include "store/store_env.h"

#include <cstdio>

namespace corvanta {

std::string StoreEnv::itemFilePath(std::int32_t itemNumber, const char* extension) const {
    char name[32];
    std::snprintf(name, sizeof name, "%.8d", itemNumber);
    return dataDir + "/" + name + extension;
}

}  // namespace corvanta
