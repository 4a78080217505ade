// What a tap on the program detail opens: the level's description, all tasks, a task's or
// sublevel's collection screen, a badge's detail, the full history. The screen leaves selected
// rows selected.

#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/controls/TextView.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/collections/ui/CollectionDetailViewController.hpp"
#include "Zova/collections/ui/DescriptionViewController.hpp"
#include "Zova/kit/AttributedText.hpp"
#include "Zova/kit/String.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/ui/journeys/ProgramDetailViewController.hpp"
#include "Zova/programs/ui/journeys/ProgramHistoryBadgeDetail.hpp"
#include "Zova/programs/ui/journeys/ProgramHistoryTableViewController.hpp"

namespace zova {

// Returning no path rejects the tap, so a task in the history is not selected and didSelectRow is
// not called for it. Other rows get their own path back unchanged.
std::optional<platform::IndexPath> ProgramDetailViewController::willSelectRow(platform::ListView&, const platform::IndexPath& path) {
    sortSections();
    if (path.section < sections.size() && sections[path.section] == SectionKind::history && path.row < history.size() &&
        history[path.row].assetType == HistoryType::Task)
        return std::nullopt;
    return path;
}

void ProgramDetailViewController::didSelectRow(platform::ListView&, const platform::IndexPath& path) {
    sortSections();
    if (path.section >= sections.size()) return;
    switch (sections[path.section]) {
        case SectionKind::summary: return showProgramSummary();
        case SectionKind::programTasks: {
            // The same test as in cellForRow, and again ahead of the task lookup. Without it a tap
            // on Show more would open the task hidden at that index.
            if (shouldShowMoreProgramRow && path.row == CollapsedTaskRows) {
                // Expanded for the rest of the screen's life.
                shouldShowMoreProgramRow = false;
                // The flag is already cleared here, so the reload makes numberOfRows return the
                // full task count and cellForRow put a task where Show more was.
                listView()->reloadData();
                return;
            }
            // Without an activityPresentationController, taps on tasks and sublevels do nothing,
            // though expanding the list above still works.
            if (path.row >= programTasks.size() || !activityPresentationController) return;
            const auto& entry = programTasks[path.row];
            if (auto task = std::dynamic_pointer_cast<NUVProgramTask>(entry)) {
                // The task is assigned before loadTaskSections, which takes no argument and has
                // only the screen's own fields to work from. The sublevel branch below follows the
                // same order.
                auto detail = std::make_shared<CollectionDetailViewController>();
                detail->task = task;
                detail->loadTaskSections();
                return pushScreen(detail);
            }
            auto sublevel = std::dynamic_pointer_cast<NUVProgramSublevel>(entry);
            // A sublevel without its content's id opens nothing and records nothing.
            if (!sublevel || !sublevel->principalID()) return;
            // Recorded only after the id check has passed, so an event goes with a screen that
            // really opens.
            sublevel->captureRecommendationEvent();
            auto detail = std::make_shared<CollectionDetailViewController>();
            detail->sublevel = sublevel;
            detail->loadSublevelSections();
            return pushScreen(detail);
        }
        case SectionKind::history: {
            // willSelectRow turns away only the Task type, so the type is tested again here: only
            // a badge row opens something, and only if its record really is badge user data.
            if (path.row >= history.size() || history[path.row].assetType != HistoryType::Badge) return;
            if (auto badge = std::dynamic_pointer_cast<NUVAchievementBadgeUserData>(history[path.row].history)) showBadgeDetail(badge);
            return;
        }
        case SectionKind::showMore: {
            auto full = std::make_shared<ProgramHistoryTableViewController>();
            // Hands over the whole list, not just the first HistoryRows records that this screen
            // shows.
            full->history = history;
            return pushScreen(full);
        }
    }
}

// Pushes the description screen in every case. A missing program, level or text, or HTML that does
// not convert, leaves the screen with its title and no body.
void ProgramDetailViewController::showProgramSummary() {
    auto description = std::make_shared<DescriptionViewController>();
    auto level = program ? program->currentLevel() : nullptr;
    std::optional<std::string> html;
    if (level)
        if (auto text = level->titleDescription()) html = std::string(*text);
    if (html) {
        if (auto text = String::htmlAttributedString(*html)) {
            // The fonts and colour are applied to this local copy, which is then handed to the
            // screen, so the text follows the learner's text size and the system label colour.
            auto body = *text;
            AttributedText::applyingDynamicTypeFonts(body, platform::TextStyle::Body, platform::SystemColor::label());
            description->setAttributedText(body);
        }
    }
    description->navigationItem()->setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey(SummaryTitleKey));
    pushScreen(description);
}

// Passes this controller as the opener, so its size class and navigation stack decide between a
// push and a form sheet.
void ProgramDetailViewController::showBadgeDetail(const std::shared_ptr<NUVAchievementBadgeUserData>& badge) {
    showHistoryBadgeDetail(*this, badge);
}

}  // namespace zova
