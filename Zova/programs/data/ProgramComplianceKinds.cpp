/*
 * Maps compliance statuses and period kinds to localized text, and raw numbers to period kinds.
 */
#include "Zova/programs/data/ProgramComplianceKinds.hpp"

#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

std::string ProgramComplianceKinds::spokenStatusText(ActivityStatus status) {
    // The completed text is the starting choice, so the four completed statuses only leave the
    // switch. Without a default case, a new status falls back to this text.
    const char* key = CompletedSpokenKey;
    switch (status) {
        case ActivityStatus::inactive:
        case ActivityStatus::missed:
            key = InactiveSpokenKey;
            break;
        case ActivityStatus::active:
            key = ActiveSpokenKey;
            break;
        case ActivityStatus::complete:
        case ActivityStatus::pastComplete:
        case ActivityStatus::pastCompleteWithOutJourney:
        case ActivityStatus::completeWithOutJourney:
            break;
    }
    return NUVLocalization::sharedLocalizer().localizedValueForKey(key);
}

std::optional<ProgramComplianceKinds::ActivityType> ProgramComplianceKinds::activityTypeFromRawValue(
    int raw) {
    // Checked by value, not cast, so an unknown number such as 2 gives nothing instead of an
    // invalid kind.
    if (raw == 0) return ActivityType::monthly;
    if (raw == 1) return ActivityType::quarterly;
    return std::nullopt;
}

std::string ProgramComplianceKinds::headerTitle(ActivityType type) {
    return NUVLocalization::sharedLocalizer().localizedValueForKey(
        type == ActivityType::monthly ? MonthlyHeaderKey : QuarterlyHeaderKey);
}

}  // namespace zova
