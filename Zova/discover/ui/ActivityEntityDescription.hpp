#pragma once
// What a link or a list hands to the entity detail router: the entity's type and ID, the found
// object when there is one and, for an event's session, the event and the work word. The objects
// travel as std::any (each as its shared_ptr) so this layer needs none of the features that own
// them; an empty any means there is none.

#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zova {

struct ActivityEntityDescription {
    static constexpr const char* EntityTypeKey = "entityType";
    static constexpr const char* EntityIdKey = "entityId";
    static constexpr const char* EntityKey = "entity";
    static constexpr const char* EventIDKey = "eventID";
    static constexpr const char* EventKey = "event";
    static constexpr const char* SessionPathKey = "sessionPath";

    std::string entityType;
    std::int64_t entityId = 0;
    std::any entity;
    // A session's description only.
    std::optional<std::int64_t> eventID;
    std::any event;
    // "prework" or "postwork", when the link named one.
    std::optional<std::string> sessionPath;

    // The keys that hold a value, in the order above.
    std::vector<std::string> keys() const;
};

}  // namespace zova
