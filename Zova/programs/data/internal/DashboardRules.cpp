/*
 * Turns loosely typed entity dictionaries and task fields into typed answers, where a missing or
 * wrongly shaped field gives none or false.
 */
#include "Zova/programs/data/internal/DashboardRules.hpp"

#include <algorithm>
#include <cctype>

#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/data/ProgramDashboardValues.hpp"
#include "Zova/programs/data/internal/ProgramFields.hpp"

namespace zova::dashboardrules {

std::optional<EntityReference> referenceOf(const platform::Dictionary& entity) {
    const platform::Value& ID = entity["entityId"];
    auto type = entity["entityType"].textValue();
    if (!ID.numberValue() || !type) return std::nullopt;
    auto number = NUVJSONFields::numberOf(ID);
    // The conversion can still fail for a number, and then there is no reference at all, not one
    // with ID 0.
    if (!number) return std::nullopt;
    return EntityReference{*number, std::move(*type)};
}

std::string lowercased(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes above 127 would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool isOfKind(const NUVProgramTask& task, const NUVActivityType& kind) {
    const auto& type = task.taskType();
    // Only the task's side is lowered, as the kind texts are lower case already: "List" matches
    // "list". A task without a type matches no kind.
    return type && lowercased(*type) == kind.text();
}

bool hasEntities(const NUVProgramTask& task) {
    const platform::Array* entities = programfields::dictionariesOnly(task.entities());
    return entities && !entities->empty();
}

}  // namespace zova::dashboardrules
