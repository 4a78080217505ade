#pragma once
// One batch of changes to a list: inserts, deletes, reloads and moves of items and sections, each
// naming one place. Deletes, reloads and the source of a move name places before the batch;
// inserts and the destination of a move places after it; deletes apply before inserts whatever
// order they were given in. A plan checks the batch against the counts before and after (the data
// source's) and says where every item and section goes; the first inconsistency is its error.

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/IndexPath.hpp"

namespace platform {

// How a row enters or leaves. A grid fades.
enum class RowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };

struct BatchUpdate {
    struct Items {
        std::vector<IndexPath> paths;
        RowAnimation animation = RowAnimation::Automatic;
    };
    struct Sections {
        std::vector<std::size_t> indexes;
        RowAnimation animation = RowAnimation::Automatic;
    };
    std::vector<Items> insertedItems, deletedItems, reloadedItems;
    std::vector<std::pair<IndexPath, IndexPath>> movedItems;
    std::vector<Sections> insertedSections, deletedSections, reloadedSections;
    std::vector<std::pair<std::size_t, std::size_t>> movedSections;

    bool empty() const;
    void append(const BatchUpdate& other);
};

struct BatchPlan {
    // Per section before: where it goes (none when deleted or reloaded).
    std::vector<std::optional<std::size_t>> sectionTo;
    // Per section after: where it came from (none when inserted or reloaded).
    std::vector<std::optional<std::size_t>> sectionFrom;
    std::unordered_set<std::size_t> reloadedSectionsBefore, freshSectionsAfter;
    // Per section before, per item: where it goes (none when it leaves).
    std::vector<std::vector<std::optional<IndexPath>>> itemTo;
    // Items whose cell is asked again (paths after): reloads.
    std::unordered_set<IndexPath> reloadedAfter;
    // Items that enter (paths after) and leave (paths before), with their animations.
    std::vector<std::pair<IndexPath, RowAnimation>> entering, leaving;
    std::vector<std::pair<std::size_t, RowAnimation>> enteringSections, leavingSections;

    std::optional<IndexPath> destination(const IndexPath& before) const;
    // Whether the item after came in fresh (inserted, reloaded, or in a new section).
    bool isFresh(const IndexPath& after) const;
};

// Checks `update` against the item counts per section before and after; on success fills `plan`.
[[nodiscard]] std::optional<Error> planBatch(const BatchUpdate& update, const std::vector<std::size_t>& before,
                                             const std::vector<std::size_t>& after, BatchPlan& plan);

inline constexpr const char* ListErrorDomain = "platform.ui.lists";

}  // namespace platform
