#pragma once
// The two preferences a host reads for its controller's navigation item: the title, and the
// trailing bar button (title, action, bold, tint). The first one reported in tree order wins.
// Internal.

#include <any>
#include <functional>
#include <optional>
#include <string>

#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/declarative/Node.hpp"

namespace platform::declarative::detail {

class Element;

struct NavigationTitleKey {
    using Value = std::optional<std::string>;
    static Value defaultValue() { return std::nullopt; }
    static void reduce(Value& value, const Value& next) {
        if (!value) value = next;
    }
};

struct BarButtonPreference {
    std::string title;
    std::function<void()> action;
    bool bold = false;
    std::optional<Color> tint;
    // Equal when they show the same; the action is taken anew each time.
    bool operator==(const BarButtonPreference& other) const {
        return title == other.title && bold == other.bold && tint == other.tint;
    }
};

struct TrailingBarButtonKey {
    using Value = std::optional<BarButtonPreference>;
    static Value defaultValue() { return std::nullopt; }
    static void reduce(Value& value, const Value& next) {
        if (!value) value = next;
    }
};

// The key's combined value over the subtree (in tree order).
std::any combinedPreference(const Element& subtree, const PreferenceKeyInfo& key);
const PreferenceKeyInfo& navigationTitleKey();
const PreferenceKeyInfo& trailingBarButtonKey();

}  // namespace platform::declarative::detail
