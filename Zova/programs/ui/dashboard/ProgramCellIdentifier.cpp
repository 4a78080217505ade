/*
 * Builds the dashboard's row identities and gives them equality and hashing, so that a row can
 * serve as a key. The factories pair a case with its payload, and the private constructor leaves
 * them as the way for outside code to make a row from its parts. Equality and hash both visit the
 * same payload variant and have to agree: whatever a payload's equality ignores, its hash must
 * ignore too, or equal rows would land in different buckets.
 */
#include "Zova/programs/ui/dashboard/ProgramCellIdentifier.hpp"

#include <functional>

#include "Zova/programs/ui/journeys/ProgramAction.hpp"

namespace zova {

namespace {

// The shifts of the old seed make the result depend on order, so values must be mixed in a fixed
// order.
void cellIdentifierMix(std::size_t& seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

// Each payload by its own equality; an action by its name alone.
struct CellIdentifierPayloadEqual {
    template <class T>
    bool operator()(const T& a, const T& b) const {
        return a == b;
    }
    // Wins over the template for this payload, as a plain function does on an equal match. Without
    // it == would compare pointers, and two rows built from one action would differ. A new handler
    // under the same name leaves the row equal.
    bool operator()(const std::shared_ptr<const ProgramAction>& a, const std::shared_ptr<const ProgramAction>& b) const {
        return a->actionName == b->actionName;
    }
};

// The overloads serve payload types with no hash() member; the template takes the rest.
struct CellIdentifierPayloadHash {
    std::size_t operator()(const std::shared_ptr<const ProgramAction>& action) const {
        return std::hash<std::string>{}(action->actionName);
    }
    std::size_t operator()(const std::optional<ProgramStreak>& streak) const {
        // An absent streak hashes to 0; a present one starts from 1 and mixes in its own hash.
        std::size_t seed = streak ? 1 : 0;
        if (streak) cellIdentifierMix(seed, streak->hash());
        return seed;
    }
    std::size_t operator()(const std::string& text) const { return std::hash<std::string>{}(text); }
    template <class T>
    std::size_t operator()(const T& value) const {
        return value.hash();
    }
};

}  // namespace

ProgramCellIdentifier ProgramCellIdentifier::programOverviewCell(ProgramOverview overview) {
    return {Case::programOverviewCell, std::move(overview)};
}
ProgramCellIdentifier ProgramCellIdentifier::programProgressCell(ProgramProgress progress) {
    return {Case::programProgressCell, std::move(progress)};
}
ProgramCellIdentifier ProgramCellIdentifier::programActionCell(const ProgramAction& action) {
    // Copies the action to the heap, because the header only declares ProgramAction and a variant
    // cannot hold an incomplete type. Copies of the row share that object, and the equality and
    // hash above dereference it without a null check.
    return {Case::programActionCell, std::make_shared<const ProgramAction>(action)};
}
ProgramCellIdentifier ProgramCellIdentifier::programActivityHeaderCell(ProgramLevelActivity activity) {
    return {Case::programActivityHeaderCell, std::move(activity)};
}
ProgramCellIdentifier ProgramCellIdentifier::programActivityListCell(ProgramActivityDetail detail) {
    return {Case::programActivityListCell, std::move(detail)};
}
ProgramCellIdentifier ProgramCellIdentifier::programComplainceActivityCell(ComplianceActivity activity) {
    return {Case::programComplainceActivityCell, std::move(activity)};
}
ProgramCellIdentifier ProgramCellIdentifier::programComplianceStreakCell(std::optional<ProgramStreak> streak) {
    return {Case::programComplianceStreakCell, std::move(streak)};
}
ProgramCellIdentifier ProgramCellIdentifier::programWarningMessageCell(std::string text) {
    return {Case::programWarningMessageCell, std::move(text)};
}
ProgramCellIdentifier ProgramCellIdentifier::programCollectionsCell(ProgramMoreResources resource) {
    return {Case::programCollectionsCell, std::move(resource)};
}
ProgramCellIdentifier ProgramCellIdentifier::programResourcesCell(ProgramMoreResources resource) {
    return {Case::programResourcesCell, std::move(resource)};
}
ProgramCellIdentifier ProgramCellIdentifier::programWrapperCell(ProgramMoreResources resource) {
    return {Case::programWrapperCell, std::move(resource)};
}

const ProgramAction* ProgramCellIdentifier::action() const {
    auto* held = std::get_if<std::shared_ptr<const ProgramAction>>(&payload_);
    return held ? held->get() : nullptr;
}

bool ProgramCellIdentifier::operator==(const ProgramCellIdentifier& other) const {
    // Both tests are needed. The collections, resources and wrapper rows share one payload type,
    // so only the case tells them apart; the equal index keeps std::get below from throwing.
    if (case_ != other.case_ || payload_.index() != other.payload_.index()) return false;
    return std::visit(
        [&other](const auto& mine) {
            using T = std::decay_t<decltype(mine)>;
            return CellIdentifierPayloadEqual{}(mine, std::get<T>(other.payload_));
        },
        payload_);
}

std::size_t ProgramCellIdentifier::hash() const {
    std::size_t seed = std::hash<int>{}(static_cast<int>(case_));
    cellIdentifierMix(seed, std::visit(CellIdentifierPayloadHash{}, payload_));
    return seed;
}

const char* ProgramCellIdentifier::caseName(Case kind) {
    switch (kind) {
        case Case::programOverviewCell: return "programOverviewCell";
        case Case::programProgressCell: return "programProgressCell";
        case Case::programActionCell: return "programActionCell";
        case Case::programActivityHeaderCell: return "programActivityHeaderCell";
        case Case::programActivityListCell: return "programActivityListCell";
        case Case::programComplainceActivityCell: return "programComplainceActivityCell";
        case Case::programComplianceStreakCell: return "programComplianceStreakCell";
        case Case::programWarningMessageCell: return "programWarningMessageCell";
        case Case::programCollectionsCell: return "programCollectionsCell";
        case Case::programResourcesCell: return "programResourcesCell";
        case Case::programWrapperCell: return "programWrapperCell";
    }
    // Reached only by a value outside the enum, since the switch names each case.
    return "unknown";
}

}  // namespace zova
