#include "Platform/net/URLRequest.hpp"

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

std::optional<std::string> headerValue(const HTTPHeaderFields& fields, std::string_view name) {
    for (const auto& [key, value] : fields)
        if (sameName(key, name)) return value;
    return std::nullopt;
}

void setHeaderValue(HTTPHeaderFields& fields, std::string_view name, std::optional<std::string> value) {
    auto first = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return sameName(f.first, name); });
    if (first != fields.end() && value) {
        first->second = std::move(*value);
        ++first;
        fields.erase(std::remove_if(first, fields.end(), [&](const auto& f) { return sameName(f.first, name); }),
                     fields.end());
        return;
    }
    fields.erase(std::remove_if(fields.begin(), fields.end(), [&](const auto& f) { return sameName(f.first, name); }),
                 fields.end());
    if (value) fields.emplace_back(std::string(name), std::move(*value));
}

}  // namespace platform
