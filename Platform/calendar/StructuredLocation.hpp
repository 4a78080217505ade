#pragma once
// A calendar entry's place as a structured value; only its title is kept (no coordinates on
// Linux). Any thread.

#include <string>

namespace platform {

struct StructuredLocation {
    std::string title;

    static StructuredLocation withTitle(std::string title) { return StructuredLocation{std::move(title)}; }
    static constexpr const char* className() { return "StructuredLocation"; }
    bool operator==(const StructuredLocation&) const = default;
};

}  // namespace platform
