#pragma once
// The value behind an action row of a program dashboard: the button's title and what it does.
// Its title is its whole identity (equality and hash), so a snapshot keeps one row per title.

#include <cstddef>
#include <functional>
#include <string>

namespace zova {

struct ProgramAction {
    std::string actionName;
    std::function<void()> actionHandler;

    bool operator==(const ProgramAction& other) const { return actionName == other.actionName; }
    std::size_t hash() const { return std::hash<std::string>{}(actionName); }
};

}  // namespace zova

template <>
struct std::hash<zova::ProgramAction> {
    std::size_t operator()(const zova::ProgramAction& value) const { return value.hash(); }
};
