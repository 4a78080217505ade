#pragma once
// Where the build wrote the media fixtures (<build>/media-fixtures, beside the test programs).

#include <unistd.h>

#include <filesystem>
#include <string>

namespace zovatest {

inline std::string mediaFixturePath(const std::string& name) {
    char self[4096] = {};
    ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    const std::filesystem::path folder = length > 0 ? std::filesystem::path(std::string(self, length)).parent_path() : ".";
    return (folder / "media-fixtures" / name).string();
}

}  // namespace zovatest
