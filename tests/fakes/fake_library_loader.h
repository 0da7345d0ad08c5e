// A library loader whose libraries exist only in memory. Every step the host takes is
// written to calls, in order:
//   "load <path>"              a load of that path (whether it succeeds or not)
//   "symbol <name>"            an export looked up
//   "VIEW <format>|<program>|<hex bytes>"
//   "DONE <hex bytes>"         the block handed to VIEW, read again during DONE
//   "unload <path>"
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "browser/library_loader.h"
#include "plugins/corvanta_viewer.h"

namespace corvanta::testing {

class FakeLibraryLoader : public LibraryLoader {
public:
    // The exports of a library that loads.
    struct Library {
        bool view = true;
        bool done = true;
    };

    FakeLibraryLoader() { current() = this; }
    ~FakeLibraryLoader() override { current() = nullptr; }
    FakeLibraryLoader(const FakeLibraryLoader&) = delete;
    FakeLibraryLoader& operator=(const FakeLibraryLoader&) = delete;

    // Paths that load; any other path fails with "<path>: cannot open shared object file".
    std::map<std::string, Library> libraries;
    std::vector<std::string> calls;

    std::unique_ptr<LoadedLibrary> load(const std::string& path, std::string& error) override {
        calls.push_back("load " + path);
        const auto found = libraries.find(path);
        if (found == libraries.end()) {
            error = path + ": cannot open shared object file: No such file or directory";
            return nullptr;
        }
        error.clear();
        return std::make_unique<Loaded>(*this, path, found->second);
    }

private:
    class Loaded : public LoadedLibrary {
    public:
        Loaded(FakeLibraryLoader& owner, std::string path, Library exports)
            : owner_(owner), path_(std::move(path)), exports_(exports) {}
        ~Loaded() override { owner_.calls.push_back("unload " + path_); }
        void* symbol(const std::string& name) override {
            owner_.calls.push_back("symbol " + name);
            if (name == "VIEW" && exports_.view)
                return reinterpret_cast<void*>(&view);
            if (name == "DONE" && exports_.done)
                return reinterpret_cast<void*>(&done);
            return nullptr;
        }

    private:
        FakeLibraryLoader& owner_;
        std::string path_;
        Library exports_;
    };

    static FakeLibraryLoader*& current() {
        static FakeLibraryLoader* loader = nullptr;
        return loader;
    }

    static std::string hex(const CorvantaBlock* block) {
        std::string text;
        char digits[3];
        for (std::uint32_t i = 0; i < block->size; ++i) {
            std::snprintf(digits, sizeof digits, "%02X", block->data[i]);
            text += digits;
        }
        return text;
    }

    static std::uint16_t view(const CorvantaBlock* block, const char* format, const char* program) {
        current()->viewed_ = block;
        current()->calls.push_back("VIEW " + std::string(format) + "|" + program + "|" +
                                   hex(block));
        return 1;
    }

    static std::uint16_t done() {
        current()->calls.push_back("DONE " + hex(current()->viewed_));
        current()->viewed_ = nullptr;
        return 1;
    }

    const CorvantaBlock* viewed_ = nullptr;
};

}  // namespace corvanta::testing
