/*
 * Shows one program task or sublevel as a table: a header with picture, texts and progress, then a
 * row for each entry of the activity's section. viewDidLoad picks the kind from the record it was
 * given and loads the header; from then on configureView is the single refresh path, run on
 * appearance, on a size change and when the asset detail modal is dismissed. It fetches the
 * section, stores the counts the rows and progress bar read, and then measures the header again. A
 * tap on a row either pushes a collection screen or performs a segue whose sender carries the
 * entry's id and type to prepareForSegue.
 */
#include "Zova/programs/ui/journeys/NUVProgramActivityDetailVC.hpp"
#include "Zova/programs/ui/journeys/ForYouPagerScreen.hpp"

#include <algorithm>
#include <vector>

#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/Segue.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/ProgressView.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"
#include "Zova/learn/ui/NUVLearnGuidedLearningTavix.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/ui/journeys/ActivityDetailLabels.hpp"
#include "Zova/programs/ui/journeys/NUVProgramActivityDetailCell.hpp"
#include "Zova/store/NUVManagedObjectAdditions.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

namespace {

std::string activityText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// What a tap hands the pager's segue: {"entityID", "entityType"}.
class ActivityEntrySender : public platform::Object {
public:
    explicit ActivityEntrySender(platform::Dictionary values) : values(std::move(values)) {}
    std::string_view className() const override { return "ActivityEntrySender"; }
    platform::Dictionary values;
};

// A missing key gives nullopt, so callers test one optional instead of checking for the key first.
std::optional<std::int64_t> integerIn(const platform::Dictionary& values, const char* key) {
    auto found = values.find(key);
    return found ? NUVJSONFields::integerOf(*found) : std::nullopt;
}

// The frame set here is only a starting size: viewDidLoad replaces the width with the table's, and
// resizeTableHeader replaces the height with a measured one.
void buildActivityHeader(platform::LayoutBuilder& build) {
    auto header = build.makeTopLevel<platform::View>();
    header->setFrame({0, 0, 375, 400});
    header->setBackgroundColor(platform::Color::white());

    auto image = build.make<platform::ImageView>();
    image->setContentMode(platform::ContentMode::ScaleAspectFill);
    image->setClipsToBounds(true);
    image->setBackgroundColor(platform::SystemColor::systemGray6());
    image->setTranslatesAutoresizingMaskIntoConstraints(false);

    auto title = makeActivityLabel(build, platform::TextStyle::Title2, platform::FontWeight::Bold, platform::Color::black());
    auto due = makeActivityLabel(build, platform::TextStyle::Subheadline, platform::FontWeight::Regular, platform::SystemColor::systemGray());
    auto description = makeActivityLabel(build, platform::TextStyle::Body, platform::FontWeight::Regular, platform::Color::darkGray());
    auto progress = build.make<platform::ProgressView>();
    progress->setProgressTintColor(NUVColorAdditions::globalTintColor());
    progress->setTrackTintColor(platform::SystemColor::systemGray5());
    progress->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto progressText = makeActivityLabel(build, platform::TextStyle::Footnote, platform::FontWeight::Semibold, platform::SystemColor::systemGray());

    auto stack = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, due, description, progress, progressText});
    stack->setAxis(platform::LayoutAxis::Vertical);
    stack->setAlignment(platform::StackView::Alignment::Fill);
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Both views have to be in the header before the constraints below are activated, because a
    // constraint can only join views that share an ancestor.
    header->addSubview(image);
    header->addSubview(stack);

    // Starts at zero, so the description takes no height until updateDescriptionHeight writes the
    // measured value into this constraint, which it reaches through an outlet.
    auto descriptionHeight = description->heightAnchor().constraintEqualToConstant(0);
    // The picture is 16:9 until it meets the 260 point cap. The ratio's priority is below
    // required, so the cap wins without a conflict: a width of 375 gives a height of about 211,
    // while a width of 768 would ask for 432 and gets 260.
    auto aspect = image->heightAnchor().constraintEqualTo(image->widthAnchor(), 9.0 / 16.0, 0);
    aspect->setPriority(750);
    // The vertical chain runs unbroken from the header's top through image and stack to its
    // bottom. resizeTableHeader relies on this: without the last link to the bottom edge, the
    // content could not determine the header's height.
    platform::LayoutConstraint::activate({
        image->topAnchor().constraintEqualTo(header->topAnchor()),
        image->leadingAnchor().constraintEqualTo(header->leadingAnchor()),
        image->trailingAnchor().constraintEqualTo(header->trailingAnchor()),
        aspect,
        image->heightAnchor().constraintLessThanOrEqualToConstant(260),
        stack->topAnchor().constraintEqualTo(image->bottomAnchor(), 16),
        stack->leadingAnchor().constraintEqualTo(header->leadingAnchor(), 16),
        header->trailingAnchor().constraintEqualTo(stack->trailingAnchor(), 16),
        header->bottomAnchor().constraintEqualTo(stack->bottomAnchor(), 16),
        progress->heightAnchor().constraintEqualToConstant(4),
        descriptionHeight,
    });

    // These names must match those declared in the NUVProgramActivityDetailVC constructor, since
    // the text is the only link between a view built here and the member that holds it.
    build.outlet("tableHeader", header);
    build.outlet("headerStackView", stack);
    build.outlet("activityImage", image);
    build.outlet("activityTitle", title);
    build.outlet("activityDueDate", due);
    build.outlet("activityDescription", description);
    build.outlet("activityProgress", progress);
    build.outlet("activityProgressDescription", progressText);
    build.outlet("activityDescriptionHeightConstraint", descriptionHeight);
}

// Returns null both when the record has no recommendation id and when no path is known for it; the
// callers pass that null straight on as the image.
std::shared_ptr<platform::Image> landscapePicture(const std::optional<std::int64_t>& recommendationID) {
    if (!recommendationID) return nullptr;
    auto path = NUVPersistentService::learnAssetImagePathForType(NUVAssetImageTypeProgramEntityLandscape, *recommendationID);
    return path ? platform::Image::imageWithContentsOfFile(*path) : nullptr;
}

}  // namespace

// Outlets are declared at construction so that they are in place when viewDidLoad loads the header
// with this object as its owner.
NUVProgramActivityDetailVC::NUVProgramActivityDetailVC() : ListViewController(platform::ListView::Style::Plain) {
    declareOutlet("activityImage", activityImage_);
    declareOutlet("activityTitle", activityTitle_);
    declareOutlet("activityDueDate", activityDueDate_);
    declareOutlet("activityProgress", activityProgress_);
    declareOutlet("activityProgressDescription", activityProgressDescription_);
    declareOutlet("activityDescription", activityDescription_);
    declareOutlet("tableHeader", tableHeader_);
    declareOutlet("headerStackView", headerStackView_);
    declareOutlet("activityDescriptionHeightConstraint", activityDescriptionHeightConstraint_);
}

NUVProgramActivityDetailVC::~NUVProgramActivityDetailVC() = default;

// Calling this ahead of time is optional for the screen itself, because viewDidLoad registers
// either layout when it is not there yet.
void NUVProgramActivityDetailVC::registerLayouts() {
    platform::LayoutResource::registerLayout(HeaderLayoutName, buildActivityHeader);
    NUVProgramActivityDetailCell::registerLayout();
}

// Returns true only when the screen and both segues were added; the pager screen's own
// registration does not count towards the result.
bool NUVProgramActivityDetailVC::registerScreen() {
    const auto scene = NUVStoryboardAdditions::ForYouStoryboardName;
    bool added = NUVStoryboardAdditions::addScreen(scene, StoryboardIdentifier,
                                                   [] { return std::make_shared<NUVProgramActivityDetailVC>(); });
    addForYouPagerScreen();
    // The call stands to the left of && so that it runs even when an earlier step returned false.
    // With the operands swapped, one failure would skip the remaining segues.
    added = NUVStoryboardAdditions::addSegue(scene, StoryboardIdentifier, CardViewSegue, PagerIdentifier, platform::Segue::Kind::Show) && added;
    added = NUVStoryboardAdditions::addSegue(scene, StoryboardIdentifier, CardViewTavixSegue, PagerIdentifier,
                                             platform::Segue::Kind::Present) && added;
    return added;
}

// ---- Loading and refreshing --------------------------------------------------------------------

void NUVProgramActivityDetailVC::viewDidLoad() {
    ListViewController::viewDidLoad();
    auto table = listView();
    table->setBackgroundColor(platform::Color::white());
    table->setRowHeight(RowHeight);
    table->setContentInset({0, 0, -1, 0});
    table->setTableFooterView(std::make_shared<platform::View>());
    // The layout has to exist under its name before the table is told to build cells from it.
    if (!platform::LayoutResource::exists(NUVProgramActivityDetailCell::LayoutName)) NUVProgramActivityDetailCell::registerLayout();
    table->registerCellResource(NUVProgramActivityDetailCell::ReuseIdentifier, NUVProgramActivityDetailCell::LayoutName);
    if (!platform::LayoutResource::exists(HeaderLayoutName)) platform::LayoutResource::registerLayout(HeaderLayoutName, buildActivityHeader);
    // Loading with this object as owner fills the outlets, so everything below that touches
    // activityImage or the labels must come after it.
    auto objects = platform::LayoutResource::load(HeaderLayoutName, shared_from_this());
    header_ = objects.empty() ? nullptr : std::dynamic_pointer_cast<platform::View>(objects.front());
    if (header_) {
        // Takes the table's width but keeps the height from the layout for now; configureView at
        // the end of this method works out the real height.
        header_->setFrame({0, 0, table->bounds().width(), header_->frame().size.height});
        table->setTableHeaderView(header_);
    }

    // A task takes precedence when both records are set. With neither, the kind is Sublevel and
    // the title and picture are left alone. The dictionary made here keeps the record's ids, so
    // currentTask or currentSublevel can look it up again if the pointer is later empty.
    if (task) {
        activityType = ActivityType::Task;
        taskData = NUVManagedObjectAdditions::dictionaryRepresentation(*task);
        if (auto image = activityImage()) image->setImage(landscapePicture(task->recommendationID()));
        navigationItem()->setTitle(activityText(TaskTitleKey));
    } else {
        activityType = ActivityType::Sublevel;
        if (subLevel) {
            subLevelData = NUVManagedObjectAdditions::dictionaryRepresentation(*subLevel);
            if (auto image = activityImage()) image->setImage(landscapePicture(subLevel->recommendationID()));
            navigationItem()->setTitle(activityText(SublevelTitleKey));
        }
    }

    // The observer holds the screen weakly; a strong capture would keep the screen alive for as
    // long as the registration lasts.
    std::weak_ptr<NUVProgramActivityDetailVC> weak = std::static_pointer_cast<NUVProgramActivityDetailVC>(shared_from_this());
    dismissObservation_ = platform::NotificationCenter::defaultCenter().observe(
        NUVLearnAssetDetailViewController::ModalDismissNotification, nullptr, nullptr, [weak](const platform::Notification& note) {
            if (auto screen = weak.lock()) screen->assetDetailModalDismissed(note);
        });
    configureView();
}

void NUVProgramActivityDetailVC::viewWillAppear(bool animated) {
    ListViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, animated);
        navigation->navigationBar()->setTintColor(NUVColorAdditions::globalTintColor());
    }
    // Refreshes on each appearance, so completion changed on a screen opened from here shows up on
    // return.
    configureView();
}

// Layout passes come often, and each refresh fetches the section again, so only a real size change
// goes on. Turning from 375x667 to 667x375 refreshes once; further passes at 667x375 return early.
void NUVProgramActivityDetailVC::viewDidLayoutSubviews() {
    ListViewController::viewDidLayoutSubviews();
    const auto size = view()->bounds().size;
    if (size.width == lastLayoutSize.width && size.height == lastLayoutSize.height) return;
    // Recorded first: the refresh lays the header out again inside this pass.
    lastLayoutSize = size;
    configureView();
}

// Refreshes as soon as the modal reports its dismissal, without waiting for viewWillAppear.
void NUVProgramActivityDetailVC::assetDetailModalDismissed(const platform::Notification&) { configureView(); }

// Returns the record in hand, or looks it up again by the three ids saved in taskData. A missing
// id gives null and leaves taskData as it is. A lookup that finds nothing clears taskData, so
// later calls return null without asking the store again.
std::shared_ptr<NUVProgramTask> NUVProgramActivityDetailVC::currentTask() {
    if (task) return task;
    if (!taskData) return nullptr;
    auto taskID = integerIn(*taskData, "ulmarTaskID");
    auto programID = integerIn(*taskData, "ulmarProgramID");
    auto storeID = integerIn(*taskData, "storeTrelbyID");
    if (!taskID || !programID || !storeID) return nullptr;
    task = NUVProgramPersistenceService::taskFromTaskIDWithUlmarTaskID(*taskID, *programID, *storeID);
    if (task)
        taskData = NUVManagedObjectAdditions::dictionaryRepresentation(*task);
    else
        taskData.reset();
    return task;
}

// Works like currentTask, but the lookup needs only the program and store ids: it asks for the
// program's current sublevel, not for a particular one.
std::shared_ptr<NUVProgramSublevel> NUVProgramActivityDetailVC::currentSublevel() {
    if (subLevel) return subLevel;
    if (!subLevelData) return nullptr;
    auto programID = integerIn(*subLevelData, "ulmarProgramID");
    auto storeID = integerIn(*subLevelData, "storeTrelbyID");
    if (!programID || !storeID) return nullptr;
    subLevel = NUVProgramPersistenceService::currentSublevelForUlmarProgramID(*programID, *storeID);
    if (subLevel)
        subLevelData = NUVManagedObjectAdditions::dictionaryRepresentation(*subLevel);
    else
        subLevelData.reset();
    return subLevel;
}

// The kind set in viewDidLoad decides, not which pointer happens to be filled, so the header and
// progress always describe the same kind of record.
std::shared_ptr<NUVProgramCollection> NUVProgramActivityDetailVC::currentActivity() {
    if (activityType == ActivityType::Task) return currentTask();
    return currentSublevel();
}

// Gives the bar a value measured against what is required, not against all entries. With 5
// entries, 4 required and 3 completed it is 3/4 = 0.75; with all 5 completed, 5/4 is capped at 1.
// The check for required <= 0 comes before the division and reports a full bar.
float NUVProgramActivityDetailVC::progressFraction(std::int64_t total, std::int64_t completed, std::int64_t required) {
    // The store never hands out an empty section; were one to come, nothing is done of it.
    if (total <= 0) return 0.0f;
    if (total >= required) {
        if (required <= 0) return 1.0f;
        return std::min(1.0f, static_cast<float>(completed) / static_cast<float>(required));
    }
    // Fewer entries than required: full only once every entry is done.
    return static_cast<float>(completed / total);
}

// The three-number wording is used whenever the total differs from the required count. With 5
// entries, 3 required and 2 done the template receives 2, 5, 3; with 4 entries, all required, it
// receives just 2, 4. The order of the values must fit the placeholders in the localized texts.
std::string NUVProgramActivityDetailVC::progressText(std::int64_t total, std::int64_t completed, std::int64_t required) {
    auto& localizer = NUVLocalization::sharedLocalizer();
    if (total != required)
        return platform::TextTemplate::fill(localizer.localizedValueForKey(ProgressOptionalKey),
                                            {std::to_string(completed), std::to_string(total), std::to_string(required)});
    return platform::TextTemplate::fill(localizer.localizedValueForKey(ProgressKey), {std::to_string(completed), std::to_string(total)});
}

// Safe to repeat: it rebuilds the texts from the current record and sets the same spacings again.
// It does nothing before the view is loaded, when the header's outlets are not filled yet.
void NUVProgramActivityDetailVC::configureView() {
    if (!isViewLoaded()) return;
    if (auto stack = headerStackView()) {
        if (auto title = activityTitle()) stack->setCustomSpacing(4, title);
        if (auto due = activityDueDate()) stack->setCustomSpacing(6, due);
        if (auto description = activityDescription()) stack->setCustomSpacing(10, description);
        if (auto progress = activityProgress()) stack->setCustomSpacing(12, progress);
    }
    if (activityType == ActivityType::Sublevel)
        if (auto due = activityDueDate()) due->setHidden(true);

    // When no record can be found, the title and description are set to no text, so nothing from
    // an earlier record remains in them.
    auto activity = currentActivity();
    if (auto title = activityTitle()) title->setText(activity ? std::optional<std::string>(activity->title()) : std::nullopt);
    if (auto description = activityDescription()) description->setText(activity ? std::optional<std::string>(activity->titleDesc()) : std::nullopt);
    // A task without an end date gets no text here, and neither does a sublevel, whose label is
    // hidden above.
    if (auto due = activityDueDate()) {
        std::optional<std::string> text;
        if (activityType == ActivityType::Task)
            if (auto shown = currentTask(); shown && shown->endDate())
                text = NUVDateAdditions::epochDateStringFromTimestamp(platform::Value(*shown->endDate()), DueDateTemplate);
        due->setText(text);
    }

    // Stays null when no record or no section is found; the fetch is then skipped and only the
    // header's size is brought up to date. A record without a required count is treated as
    // requiring 0.
    std::shared_ptr<NUVGuidedLearningSection> stored;
    std::int64_t required = 0;
    if (auto shown = currentTask(); activityType == ActivityType::Task && shown) {
        stored = shown->section();
        required = shown->requiredForCompletion().value_or(0);
    } else if (auto level = currentSublevel(); activityType == ActivityType::Sublevel && level) {
        stored = level->section();
        required = level->requiredForCompletion().value_or(0);
    }
    if (stored) {
        // The callbacks borrow the local variable required by reference, so they must have run by
        // the time this method returns. Making the fetch asynchronous would mean capturing that
        // value by copy and guarding the screen with a weak pointer.
        NUVGuidedLearningSection::fetchSections({stored}, false, [&](const NUVGuidedLearningSection::Infos& infos) {
            if (infos.empty()) return;
            section = infos.front();
            // This count becomes the number of rows, while cellForRow reads section->entities; the
            // two are obtained separately, which is why the row methods check the index.
            totalEntityCount = static_cast<std::int64_t>(NUVGuidedLearningSection::itemsForSection({*section}, 0));
            NUVGuidedLearningSection::completedEntityCountForSection(*section, [&](std::size_t count) {
                completedEntityCount = static_cast<std::int64_t>(count);
                if (auto text = activityProgressDescription())
                    text->setText(progressText(totalEntityCount, completedEntityCount, required));
                if (auto bar = activityProgress()) bar->setProgress(progressFraction(totalEntityCount, completedEntityCount, required));
                // Comes after section and both counts are stored, because the reload asks
                // numberOfRows and cellForRow for them.
                listView()->reloadData();
                // Measured again here because the progress text has just changed and may need a
                // different height.
                updateDescriptionHeight();
                resizeTableHeader();
            });
        });
    }
    // Also needed outside the callback: with no stored section, or a fetch that returns nothing,
    // this is the only measuring the new title and description get.
    updateDescriptionHeight();
    resizeTableHeader();
}

// Must run before resizeTableHeader, which measures the header with the height constraint set
// here.
void NUVProgramActivityDetailVC::updateDescriptionHeight() {
    auto description = activityDescription();
    auto height = activityDescriptionHeightConstraint();
    if (!description || !height) return;
    // The label's width comes from the header, which takes the table's.
    auto frame = description->frame().size;
    // Before its first layout the label has no width, so one is derived from the table: 32 is the
    // stack's 16 point margin on both sides, and a 375 point table gives 343. The lower bound of 0
    // covers a table that has no width yet.
    if (auto header = tableHeader(); header && frame.width <= 0) frame.width = std::max(0.0, listView()->bounds().width() - 32);
    height->setConstant(description->sizeThatFits(frame).height);
    if (auto header = tableHeader()) {
        // Applies the new constant at once, so the labels hold their final frames when the header
        // is measured.
        header->setNeedsLayout();
        header->layoutIfNeeded();
    }
}

// A table header does not follow its content's height by itself, so the height is measured and
// assigned. The width goes in first because it decides how the text wraps and therefore how tall
// the content is.
void NUVProgramActivityDetailVC::resizeTableHeader() {
    auto header = tableHeader();
    if (!header) return;
    auto table = listView();
    const double width = table->bounds().width();
    auto frame = header->frame();
    frame.size.width = width;
    header->setFrame(frame);
    header->layoutIfNeeded();
    // The width is binding, while the target height of 0 carries only the weak priority 50. The
    // constraints inside the header therefore outweigh it, and the result is the smallest height
    // that fits the content.
    const double height = header->systemLayoutSizeFitting({width, 0}, platform::LayoutPriority::Required, 50).height;
    frame.size.height = height;
    header->setFrame(frame);
    // Assigning the header again inside an update block makes the table take over the new height
    // and move the rows below it.
    table->beginUpdates();
    table->setTableHeaderView(header);
    (void)table->endUpdates();
}

// ---- Rows ----------------------------------------------------------------------------------------

std::size_t NUVProgramActivityDetailVC::numberOfRows(platform::ListView&, std::size_t) {
    // The clamp comes before the conversion to an unsigned type, where a negative count would turn
    // into an enormous number of rows.
    return static_cast<std::size_t>(std::max<std::int64_t>(0, totalEntityCount));
}

std::shared_ptr<platform::ListCell> NUVProgramActivityDetailVC::cellForRow(platform::ListView& list, const platform::IndexPath& path) {
    auto cell = list.dequeueReusableCell(NUVProgramActivityDetailCell::ReuseIdentifier, path);
    if (auto row = std::dynamic_pointer_cast<NUVProgramActivityDetailCell>(cell)) {
        if (section && path.row < section->entities.size()) row->setDetails(section->entities[path.row]);
        // Removes only the highlight; a tap still reaches didSelectRow.
        row->setSelectionStyle(platform::ListCell::SelectionStyle::None);
    }
    return cell;
}

// The type is compared exactly, in upper case. An entry with no type, or with one not named here,
// does not react to the tap.
void NUVProgramActivityDetailVC::didSelectRow(platform::ListView&, const platform::IndexPath& path) {
    if (!section || path.row >= section->entities.size()) return;
    const auto& entry = section->entities[path.row];
    auto type = entry.entityType();
    if (!type) return;
    if (*type == "RECOMMENDATION")
        openCollection(entry);
    else if (*type == "ASSET" || *type == "COURSE")
        openAsset(entry, *type);
}

// Collections bypass the pager and its segues: the screen is created here and pushed by hand. An
// entry without collection data opens nothing.
void NUVProgramActivityDetailVC::openCollection(const NUVGuidedLearningSectionEntity& entry) {
    auto collection = entry.collectionUserData();
    if (!collection) return;
    auto screen = std::dynamic_pointer_cast<NUVLearnGuidedLearningTavix>(NUVStoryboardAdditions::instantiateLearnGuidedLearning());
    if (!screen) return;
    screen->setGuidedLearningUserData(collection);
    auto meta = collection->guidedLearningMetaData();
    // Without metadata the fetch is still made with an empty list, so the push depends on the
    // callback in both cases.
    auto records = meta ? meta->guidedLearningSections().objects() : NUVGuidedLearningSection::Sections{};
    std::weak_ptr<NUVProgramActivityDetailVC> weak = std::static_pointer_cast<NUVProgramActivityDetailVC>(shared_from_this());
    // The new screen is captured strongly because nothing else holds it until it is pushed; this
    // screen is captured weakly, and if it has gone by then, no push happens. The sections are set
    // before the push so the screen appears with its content.
    NUVGuidedLearningSection::fetchSections(records, false, [weak, screen](const NUVGuidedLearningSection::Infos& infos) {
        screen->setSections(infos);
        auto me = weak.lock();
        if (auto navigation = me ? me->navigationController() : nullptr) navigation->pushViewController(screen, true);
    });
}

// Opens an asset or course in the pager. An entry without an id is dropped before any event is
// captured or segue performed.
void NUVProgramActivityDetailVC::openAsset(const NUVGuidedLearningSectionEntity& entry, const std::string& type) {
    auto entityID = entry.entityID();
    if (!entityID) return;
    auto sender = std::make_shared<ActivityEntrySender>(platform::Dictionary{{"entityID", *entityID}, {"entityType", type}});
    // The event is recorded for assets but not for courses, and on the task or sublevel being
    // shown, so it is credited to the right activity.
    if (type == "ASSET") {
        if (activityType == ActivityType::Task) {
            if (auto shown = currentTask()) shown->captureActivityEvent(*entityID);
        } else if (auto level = currentSublevel()) {
            level->captureActivityEvent(*entityID);
        }
    }
    // A compact width shows the pager through the Show segue, any other width presents it as a
    // modal; prepareForSegue tells the two apart by the segue's identifier.
    const bool compact = view()->traitCollection().horizontalSizeClass == platform::SizeClass::Compact;
    performSegue(compact ? CardViewSegue : CardViewTavixSegue, sender);
}

// Runs before the pager appears, so the ids and presentation settings are in place when it is
// shown. A segue to another kind of screen passes through untouched.
void NUVProgramActivityDetailVC::prepareForSegue(platform::Segue& segue, platform::Object* sender) {
    auto pager = std::dynamic_pointer_cast<NUVLearnAssetDetailViewController>(segue.destination());
    if (!pager) return;
    // The cast gives null for a null or foreign sender; the pager then gets no id or type, but the
    // modal settings below still apply.
    if (auto entry = dynamic_cast<ActivityEntrySender*>(sender)) {
        if (auto id = integerIn(entry->values, "entityID")) pager->setAssetIDs(std::vector<std::int64_t>{*id});
        auto type = entry->values.find("entityType");
        // Lower-casing makes the comparison independent of case, and a missing type becomes an
        // empty text that matches neither branch. An asset matches neither as well, so the pager
        // keeps its own default resource type.
        const auto lowered = type && type->text() ? platform::Text::lowercased(*type->text()) : std::string();
        if (lowered == "recommendation") {
            pager->setResourceType(std::string("RECOMMENDATION"));
        } else if (lowered == "course") {
            pager->setResourceType(std::string("COURSE"));
            pager->setGoToEventsOnCourseSelection(true);
        }
    }
    if (segue.identifier() == CardViewTavixSegue) {
        pager->setShownAsModalOnTavix(true);
        pager->setShouldAnimatePaginationHint(false);
        pager->setTavixModalSquareSize(TavixSquareSize);
        // The form sheet takes its size from the preferred content size, so both are set along
        // with the square size the pager is told about.
        pager->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FormSheet);
        pager->setPreferredContentSize({TavixSquareSize, TavixSquareSize});
    }
}

std::string NUVProgramActivityDetailVC::describeLine() const {
    std::string line = ListViewController::describeLine();
    line += activityType == ActivityType::Task ? " task" : " sublevel";
    line += " entries=" + std::to_string(totalEntityCount) + " completed=" + std::to_string(completedEntityCount);
    // Keeps the first four characters, which cuts instead of rounding: 0.75 prints as 0.75, and
    // two thirds, 0.666667, as 0.66.
    if (auto bar = activityProgress()) line += " progress=" + std::to_string(bar->progress()).substr(0, 4);
    return line;
}

}  // namespace zova
