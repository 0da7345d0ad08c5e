// Reads arbitrary bytes as a profile file. Whatever the reader keeps, damaged or not, must
// write out as a file that reads back without damage and writes out to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "store/app_profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvanta;
    TAppList list;
    const std::optional<FileDamage> damage = readProfiles(Bytes(data, data + size), list);
    if (damage && damage->offset > size)
        std::abort();
    const Bytes written = writeProfiles(list);
    if (!damage && written.size() > size)
        std::abort();
    TAppList again;
    if (readProfiles(written, again))
        std::abort();
    if (writeProfiles(again) != written)
        std::abort();
    return 0;
}
