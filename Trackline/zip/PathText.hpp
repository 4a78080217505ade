#pragma once
// Path-text helpers shared by the ZIP code, with URL semantics.

#include <filesystem>
#include <string>

namespace trackline {

// The path without trailing separators, so that its last component is the item's name.
inline std::filesystem::path withoutTrailingSlash(const std::filesystem::path& url) {
    std::string text = url.string();
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

// The URL-style append: a name that begins with "/" goes below the base, never replaces it.
inline std::filesystem::path appendingPath(const std::filesystem::path& base, const std::string& name) {
    if (base.empty()) {
        return name;
    }
    return withoutTrailingSlash(base).string() + "/" + name;
}

}  // namespace trackline
