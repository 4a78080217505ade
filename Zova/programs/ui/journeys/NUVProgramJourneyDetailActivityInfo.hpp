#pragma once
// What the journey detail opens: the section a row belongs to, its task or sublevel, and for a
// one-entity card the entity's id and type. It travels as the sender of the screen's segues.
// Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/core/Object.hpp"

namespace platform {
class ManagedObject;
}

namespace zova {

// The journey detail's two sections, in order.
enum class NUVProgramSectionType { ProgramActivities, LevelUpActivities };

class NUVProgramActivityInfo : public platform::Object {
public:
    NUVProgramActivityInfo() = default;
    NUVProgramActivityInfo(std::optional<NUVProgramSectionType> type, std::shared_ptr<platform::ManagedObject> record)
        : sectionType(type), object(std::move(record)) {}
    std::string_view className() const override { return "NUVProgramActivityInfo"; }

    std::optional<NUVProgramSectionType> sectionType;
    // The task of an activities row, the sublevel of the level-up row.
    std::shared_ptr<platform::ManagedObject> object;
    // Set only for a card of the object's one entity.
    std::optional<std::int64_t> entityID;
    std::optional<std::string> entityType;

    // A copy with the entity added.
    std::shared_ptr<NUVProgramActivityInfo> withEntity(std::int64_t id, std::string type) const {
        auto copy = std::make_shared<NUVProgramActivityInfo>(sectionType, object);
        copy->entityID = id;
        copy->entityType = std::move(type);
        return copy;
    }
};

// A point in the screen's view, the sender of the picker's popover segue.
class NUVProgramTapLocation : public platform::Object {
public:
    NUVProgramTapLocation(double pointX, double pointY) : x(pointX), y(pointY) {}
    std::string_view className() const override { return "NUVProgramTapLocation"; }
    double x;
    double y;
};

}  // namespace zova
