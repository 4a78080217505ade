#pragma once
// A place in a list: a row (in a grid, an item) within a section. Ordered by section, then row;
// printed "[section,row]".

#include <compare>
#include <cstddef>
#include <functional>
#include <string>

namespace platform {

struct IndexPath {
    std::size_t section = 0;
    std::size_t row = 0;

    // A grid's name for the row.
    std::size_t item() const { return row; }
    static IndexPath forItem(std::size_t item, std::size_t section) { return {section, item}; }
    static IndexPath forRow(std::size_t row, std::size_t section) { return {section, row}; }

    std::string description() const { return "[" + std::to_string(section) + "," + std::to_string(row) + "]"; }

    bool operator==(const IndexPath&) const = default;
    auto operator<=>(const IndexPath&) const = default;
};

}  // namespace platform

template <>
struct std::hash<platform::IndexPath> {
    std::size_t operator()(const platform::IndexPath& path) const noexcept {
        return std::hash<std::size_t>{}(path.section) * 0x9E3779B97F4A7C15ull ^ std::hash<std::size_t>{}(path.row);
    }
};
