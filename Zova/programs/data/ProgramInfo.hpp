#pragma once
// What the all-programs page shows of a program: its title, its description and its levels, each
// with a title and a description. Plain values, read once from the store and kept by the page.

#include <optional>
#include <string>
#include <vector>

namespace zova {

struct Level {
    std::optional<std::string> levelTitle;
    std::optional<std::string> levelDescription;

    friend bool operator==(const Level&, const Level&) = default;
};

struct Program {
    std::optional<std::string> title;
    std::optional<std::string> description;
    std::vector<Level> levels;

    friend bool operator==(const Program&, const Program&) = default;

    // The signed-in learner's stored programs by title (case ignored; one per program and store),
    // each with its levels that are not hidden, by display position (then level id). Read on the
    // program store's main context while the caller waits; empty without a learner or a store.
    static std::vector<Program> learnersStoredPrograms();
};

}  // namespace zova
