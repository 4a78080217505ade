#pragma once
// What the dashboard data controller's parts share: entity references, task kinds and the order
// of tasks on screen.

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"

namespace zova {

class NUVActivityType;
class NUVProgramTask;

namespace dashboardrules {

struct EntityReference {
    std::int64_t ID = 0;
    std::string type;
};
// "entityId" a number (not a boolean), "entityType" a text; none otherwise.
[[nodiscard]] std::optional<EntityReference> referenceOf(const platform::Dictionary& entity);
[[nodiscard]] std::string lowercased(std::string text);
// The task's type, lower-cased, is the kind's text.
[[nodiscard]] bool isOfKind(const NUVProgramTask& task, const NUVActivityType& kind);
// Its entities are a list of dictionaries with at least one element.
[[nodiscard]] bool hasEntities(const NUVProgramTask& task);

}  // namespace dashboardrules
}  // namespace zova
