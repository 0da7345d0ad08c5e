#include "platform/posix/dl_library_loader.h"

#include <dlfcn.h>

namespace corvanta {

namespace {

class DlLibrary : public LoadedLibrary {
public:
    explicit DlLibrary(void* handle) : handle_(handle) {}
    DlLibrary(const DlLibrary&) = delete;
    DlLibrary& operator=(const DlLibrary&) = delete;
    ~DlLibrary() override { dlclose(handle_); }

    void* symbol(const std::string& name) override {
        dlerror();  // clear an earlier error so that a null export is not taken for one
        return dlsym(handle_, name.c_str());
    }

private:
    void* handle_;
};

}  // namespace

std::unique_ptr<LoadedLibrary> DlLibraryLoader::load(const std::string& path, std::string& error) {
    error.clear();
    dlerror();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = reason != nullptr ? reason : "the library could not be loaded";
        return nullptr;
    }
    return std::make_unique<DlLibrary>(handle);
}

}  // namespace corvanta
