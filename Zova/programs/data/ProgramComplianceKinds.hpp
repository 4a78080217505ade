#pragma once
// The kinds a program's compliance rows are built from, which the program data computes. The older
// dashboard screen inherits them, so they read as its nested names there.

#include <cstddef>
#include <optional>
#include <string>

namespace zova {

class ProgramComplianceKinds {
public:
    // A compliance period's status, in this order.
    enum class ActivityStatus {
        complete,
        inactive,
        active,
        missed,
        pastComplete,
        pastCompleteWithOutJourney,
        completeWithOutJourney,
    };
    // The period kind of the compliance rows; raw values 0 and 1 only.
    enum class ActivityType { monthly = 0, quarterly = 1 };

    static constexpr const char* CompletedSpokenKey = "VST.PROGRAM.COMPLIANCE.ACTIVITY.STATUS.COMPLETED.SONAREL.TEXT";
    static constexpr const char* InactiveSpokenKey = "VST.PROGRAM.COMPLIANCE.ACTIVITY.STATUS.INACTIVE.SONAREL.TEXT";
    static constexpr const char* ActiveSpokenKey = "VST.PROGRAM.COMPLIANCE.ACTIVITY.STATUS.ACTIVE.SONAREL.TEXT";
    static constexpr const char* MonthlyHeaderKey = "VST.PROGRAM.MONTHLYACTIVITIES.HEADER";
    static constexpr const char* QuarterlyHeaderKey = "VST.PROGRAM.QUARTERLY.HEADER";

    // What a screen reader says for the status (looked up display text).
    static std::string spokenStatusText(ActivityStatus status);
    static std::optional<ActivityType> activityTypeFromRawValue(int raw);
    // The compliance section's title for the period kind (looked up display text).
    static std::string headerTitle(ActivityType type);
};

}  // namespace zova
