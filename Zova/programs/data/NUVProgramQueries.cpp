// The read-only queries of a stored program.

#include <algorithm>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

namespace {

// Compares the optional flag with true, so a level whose flag is unset doesn't count as current.
// If several are flagged, the first in the relation's order wins; if none is, the result is null.
std::shared_ptr<NUVProgramLevel> flaggedCurrentLevel(const NUVProgram& program) {
    for (const auto& level : program.levels().objects())
        if (level->isCurrent() == true) return level;
    return nullptr;
}

// Applies the same rule within one level: the first sublevel explicitly flagged current, or null.
std::shared_ptr<NUVProgramSublevel> flaggedCurrentSublevel(const NUVProgramLevel& level) {
    for (const auto& sublevel : level.subLevels().objects())
        if (sublevel->isCurrent() == true) return sublevel;
    return nullptr;
}

// Decides whether a task belongs on the learner's list at the given moment. The window comes
// first, then completion and visibility, and last the tie to the current sublevel.
bool isActiveNow(const NUVProgramTask& task, std::optional<std::int64_t> currentSublevelID, double now) {
    auto start = task.localStartDateTimestamp();
    auto end = task.localEndDateTimestamp();
    // Both ends must be known and the start strictly earlier, so a task that starts and ends at
    // the same instant is never active.
    if (!task.startDate() || !start || !end || !(*start < *end)) return false;
    // Both bounds are inclusive: with a window of 1000 to 2000, the times 1000 and 2000 still pass
    // and 2001 does not.
    if (now < *start || now > *end) return false;
    // An unset completed flag means not completed, and an unset visible flag means visible; only
    // an explicit false hides the task.
    if (task.completed().value_or(false) || task.isVisible() == false) return false;
    // Compliance tasks skip the sublevel check, and so does every task when no current sublevel ID
    // is known.
    if (task.isComplianceTask().value_or(false) || !currentSublevelID) return true;
    const auto& associated = task.associatedSublevelIds();
    const platform::Array* IDs = associated ? associated->array() : nullptr;
    // A task without associated sublevels isn't bound to one and passes.
    if (!IDs || IDs->empty()) return true;
    return std::any_of(IDs->begin(), IDs->end(), [&](const platform::Value& ID) {
        auto number = ID.numberValue();
        // The array yields its numbers as double, so the ID is converted for the comparison;
        // elements that aren't numbers never match.
        return number && *number == static_cast<double>(*currentSublevelID);
    });
}

// Leaves the key out when the value is unset, so a reader can tell a missing ID from 0.
void setIfPresent(platform::Dictionary& details, const char* key, const std::optional<std::int64_t>& value) {
    if (value) details.set(key, *value);
}

}  // namespace

std::shared_ptr<NUVProgramSublevel> NUVProgram::currentSublevel() const {
    auto level = flaggedCurrentLevel(*this);
    return level ? flaggedCurrentSublevel(*level) : nullptr;
}

std::vector<std::shared_ptr<NUVProgramSublevel>> NUVProgram::upcomingSublevels() const {
    std::vector<std::shared_ptr<NUVProgramSublevel>> upcoming;
    auto level = flaggedCurrentLevel(*this);
    auto current = level ? flaggedCurrentSublevel(*level) : nullptr;
    // Without a position on the current sublevel there is nothing to compare with, so the list
    // stays empty.
    if (!current || !current->displayPosition()) return upcoming;
    const std::int64_t after = *current->displayPosition();
    // Needs an explicit false flag and a position: with the current one at 2, siblings at 1, 3 and
    // 5 give 3 and 5. They keep the relation's order and aren't sorted here.
    for (const auto& sublevel : level->subLevels().objects())
        if (sublevel->isCurrent() == false && sublevel->displayPosition() && *sublevel->displayPosition() > after)
            upcoming.push_back(sublevel);
    return upcoming;
}

std::optional<std::vector<std::shared_ptr<NUVProgramTask>>> NUVProgram::visibleTasks() const {
    auto tasks = this->tasks().objects();
    std::vector<std::shared_ptr<NUVProgramTask>> visible;
    // With staging on, dates, completion and sublevel are ignored, so tasks outside their window
    // show too.
    if (NUVAppSession::sharedSession().isStagingOn()) {
        for (const auto& task : tasks)
            if (task->isVisible() != false) visible.push_back(task);
        return visible;
    }
    auto sublevel = currentSublevel();
    std::optional<std::int64_t> sublevelID = sublevel ? sublevel->ulmarSublevelID() : std::nullopt;
    // The clock is read once, so all tasks are judged against the same moment.
    const auto now = static_cast<double>(NUVDateAdditions::currentTimeInMilliseconds());
    for (const auto& task : tasks)
        if (isActiveNow(*task, sublevelID, now)) visible.push_back(task);
    return visible;
}

bool NUVProgram::hasComplianceTasks() const {
    auto tasks = this->tasks().objects();
    return std::any_of(tasks.begin(), tasks.end(),
                       [](const auto& task) { return task->isComplianceTask().value_or(false); });
}

bool NUVProgram::isVisibleToLearner() const {
    bool visible = true;
    // Opt-in counts only when both the program and its current sublevel enable it; otherwise the
    // program starts out visible.
    if (optInEnabled().value_or(false)) {
        auto sublevel = currentSublevel();
        if (sublevel && sublevel->optInEnabled().value_or(false)) {
            auto optIn = optInTimestamp();
            // The opt-in must be set, nonzero and no older than the opt-out: 500 against 300
            // passes, 500 against 700 fails, and equal times pass.
            visible = optIn && *optIn != 0 && *optIn >= optOutTimestamp().value_or(0);
        }
    }
    if (optOutEnabled().value_or(false) && optOutTimestamp()) visible = visible && *optOutTimestamp() < 1;
    return visible;
}

platform::Dictionary NUVProgram::learnerProgramDetails() const {
    platform::Dictionary details;
    setIfPresent(details, "ulmarProgramID", ulmarProgramID());
    setIfPresent(details, "storeTrelbyId", storeTrelbyID());
    details.set("title", title().value_or(""));
    details.set("desc", titleDesc().value_or(""));
    details.set("isVisible", isVisibleToLearner());
    // Follows the stored links to the current level and sublevel, where currentSublevel() searches
    // by the isCurrent flags.
    auto level = currentLevel();
    auto sublevel = level ? level->currentSubLevel() : nullptr;
    // Without both, the result holds the program's own fields and no "sublevels" key.
    if (!level || !sublevel) return details;
    platform::Dictionary levelDetails;
    setIfPresent(levelDetails, "ulmarLevelID", level->ulmarLevelID());
    levelDetails.set("title", level->title().value_or(""));
    levelDetails.set("desc", level->titleDescription().value_or(""));
    if (const auto& badges = level->badgeIDs()) levelDetails.set("badgeIDs", *badges);
    platform::Dictionary sublevelDetails;
    setIfPresent(sublevelDetails, "ulmarSubLevelID", sublevel->ulmarSublevelID());
    sublevelDetails.set("title", sublevel->title().value_or(""));
    sublevelDetails.set("desc", sublevel->titleDesc().value_or(""));
    // The level is nested inside its sublevel and moved there, so it must be completely filled
    // before this step.
    sublevelDetails.set("level", std::move(levelDetails));
    if (auto optIn = sublevel->optInEnabled()) sublevelDetails.set("optInEnabled", *optIn);
    details.set("sublevels", platform::Array{platform::Value(std::move(sublevelDetails))});
    return details;
}

void NUVProgram::tasksSortedByDisplayPosition(std::vector<std::shared_ptr<NUVProgramTask>>& tasks) {
    // A missing position sorts as 0 and equal positions keep their order, so 3, none, 1 becomes
    // none, 1, 3. Entries must not be null, as the comparison dereferences them.
    std::stable_sort(tasks.begin(), tasks.end(), [](const auto& a, const auto& b) {
        return a->displayPosition().value_or(0) < b->displayPosition().value_or(0);
    });
}

}  // namespace zova
