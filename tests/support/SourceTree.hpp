#pragma once
// Paths into the checkout, found when the test runs rather than compiled in, so that a test's
// object file is the same in every clone (and one clone's compiler cache serves another). CTest
// passes ZOVA_SOURCE_DIR; a test program started by hand finds the checkout above its own build
// folder (<checkout>/build/<preset>/test_<area>).

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace zovatest {

inline const std::string& sourceRoot() {
    static const std::string root = [] {
        if (const char* setting = std::getenv("ZOVA_SOURCE_DIR"); setting && *setting) return std::string(setting);
        char self[4096] = {};
        ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
        std::filesystem::path folder = length > 0 ? std::filesystem::path(std::string(self, length)).parent_path() : "";
        for (int up = 0; up < 4 && !folder.empty(); ++up, folder = folder.parent_path())
            if (std::filesystem::exists(folder / "tests" / "support" / "SourceTree.hpp")) return folder.string();
        std::abort();  // neither told nor found: no test could find its data
    }();
    return root;
}

inline std::string sourcePath(std::string_view relative) { return sourceRoot() + "/" + std::string(relative); }

}  // namespace zovatest
