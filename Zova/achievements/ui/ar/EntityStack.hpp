#pragma once
// The badges placed in an AR scene, the most recently placed first. A value; it holds the badges
// strongly. Main thread.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/ar/AnchorEntity.hpp"
#include "Zova/achievements/ui/ar/ARBadge.hpp"

namespace zova {

struct EntityStack {
    std::vector<std::shared_ptr<ARBadge>> entities;

    void push(std::shared_ptr<ARBadge> badge) { entities.insert(entities.begin(), std::move(badge)); }
    std::size_t count() const { return entities.size(); }

    // The index of the first badge from the front anchored by `anchor` (a badge without anchor
    // never matches).
    std::optional<std::size_t> indexOf(const platform::ar::Entity* anchor) const {
        if (!anchor) return std::nullopt;
        for (std::size_t index = 0; index < entities.size(); ++index) {
            const auto& badge = entities[index];
            if (badge && badge->anchor && *badge->anchor == *anchor) return index;
        }
        return std::nullopt;
    }
    std::shared_ptr<ARBadge> find(const platform::ar::Entity* anchor) const {
        auto index = indexOf(anchor);
        return index ? entities[*index] : nullptr;
    }
    // Takes out the first badge with that anchor; none when no badge has it.
    std::shared_ptr<ARBadge> remove(const platform::ar::Entity* anchor) {
        auto index = indexOf(anchor);
        if (!index) return nullptr;
        auto badge = entities[*index];
        entities.erase(entities.begin() + static_cast<std::ptrdiff_t>(*index));
        return badge;
    }
};

}  // namespace zova
