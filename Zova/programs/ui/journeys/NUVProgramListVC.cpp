/*
 * Lets the learner mark one program in a table and passes the marked one on. Loading copies the
 * programs out of the session and looks up the current one; from then on currentSelectedIndex, an
 * index into userPrograms, is the single record of the choice, which row filling, taps and Done
 * share. The scene closure ties picker, Done button and navigation controller together before the
 * view loads. The opener must set didSelectProgram before the dismissal ends, or the choice is
 * dropped.
 */
#include "Zova/programs/ui/journeys/NUVProgramListVC.hpp"

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/localization/NUVLearnerProgramLocalization.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVLearnerProgram.hpp"

namespace zova {

namespace {

std::string pickerText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

bool sameValue(const std::optional<platform::Value>& left, const std::optional<platform::Value>& right) {
    // Two missing values do not match, so a program without an ID is never taken for the current
    // one.
    return left && right && *left == *right;
}

}  // namespace

NUVProgramListVC::NUVProgramListVC() : platform::ListViewController(platform::ListView::Style::Plain) {
    declareAction(DoneAction, [this](platform::Object* sender, const platform::Event*) { doneButtonTapped(sender); });
}

NUVProgramListVC::~NUVProgramListVC() = default;

bool NUVProgramListVC::registerScene() {
    return NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::ForYouStoryboardName, StoryboardIdentifier, [] {
        auto picker = std::make_shared<NUVProgramListVC>();
        auto done = std::make_shared<platform::BarButtonItem>(std::string(), platform::BarButtonItem::Style::Done, picker,
                                                              platform::Action(DoneAction));
        // The picker keeps only a weak reference to the button, so the navigation item is what
        // holds on to it once this closure returns. The title stays empty until viewDidLoad.
        picker->navigationItem()->setRightBarButtonItem(done);
        picker->setDoneButton(done);
        return platform::NavigationController::withRoot(picker);
    });
}

void NUVProgramListVC::viewDidLoad() {
    platform::ListViewController::viewDidLoad();
    if (auto done = doneButton()) done->setTitle(pickerText(DoneTitleKey));
    navigationItem()->setTitle(pickerText(TitleKey));
    listView()->registerCell<platform::ListCell>(CellIdentifier);
    // No separators below the last program.
    listView()->setTableFooterView(std::make_shared<platform::View>());

    userPrograms.clear();
    auto details = NUVAppSession::sharedSession().learnerDetails();
    if (details && details->learnerPrograms) {
        // One null entry discards the whole list, because the search below and cellForRow
        // dereference entries unchecked.
        bool allPrograms = true;
        for (const auto& program : *details->learnerPrograms) allPrograms = allPrograms && program;
        if (allPrograms) userPrograms = *details->learnerPrograms;
    }

    currentSelectedIndex = -1;
    if (auto current = NUVLearnerDetails::currentProgram()) {
        // In staging the same program may be listed for several stores: the last one wins.
        const bool staging = NUVAppSession::sharedSession().isStagingOn();
        for (std::size_t index = 0; index < userPrograms.size(); ++index) {
            const auto& program = *userPrograms[index];
            // Outside staging the store must match too and the first hit ends the search: for rows
            // 7/A and 7/B with current 7/B, index 1 is marked. In staging the IDs 7, 9, 7 with
            // current 7 give index 2.
            if (!sameValue(program.programID(), current->programID())) continue;
            if (staging) {
                currentSelectedIndex = static_cast<long>(index);
            } else if (sameValue(program.storeTrelbyId(), current->storeTrelbyId())) {
                currentSelectedIndex = static_cast<long>(index);
                break;
            }
        }
    }
    if (auto done = doneButton()) done->setEnabled(currentSelectedIndex >= 0);
    listView()->reloadData();
}

std::size_t NUVProgramListVC::numberOfRows(platform::ListView&, std::size_t section) {
    return section == 0 ? userPrograms.size() : 0;
}

std::shared_ptr<platform::ListCell> NUVProgramListVC::cellForRow(platform::ListView& list, const platform::IndexPath& path) {
    auto cell = list.dequeueReusableCell(CellIdentifier, path);
    if (!cell || path.row >= userPrograms.size()) return cell;
    cell->textLabel()->setText(NUVLearnerProgramLocalization::levelNameWithProgramName(*userPrograms[path.row]));
    cell->textLabel()->setNumberOfLines(0);
    // Both cases are set so that a reused cell loses an old checkmark.
    cell->setAccessoryType(static_cast<long>(path.row) == currentSelectedIndex ? platform::ListCell::AccessoryType::Checkmark
                                                                                : platform::ListCell::AccessoryType::None);
    return cell;
}

void NUVProgramListVC::didSelectRow(platform::ListView& list, const platform::IndexPath& path) {
    list.deselectRow(path, true);
    const long tapped = static_cast<long>(path.row);
    if (tapped != currentSelectedIndex) {
        // The marks are changed on the cells directly, without a reload. A row that has no cell at
        // the moment gets its mark from cellForRow later, so currentSelectedIndex must be updated,
        // but only after it has served to find the previous row.
        if (auto cell = list.cellForRow(path)) cell->setAccessoryType(platform::ListCell::AccessoryType::Checkmark);
        if (currentSelectedIndex >= 0)
            if (auto previous = list.cellForRow(platform::IndexPath::forRow(static_cast<std::size_t>(currentSelectedIndex), 0)))
                previous->setAccessoryType(platform::ListCell::AccessoryType::None);
        currentSelectedIndex = tapped;
    }
    if (auto done = doneButton()) done->setEnabled(true);
}

void NUVProgramListVC::doneButtonTapped(platform::Object*) {
    std::weak_ptr<platform::Object> weak = shared_from_this();
    dismiss(true, [weak] {
        // The weak reference does not prolong the picker's life; if it is gone by now, nothing is
        // reported. The range check comes before the cast to an index is used, as -1 would turn
        // into a huge unsigned number.
        auto picker = std::dynamic_pointer_cast<NUVProgramListVC>(weak.lock());
        if (!picker || !picker->didSelectProgram) return;
        const long index = picker->currentSelectedIndex;
        if (index < 0 || static_cast<std::size_t>(index) >= picker->userPrograms.size()) return;
        picker->didSelectProgram(picker->userPrograms[static_cast<std::size_t>(index)]);
    });
}

}  // namespace zova
