/*
 * Shows a program's past activities grouped by month. Loading the view puts up the loading message
 * and starts a fetch; when that ends, with or without an error, the sections are rebuilt on the
 * main queue from the records the program holds. `arrayOfMonths` fixes the sections and their
 * order, `historyForMonths` holds the rows under the same month strings, and the list callbacks
 * look up one through the other. `program` has to be set before the view loads, because the fetch
 * starts there.
 */
#include "Zova/programs/ui/journeys/NUVProgramHistoryVC.hpp"

#include <algorithm>
#include <numeric>

#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/ActivityIndicatorView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/table/ListHeaderFooterView.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramHistory.hpp"
#include "Zova/programs/data/NUVProgramsNetworkService.hpp"
#include "Zova/programs/ui/journeys/NUVProgramHistoryCell.hpp"

namespace zova {

namespace {

std::string localized(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// A centred message (with a spinner for the loading one), the width of the list.
void buildBackgroundView(platform::LayoutBuilder& build, const char* outletName, bool spinner) {
    auto root = build.makeTopLevel<platform::View>(platform::Rect{0, 0, 375, 600});
    root->setBackgroundColor(platform::Color(1, 1, 1, 1));
    auto label = build.make<platform::Label>();
    label->setNumberOfLines(0);
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setFont(platform::Font::preferredFont(platform::TextStyle::Body));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setTextColor(platform::SystemColor::secondaryLabel());
    std::vector<std::shared_ptr<platform::View>> arranged;
    // The spinner is added before the label, which puts it above the text in the vertical stack.
    // It is already animating when the view is first shown.
    if (spinner) {
        auto indicator = build.make<platform::ActivityIndicatorView>();
        indicator->startAnimating();
        arranged.push_back(indicator);
    }
    arranged.push_back(label);
    auto stack = build.make<platform::StackView>(arranged);
    stack->setAxis(platform::LayoutAxis::Vertical);
    stack->setAlignment(platform::StackView::Alignment::Center);
    stack->setSpacing(12);
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(stack);
    // The stack is centred, so the minimum leading margin of 20 holds on the trailing side too: in
    // a view 375 wide the text gets at most 335 points and then wraps.
    platform::LayoutConstraint::activate({
        stack->centerXAnchor().constraintEqualTo(root->centerXAnchor()),
        stack->centerYAnchor().constraintEqualTo(root->centerYAnchor()),
        stack->leadingAnchor().constraintGreaterThanOrEqualTo(root->leadingAnchor(), 20),
    });
    build.outlet(outletName, label);
}

}  // namespace

// The same two names are passed to buildBackgroundView, which connects each message label to its
// outlet.
NUVProgramHistoryVC::NUVProgramHistoryVC() : platform::ListViewController(platform::ListView::Style::Plain) {
    declareOutlet("noActivitiesLabel", noActivitiesLabel_);
    declareOutlet("loadingLabel", loadingLabel_);
}

NUVProgramHistoryVC::~NUVProgramHistoryVC() = default;

void NUVProgramHistoryVC::registerLayouts() {
    // The order matters: instantiate takes the first top-level object as the loading view and the
    // second as the empty one.
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        buildBackgroundView(build, "loadingLabel", true);
        buildBackgroundView(build, "noActivitiesLabel", false);
    });
    // viewDidLoad registers the row by this layout's name, so the layout is registered together
    // with the screen's own.
    NUVProgramHistoryCell::registerLayout();
}

// The screen is made before the layout is loaded because it is the owner whose outlets the loading
// fills. The layouts are registered on first use.
std::shared_ptr<NUVProgramHistoryVC> NUVProgramHistoryVC::instantiate() {
    auto screen = std::make_shared<NUVProgramHistoryVC>();
    if (!platform::LayoutResource::exists(LayoutName)) registerLayouts();
    auto objects = platform::LayoutResource::load(LayoutName, screen);
    // The layout's two top-level views, loading first; the screen owns them.
    if (objects.size() >= 2) {
        screen->loadingView = std::dynamic_pointer_cast<platform::View>(objects[0]);
        screen->noActivitiesView = std::dynamic_pointer_cast<platform::View>(objects[1]);
    }
    return screen;
}

// The factory goes through instantiate, since a screen made by the constructor alone would lack
// both background views.
bool NUVProgramHistoryVC::registerScreen() {
    return NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::ForYouStoryboardName, StoryboardIdentifier,
                                             [] { return instantiate(); });
}

void NUVProgramHistoryVC::viewDidLoad() {
    platform::ListViewController::viewDidLoad();
    auto list = listView();
    list->setBackgroundColor(platform::Color(1, 1, 1, 1));
    list->setRowHeight(RowHeight);
    list->setTableFooterView(std::make_shared<platform::View>(platform::Rect{}));
    list->setContentInset({0, 0, -1, 0});
    list->registerCellResource(HistoryCellIdentifier, NUVProgramHistoryCell::LayoutName);
    navigationItem()->setTitle(localized(TitleKey));
    if (auto label = noActivitiesLabel()) label->setText(localized(NoActivitiesKey));
    if (auto label = loadingLabel()) label->setText(localized(LoadingKey));
    // The labels get their text before this call, which puts up the loading view at once.
    fetchHistory();
    // The observation is a member of the screen, so a strong pointer in its callback would make
    // the screen keep itself alive.
    std::weak_ptr<platform::Object> weak = shared_from_this();
    imagesObservation_ = platform::NotificationCenter::defaultCenter().observe(
        ImagesFetchedNotification, nullptr, nullptr, [weak](const platform::Notification&) {
            if (auto screen = std::dynamic_pointer_cast<NUVProgramHistoryVC>(weak.lock())) screen->reloadImages();
        });
}

// buildHistorySections hides the current background without removing it, so a view has to be made
// visible again before it is reused.
void NUVProgramHistoryVC::showBackground(const std::shared_ptr<platform::View>& view) {
    auto list = listView();
    if (view) view->setHidden(false);
    list->setBackgroundView(view);
}

// Without a program, or with either of its ids missing, no request is made and the empty message
// replaces the loading one within the same call.
void NUVProgramHistoryVC::fetchHistory() {
    showBackground(loadingView);
    const auto programID = program ? program->ulmarProgramID() : std::nullopt;
    const auto storeID = program ? program->storeTrelbyID() : std::nullopt;
    if (!programID || !storeID) {
        showBackground(noActivitiesView);
        return;
    }
    std::weak_ptr<platform::Object> weak = shared_from_this();
    // The ids are copied into the callback so that it can start the program list request without
    // the screen. That request's result is ignored, and the rebuild is queued without waiting for
    // it. If the screen is gone by then, the queued block does nothing.
    NUVProgramsNetworkService::fetchProgramHistoryWithProgramID(
        *programID, *storeID, [weak, programID = *programID, storeID = *storeID](const std::optional<platform::Error>&) {
            // Failed or not, what is stored is shown. Any queue: nothing of the screen is read here.
            NUVProgramsNetworkService::fetchProgramsListWithProgramID(programID, storeID, [](const auto&) {});
            platform::DispatchQueue::main()->async([weak] {
                if (auto screen = std::dynamic_pointer_cast<NUVProgramHistoryVC>(weak.lock())) screen->buildHistorySections();
            });
        });
}

void NUVProgramHistoryVC::buildHistorySections() {
    // This runs later than the check in fetchHistory, so `program` is tested again.
    if (!program) return showBackground(noActivitiesView);
    auto records = program->history().objects();
    // Newest first; equal dates by title.
    std::vector<std::string> titles;
    titles.reserve(records.size());
    // Composing the titles makes an accented letter compare equal whether it is stored as one code
    // point or as letter plus accent. Doing it once per record spares the comparator the work.
    for (const auto& record : records) titles.push_back(platform::Text::precomposed(record->title().value_or("")));
    // Indexes are sorted instead of records, so `records` and `titles` stay aligned. Dates 100,
    // 300, 300 with titles "Run", "Walk", "Bike" give the order 2, 1, 0.
    std::vector<std::size_t> order(records.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        // A record without a date counts as 0 and so comes after those with a positive date.
        // Records equal in date and title keep their stored order, as the sort is stable.
        const auto dateA = records[a]->sortOrderDate().value_or(0), dateB = records[b]->sortOrderDate().value_or(0);
        if (dateA != dateB) return dateA > dateB;
        return titles[a] < titles[b];
    });
    std::map<std::string, std::vector<std::shared_ptr<NUVProgramHistory>>> months;
    for (std::size_t index : order) {
        const auto& record = records[index];
        // Records without a header title share a section with an empty name. The map sorts its
        // keys as text, which is why the order of months is kept separately, by first appearance
        // in the sorted records.
        std::string month(record->sectionHeaderTitle().value_or(""));
        // A month shown by an earlier build stays listed.
        if (std::find(arrayOfMonths.begin(), arrayOfMonths.end(), month) == arrayOfMonths.end()) arrayOfMonths.push_back(month);
        months[month].push_back(record);
    }
    // The map is replaced as a whole, so a month that is still listed but no longer has records
    // has no entry here and shows no rows.
    historyForMonths = std::move(months);
    if (arrayOfMonths.empty()) {
        showBackground(noActivitiesView);
    } else if (auto background = listView()->backgroundView()) {
        background->setHidden(true);
    }
    // The reload comes last, when months and rows both have their new contents.
    listView()->reloadData();
}

// The reload makes the visible rows configure themselves again and look for their picture files.
// It is moved to the main queue, and skipped if the screen has gone or its view is not loaded.
void NUVProgramHistoryVC::reloadImages() {
    std::weak_ptr<platform::Object> weak = shared_from_this();
    platform::DispatchQueue::main()->async([weak] {
        auto screen = std::dynamic_pointer_cast<NUVProgramHistoryVC>(weak.lock());
        if (screen && screen->isViewLoaded()) screen->listView()->reloadData();
    });
}

// Uses `find` because a listed month may have no entry; such a month counts as 0 rows.
std::size_t NUVProgramHistoryVC::numberOfRowsInMonth(const std::string& month) const {
    auto found = historyForMonths.find(month);
    return found == historyForMonths.end() ? 0 : found->second.size();
}

std::size_t NUVProgramHistoryVC::numberOfSections(platform::ListView&) { return arrayOfMonths.size(); }

std::size_t NUVProgramHistoryVC::numberOfRows(platform::ListView&, std::size_t section) {
    return section < arrayOfMonths.size() ? numberOfRowsInMonth(arrayOfMonths[section]) : 0;
}

std::optional<std::string> NUVProgramHistoryVC::titleForHeader(platform::ListView&, std::size_t section) {
    if (section >= arrayOfMonths.size()) return std::nullopt;
    return arrayOfMonths[section];
}

void NUVProgramHistoryVC::willDisplayHeaderView(platform::ListView&, platform::View& view, std::size_t) { styleHeaderView(view); }

// A header of another class is left unstyled.
void NUVProgramHistoryVC::styleHeaderView(platform::View& header) {
    auto* bar = dynamic_cast<platform::ListHeaderFooterView*>(&header);
    if (!bar) return;
    auto label = bar->textLabel();
    label->setFont(platform::Font::systemFont(17, platform::FontWeight::Semibold));
    label->setTextColor(platform::Color(0, 0, 0, 1));
    bar->contentView()->setBackgroundColor(platform::Color(0.96, 0.96, 0.96, 0.82));
}

// The dequeued cell is returned in every case; it is filled only if it has the expected class and
// both section and row still exist in the month data.
std::shared_ptr<platform::ListCell> NUVProgramHistoryVC::cellForRow(platform::ListView& list, const platform::IndexPath& path) {
    auto dequeued = list.dequeueReusableCell(HistoryCellIdentifier, path);
    auto cell = std::dynamic_pointer_cast<NUVProgramHistoryCell>(dequeued);
    if (!cell || historyForMonths.empty() || path.section >= arrayOfMonths.size()) return dequeued;
    auto found = historyForMonths.find(arrayOfMonths[path.section]);
    if (found == historyForMonths.end() || path.row >= found->second.size()) return cell;
    cell->configureWithHistory(*found->second[path.row]);
    return cell;
}

// A program without an id is written as 0, and the month count includes listed months that have no
// rows.
std::string NUVProgramHistoryVC::describeLine() const {
    std::string line = platform::ListViewController::describeLine();
    if (program) line += " program=" + std::to_string(program->ulmarProgramID().value_or(0));
    line += " months=" + std::to_string(arrayOfMonths.size());
    return line;
}

}  // namespace zova
