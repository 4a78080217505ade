#pragma once
// One row of the program dashboard: a case with its payload. Equal when of the same case with
// equal payloads, each payload by its own equality (a row detail by its uuid, an action by its
// name, an absent streak equals only an absent one); the hash takes the case, then the payload.
// Rows the snapshot makes itself get fresh uuids, so they are new items on every build.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "Zova/programs/data/ProgramDashboardValues.hpp"

namespace zova {

struct ProgramAction;

class ProgramCellIdentifier {
public:
    enum class Case {
        programOverviewCell,
        programProgressCell,
        programActionCell,
        programActivityHeaderCell,
        programActivityListCell,
        programComplainceActivityCell,
        programComplianceStreakCell,
        programWarningMessageCell,
        programCollectionsCell,
        programResourcesCell,
        programWrapperCell,
    };

    static ProgramCellIdentifier programOverviewCell(ProgramOverview overview);
    static ProgramCellIdentifier programProgressCell(ProgramProgress progress);
    static ProgramCellIdentifier programActionCell(const ProgramAction& action);
    static ProgramCellIdentifier programActivityHeaderCell(ProgramLevelActivity activity);
    static ProgramCellIdentifier programActivityListCell(ProgramActivityDetail detail);
    static ProgramCellIdentifier programComplainceActivityCell(ComplianceActivity activity);
    static ProgramCellIdentifier programComplianceStreakCell(std::optional<ProgramStreak> streak);
    static ProgramCellIdentifier programWarningMessageCell(std::string text);
    static ProgramCellIdentifier programCollectionsCell(ProgramMoreResources resource);
    static ProgramCellIdentifier programResourcesCell(ProgramMoreResources resource);
    static ProgramCellIdentifier programWrapperCell(ProgramMoreResources resource);

    Case kind() const { return case_; }
    // The payload of the case; none for another case.
    const ProgramOverview* overview() const { return std::get_if<ProgramOverview>(&payload_); }
    const ProgramProgress* progress() const { return std::get_if<ProgramProgress>(&payload_); }
    const ProgramAction* action() const;
    const ProgramLevelActivity* activity() const { return std::get_if<ProgramLevelActivity>(&payload_); }
    const ProgramActivityDetail* detail() const { return std::get_if<ProgramActivityDetail>(&payload_); }
    const ComplianceActivity* complianceActivity() const { return std::get_if<ComplianceActivity>(&payload_); }
    // The streak row's payload, itself optional.
    const std::optional<ProgramStreak>* streak() const { return std::get_if<std::optional<ProgramStreak>>(&payload_); }
    const std::string* text() const { return std::get_if<std::string>(&payload_); }
    // Of the collections, resources and wrapper rows.
    const ProgramMoreResources* moreResources() const { return std::get_if<ProgramMoreResources>(&payload_); }

    bool operator==(const ProgramCellIdentifier& other) const;
    std::size_t hash() const;

    // The case's name, for descriptions and log lines.
    static const char* caseName(Case kind);

private:
    using Payload = std::variant<ProgramOverview, ProgramProgress, std::shared_ptr<const ProgramAction>, ProgramLevelActivity,
                                 ProgramActivityDetail, ComplianceActivity, std::optional<ProgramStreak>, std::string,
                                 ProgramMoreResources>;
    ProgramCellIdentifier(Case kind, Payload payload) : case_(kind), payload_(std::move(payload)) {}

    Case case_;
    Payload payload_;
};

}  // namespace zova

template <>
struct std::hash<zova::ProgramCellIdentifier> {
    std::size_t operator()(const zova::ProgramCellIdentifier& value) const { return value.hash(); }
};
