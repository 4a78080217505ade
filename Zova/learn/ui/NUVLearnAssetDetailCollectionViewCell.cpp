/*
 * Shows one learn asset as a page: a table of rows over a picture, with a manager object, one kind
 * for tablets and one for phones, that owns the views around the table. The layout is loaded
 * first, awakeFromNib wires table and broadcasts, and initWithAsset then picks the rows, replaces
 * the manager and reloads. From there the table asks the page for cells and heights, and
 * scrolling, layout and broadcasts are passed on to the manager. Releasing the manager hands the
 * table back to the page, so that the page can be filled again.
 */
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewCell.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/InterfaceOrientation.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/resources/Scene.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/kit/NUVCommonScreens.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/ui/NUVActivityAssetTtitleAndDescriptionTableViewCell.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewCellUIManagerPalmet.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewCellUIManagerTavix.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailDelegate.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailDescriptionTableViewCell.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailRatingTableViewCell.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailTitleTableViewCell.hpp"
#include "Zova/learn/ui/NUVStarRatingView.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVCache.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

namespace pagecell {

// The layout is registered and loaded under the page's reuse identifier, so one name serves for
// both.
constexpr const char* LayoutName = NUVLearnAssetDetailCollectionViewCell::ReuseIdentifier;
// This broadcast and the landscape one below end in the same handler, imagesFetched.
constexpr const char* LearnAssetImagesFetchedNotification = "LearnAssetImagesFetchedNotification";
constexpr const char* LearnAssetLandscapeImagesFetchedNotification = "LearnAssetLandscapeImagesFetchedNotification";
// The stars' target is added and removed under this name; the two calls have to agree or the
// removal finds nothing.
constexpr const char* RatingChangedAction = "ratingsValueChanged:";

// These types get no rating row and have a training event looked up for them. A missing asset or
// missing metadata gives an empty type and so counts as not course-like.
bool isCourseLike(const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    auto meta = asset ? asset->metaData() : nullptr;
    const std::string type = meta ? meta->assetContentType().value_or("") : std::string{};
    return type == "COURSE" || type == "TRAININGSHELL" || type == "RECOMMENDATION";
}

// Missing metadata and a missing field both come out as empty text, so callers can put the result
// into a label unchecked.
std::string metaText(const std::shared_ptr<NUVLearnAssetUserData>& asset, bool description) {
    auto meta = asset ? asset->metaData() : nullptr;
    if (!meta) return {};
    return description ? meta->desc().value_or("") : meta->title().value_or("");
}

// A dictionary's text (numbers as their digits), empty when absent.
std::string infoText(const std::optional<platform::Dictionary>& info, std::string_view key) {
    if (!info) return {};
    auto* value = info->find(key);
    if (!value) return {};
    if (auto text = value->textValue()) return *text;
    return {};
}

// The program context's value: the task's, or the sublevel's when there is no task.
const std::optional<platform::Dictionary>& programContext(const std::optional<platform::Dictionary>& task,
                                                          const std::optional<platform::Dictionary>& sublevel) {
    // The result refers to one of the two arguments and copies nothing, so the arguments must
    // outlive it; the callers pass the page's own members. A task that is present but holds no
    // entries still wins over the sublevel.
    return task ? task : sublevel;
}

// Without an application the page is treated as portrait.
platform::InterfaceOrientation sceneOrientation() {
    auto app = platform::Application::shared();
    return app ? app->connectedScene()->interfaceOrientation() : platform::InterfaceOrientation::Portrait;
}

// The inset is 0 while there is no application or no key window; the title row then takes the
// list's full height.
double windowBottomInset() {
    auto app = platform::Application::shared();
    auto window = app ? app->keyWindow() : nullptr;
    return window ? window->safeAreaInsets().bottom : 0;
}

}  // namespace pagecell

// Delegates to the other constructor, so the outlets are declared whichever way the page is made.
NUVLearnAssetDetailCollectionViewCell::NUVLearnAssetDetailCollectionViewCell()
    : NUVLearnAssetDetailCollectionViewCell(platform::Rect{}) {}

// The names must match those that registerLayouts connects, since the outlets are filled by name
// when the layout is loaded.
NUVLearnAssetDetailCollectionViewCell::NUVLearnAssetDetailCollectionViewCell(platform::Rect frame) : GridCell(frame) {
    declareOutlet("tableView", tableView_);
    declareOutlet("tableViewHeightConstraint", tableViewHeightConstraint_);
    declareOutlet("tableViewTopConstraint", tableViewTopConstraint_);
    declareOutlet("tableViewLeadingConstraint", tableViewLeadingConstraint_);
    declareOutlet("tableViewTrailingConstraint", tableViewTrailingConstraint_);
}

// The manager goes first because releasing it puts the table back into the page; only then is the
// table taken out for good. The rating target is removed as well, since the stars may outlive the
// page.
NUVLearnAssetDetailCollectionViewCell::~NUVLearnAssetDetailCollectionViewCell() {
    releaseManager();
    learnDelegate_.reset();
    if (auto table = tableView_.lock()) table->removeFromSuperview();
    stopListeningToRatingView();
    // The content images shown by pages go with the pages.
    NUVCache::sharedCache().removeObjectsFromCache(NUVImageAdditions::ContentImageCache);
}

// Needs registerLayouts to have run. Returns the first page among the loaded objects, or null when
// there is none.
std::shared_ptr<NUVLearnAssetDetailCollectionViewCell> NUVLearnAssetDetailCollectionViewCell::make() {
    for (const auto& object : platform::LayoutResource::load(pagecell::LayoutName, nullptr))
        if (auto page = std::dynamic_pointer_cast<NUVLearnAssetDetailCollectionViewCell>(object)) return page;
    return nullptr;
}

// Registers the page's layout and those of its rows. It has to run before a page is loaded,
// because awakeFromNib registers the row cells with the table by the names of their layouts.
void NUVLearnAssetDetailCollectionViewCell::registerLayouts() {
    platform::LayoutResource::registerLayout(pagecell::LayoutName, [](platform::LayoutBuilder& build) {
        auto page = build.makeTopLevel<NUVLearnAssetDetailCollectionViewCell>(platform::Rect{0, 0, 375, 812});
        // The picture is filled to its aspect and wider than the page: unclipped, it would cover the
        // page before it, which lies below in the grid.
        page->setClipsToBounds(true);
        auto content = page->contentView();
        auto table = build.make<platform::ListView>(content->bounds(), platform::ListView::Style::Plain);
        // The constraints below place the table; constraints derived from its autoresizing mask
        // would conflict with them.
        table->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(table);
        auto top = table->topAnchor().constraintEqualTo(content->topAnchor());
        // Below required: the tablet's column pins the table top and bottom instead.
        auto height = table->heightAnchor().constraintEqualToConstant(content->bounds().height());
        height->setPriority(999);
        auto leading = table->leadingAnchor().constraintEqualTo(content->leadingAnchor());
        auto trailing = table->trailingAnchor().constraintEqualTo(content->trailingAnchor());
        platform::LayoutConstraint::activate({top, height, leading, trailing});
        // Each name repeats one declared in the constructor. initWithAsset, attachTable and
        // layoutSubviews later reach the pins through these outlets.
        build.outlet(page, "tableView", table);
        build.outlet(page, "tableViewLeadingConstraint", leading);
        build.outlet(page, "tableViewTrailingConstraint", trailing);
        build.outlet(page, "tableViewHeightConstraint", height);
        build.outlet(page, "tableViewTopConstraint", top);
    });
    NUVLearnAssetDetailTitleTableViewCell::registerLayout();
    NUVLearnAssetDetailDescriptionTableViewCell::registerLayout();
    registerActivityDescriptionCellLayout();
    NUVActivityAssetTtitleAndDescriptionTableViewCell::registerLayout();
    NUVLearnAssetDetailRatingTableViewCell::registerLayout();
    registerExtraCellLayout();
}

// This set-up cannot move into the constructor: it calls shared_from_this, which works only once a
// shared pointer owns the page.
void NUVLearnAssetDetailCollectionViewCell::awakeFromNib() {
    GridCell::awakeFromNib();
    setReuseIdentifier(ReuseIdentifier);
    if (auto table = tableView()) {
        table->setShowsVerticalScrollIndicator(false);
        table->setShowsHorizontalScrollIndicator(false);
        table->setSeparatorStyle(platform::ListView::SeparatorStyle::None);
        table->setBackgroundColor(platform::Color::clear());
        table->setPagingEnabled(false);
        // The rows' top is offset 0 (the title row covers the first screen): no safe-area inset.
        table->setContentInsetAdjustmentBehavior(platform::ScrollView::ContentInsetAdjustment::Never);
        table->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        table->setRowHeight(platform::ListView::AutomaticDimension);
        table->setEstimatedRowHeight(44);
        // The same string names a row's layout and its reuse identifier, and cellForRow dequeues
        // by it. A new row kind must be added to this list as well, or its cell cannot be
        // dequeued.
        for (auto kind : {NUVLearnAssetDetailRowKind::Title, NUVLearnAssetDetailRowKind::Overview,
                          NUVLearnAssetDetailRowKind::ActivityDescription,
                          NUVLearnAssetDetailRowKind::ActivityAssetTitleAndDescription, NUVLearnAssetDetailRowKind::Rating,
                          NUVLearnAssetDetailRowKind::Filler})
            table->registerCellResource(reuseIdentifierForRowKind(kind), reuseIdentifierForRowKind(kind));
        auto self = std::static_pointer_cast<NUVLearnAssetDetailCollectionViewCell>(shared_from_this());
        table->setDataSource(std::static_pointer_cast<platform::ListViewDataSource>(self));
        table->setDelegate(std::static_pointer_cast<platform::ListViewDelegate>(self));
    }
    isActivityOrSublevel_ = false;

    // The page holds the observations, so a strong pointer in their callbacks would keep the page
    // alive for ever.
    std::weak_ptr<NUVLearnAssetDetailCollectionViewCell> weak =
        std::static_pointer_cast<NUVLearnAssetDetailCollectionViewCell>(shared_from_this());
    auto& center = platform::NotificationCenter::defaultCenter();
    // Posted from any thread: the page is reached on main only, and only while it lives.
    auto onMain = [weak](void (NUVLearnAssetDetailCollectionViewCell::*handler)(const platform::Value&)) {
        return [weak, handler](const platform::Notification& note) {
            // The user info is copied into the block, because the notification is only borrowed
            // and the block runs later. The page is locked inside the block, so one that has gone
            // in the meantime is skipped.
            platform::DispatchQueue::main()->async([weak, handler, info = note.userInfo] {
                if (auto page = weak.lock()) ((*page).*handler)(info);
            });
        };
    };
    completedObservation_ = center.observe(NUVLearnPersistentService::LearnAssetCompletedNotification, nullptr, nullptr,
                                           onMain(&NUVLearnAssetDetailCollectionViewCell::assetCompleted));
    imagesObservation_ = center.observe(pagecell::LearnAssetImagesFetchedNotification, nullptr, nullptr,
                                        onMain(&NUVLearnAssetDetailCollectionViewCell::imagesFetched));
    landscapeImagesObservation_ = center.observe(pagecell::LearnAssetLandscapeImagesFetchedNotification, nullptr,
                                                 nullptr, onMain(&NUVLearnAssetDetailCollectionViewCell::imagesFetched));
}

// Fills the page for an asset and may be called again on the same page. The task or sublevel info
// has to be set before, since the choice of rows depends on it. The order inside matters: rows
// first, then the old manager out, the new one in and laid out, and the reload last.
void NUVLearnAssetDetailCollectionViewCell::initWithAsset(const std::shared_ptr<NUVLearnAssetUserData>& asset,
                                                          std::int64_t currentIndex,
                                                          std::shared_ptr<platform::Image> originalImage,
                                                          bool isPlaceHolderImage) {
    asset_ = asset;
    assetMeta_ = asset ? asset->metaData() : nullptr;
    isOriginalImageAPlaceHolder_ = isPlaceHolderImage;
    assetIndex_ = currentIndex;
    // Either of the two is enough to make the page part of a program, which changes both its rows
    // and its picture path.
    isActivityOrSublevel_ = taskInfo_.has_value() || sublevelInfo_.has_value();

    using Kind = NUVLearnAssetDetailRowKind;
    // A course inside a program gets title, activity description, asset title and description, and
    // filler. A video outside a program gets title, overview, rating and filler.
    const bool courseLike = pagecell::isCourseLike(asset);
    if (courseLike)
        rowDataSource_ = isActivityOrSublevel_
                             ? std::vector<Kind>{Kind::Title, Kind::ActivityDescription, Kind::ActivityAssetTitleAndDescription,
                                                 Kind::Filler}
                             : std::vector<Kind>{Kind::Title, Kind::Overview, Kind::Filler};
    else
        rowDataSource_ = isActivityOrSublevel_
                             ? std::vector<Kind>{Kind::Title, Kind::ActivityDescription, Kind::ActivityAssetTitleAndDescription,
                                                 Kind::Rating, Kind::Filler}
                             : std::vector<Kind>{Kind::Title, Kind::Overview, Kind::Rating, Kind::Filler};
    // The asset is not null here, because a null asset is not course-like.
    if (courseLike) setApplicableEventForCouseID(asset->assetID().value_or(0));

    // The previous manager leaves with its views before the next one adds its own.
    releaseManager();
    if (NUVDeviceAdditions::isTavix()) {
        auto tablet = std::make_shared<NUVLearnAssetDetailCollectionViewCellUIManagerTavix>();
        const bool large = NUVDeviceAdditions::isTavixPro_12_9();
        // These are starting widths, 648 and 990 on the large tablet, 448 and 704 on the others.
        // layoutSubviews replaces the one for the current orientation with the page's real width.
        tablet->setWidthForPortrait(large ? 648 : 448);
        tablet->setWidthForLandscape(large ? 990 : 704);
        uiManager_ = tablet;
    } else {
        uiManager_ = std::make_shared<NUVLearnAssetDetailCollectionViewCellUIManagerPalmet>();
    }
    if (NUVDeviceAdditions::isTavix()) {
        // The tablet's column is placed by its manager: the page's full-width pins would fight it.
        for (const auto& pin : {tableViewTopConstraint_, tableViewLeadingConstraint_, tableViewTrailingConstraint_})
            if (auto constraint = pin.lock()) constraint->setActive(false);
    }
    auto table = tableView();
    auto content = contentView();
    // The manager gets its views, the height constraint and the bar's height before it is asked to
    // add or lay out anything.
    uiManager_->setContentView(content);
    uiManager_->setTableView(table);
    uiManager_->setView(std::static_pointer_cast<platform::View>(shared_from_this()));
    uiManager_->setTableViewHeightConstraint(tableViewHeightConstraint());
    uiManager_->setNavigationBarHeight(navigationBarHeight_);
    uiManager_->addBlurSubview();
    // The table is added again after the blur, so that its rows lie over the blur and not beneath
    // it. This call also restores the pins if the table had left the page.
    if (table) attachTable(*table);
    uiManager_->layoutSubviews();

    uiManager_->setIsCompleted(asset && asset->isCompleted().value_or(false));
    uiManager_->setOriginalImage(std::move(originalImage));
    uiManager_->setTitle(pagecell::metaText(asset, false));
    // The mark is set from the record here; while the page is shown, assetCompleted uncovers it
    // when the broadcast arrives.
    if (auto mark = uiManager_->completionImageView()) mark->setHidden(!(asset && asset->isCompleted().value_or(false)));

    // The reload waits for the new manager, because on a tablet the title row copies its text and
    // fonts into the manager's views.
    if (table) table->reloadData();
}

// Swaps the record only. The rows, the manager and the picture stay those of the last
// initWithAsset call.
void NUVLearnAssetDetailCollectionViewCell::setAsset(const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    asset_ = asset;
    assetMeta_ = asset ? asset->metaData() : nullptr;
}

// Puts the table into the page's content view. If it was there already, its constraints still
// stand and nothing more is needed; if it came from elsewhere, the pins to its former surroundings
// are replaced with new ones.
void NUVLearnAssetDetailCollectionViewCell::attachTable(platform::ListView& table) {
    auto content = contentView();
    // Adding the table needs a shared pointer, so the table passed in must already be owned by
    // one.
    auto shared = std::static_pointer_cast<platform::ListView>(table.shared_from_this());
    const bool wasInside = table.superview() == content;
    content->addSubview(shared);
    if (wasInside) return;
    // Taken out by an earlier tablet manager: back at the page's top, full width.
    auto top = table.topAnchor().constraintEqualTo(content->topAnchor());
    auto leading = table.leadingAnchor().constraintEqualTo(content->leadingAnchor());
    auto trailing = table.trailingAnchor().constraintEqualTo(content->trailingAnchor());
    platform::LayoutConstraint::activate({top, leading, trailing});
    // The outlets are weak and may still refer to the pins that went with the old parent. They are
    // set to the new ones, so that later code switches off the pins actually in force.
    tableViewTopConstraint_ = top;
    tableViewLeadingConstraint_ = leading;
    tableViewTrailingConstraint_ = trailing;
    // Clearing this lets the next layout pass on a phone tie the table to the navigation bar
    // again.
    tableTopToBarConstraint_.reset();
}

// Takes the manager and its views off the page. Without a manager it does nothing, so the
// destructor, initWithAsset and prepareForReuse can each call it without asking first.
void NUVLearnAssetDetailCollectionViewCell::releaseManager() {
    if (!uiManager_) return;
    // The outlet is weak and a tablet manager takes the table out of the page as it goes: hold it
    // across the release and put it back, so the page never loses its table.
    auto table = tableView();
    uiManager_->prepareForReuse();
    // Its views leave now, even while someone else still holds the manager.
    uiManager_->releaseFromPage();
    uiManager_.reset();
    // The member is already empty at this point, so scroll callbacks set off by moving the table
    // reach no manager.
    if (table && contentView()) attachTable(*table);
}

// Call this after initWithAsset, which makes a new manager without passing the flag on. The flag
// is kept even when there is no manager, because resizeForRotation computes the header height from
// it.
void NUVLearnAssetDetailCollectionViewCell::setShownAsModalOnTavix(bool shown) {
    if (uiManager_) {
        uiManager_->setVerticalScreenSpacingTavix(headerHeightForWindow(shown));
        // The side spacing of 32 applies only to a modal page in a window of regular width; a
        // compact window keeps the spacing it has.
        if (!NUVCommonScreens::isHorizontalCompactMode() && shown) uiManager_->setHorizontalTableViewSpacing(32);
        uiManager_->setShownAsModalOnTavix(shown);
    }
    shownAsModalOnTavix_ = shown;
}

// In a compact window the height follows the width, rounded down: a width of 375 gives 210.7 and
// so 210. In a regular window it is fixed, 355 for a modal page and 310 otherwise.
double NUVLearnAssetDetailCollectionViewCell::headerHeightForWindow(bool modal) const {
    if (NUVCommonScreens::isHorizontalCompactMode()) {
        const float width = static_cast<float>(NUVCommonScreens::applicationWindowSize().width);
        return std::floor(width * 0.5619047619047619f);
    }
    return modal ? 355 : 310;
}

// The size passed in is not used; the window and the scene are asked instead. The header height is
// renewed before the rows are reloaded, because the tablet's title row takes its height from it.
void NUVLearnAssetDetailCollectionViewCell::resizeForRotation(platform::Size /*size*/) {
    if (!uiManager_) return;
    uiManager_->setVerticalScreenSpacingTavix(headerHeightForWindow(shownAsModalOnTavix_));
    // An orientation that is neither portrait nor landscape counts as landscape in this call.
    uiManager_->updateTableViewForOrientation(!platform::isPortrait(pagecell::sceneOrientation()));
    if (auto table = tableView()) {
        // The title row changes height with the rotation, and reloading it without animation keeps
        // that from showing as a second movement.
        platform::View::performWithoutAnimation([&] {
            (void)table->reloadRows({platform::IndexPath::forRow(0, 0)}, platform::RowAnimation::None);
        });
        table->reloadData();
    }
}

// The widths live in the manager alone. Without one a set is dropped and a get returns 0, and each
// initWithAsset starts again from its own defaults.
void NUVLearnAssetDetailCollectionViewCell::setWidthForPortrait(double width) {
    if (uiManager_) uiManager_->setWidthForPortrait(width);
}
double NUVLearnAssetDetailCollectionViewCell::widthForPortrait() const {
    return uiManager_ ? uiManager_->widthForPortrait() : 0;
}
void NUVLearnAssetDetailCollectionViewCell::setWidthForLandscape(double width) {
    if (uiManager_) uiManager_->setWidthForLandscape(width);
}
double NUVLearnAssetDetailCollectionViewCell::widthForLandscape() const {
    return uiManager_ ? uiManager_->widthForLandscape() : 0;
}

// The height is remembered here as well, so a manager made later receives it in initWithAsset.
void NUVLearnAssetDetailCollectionViewCell::setNavigationBarHeight(double height) {
    navigationBarHeight_ = height;
    if (uiManager_) uiManager_->setNavigationBarHeight(height);
}

// Offset 0 is the top of the title row, so a page that is reused starts there and not where the
// last asset was left.
void NUVLearnAssetDetailCollectionViewCell::repositionTitle() {
    if (auto table = tableView()) table->setContentOffset(platform::Point{0, 0});
}

// Gives the file path of the page's picture, landscape on a tablet. Outside a program the path
// comes from the asset's ID, inside one from the recommendation ID in the task or sublevel. With
// no asset or no such ID there is no path.
std::optional<std::string> NUVLearnAssetDetailCollectionViewCell::assetImagePath(
    const std::shared_ptr<NUVLearnAssetUserData>& asset) const {
    const bool tablet = NUVDeviceAdditions::isTavix();
    if (!isActivityOrSublevel_) {
        if (!asset) return std::nullopt;
        return NUVPersistentService::learnAssetImagePathForType(tablet ? NUVAssetImageTypeLandscape : NUVAssetImageTypeAsset,
                                                                asset->assetID().value_or(0));
    }
    // In this branch the asset passed in plays no part.
    const auto& context = pagecell::programContext(taskInfo_, sublevelInfo_);
    auto* value = context ? context->find("recommendationID") : nullptr;
    auto id = value ? value->integerValue() : std::nullopt;
    if (!id) return std::nullopt;
    return NUVPersistentService::learnAssetImagePathForType(
        tablet ? NUVAssetImageTypeProgramEntityLandscape : NUVAssetImageTypeProgramEntityPortrait, *id);
}

// Finds the training event and the course that go with a course asset. A single event is taken
// whatever its dates; among several, one running now comes first, then one still to come, then one
// that is over.
void NUVLearnAssetDetailCollectionViewCell::setApplicableEventForCouseID(std::int64_t courseID) {
    if (!NUVAppSession::sharedSession().learnerID()) {
        platform::Log::info("learn", "learnerID is nil");
        return;
    }
    auto events = NUVTrainingEventsPersistentService::getApplicableEventForCourseId(courseID);
    if (!events || events->empty()) return;
    std::shared_ptr<NUVTrainingEvent> chosen;
    if (events->size() == 1) {
        chosen = events->front();
    } else {
        const std::int64_t now = NUVDateAdditions::currentTimeInMilliseconds();
        // Returns the first match in the order of the list, not the one nearest in time. Null
        // entries are skipped.
        auto first = [&](auto matches) -> std::shared_ptr<NUVTrainingEvent> {
            for (const auto& event : *events) {
                if (!event) continue;
                auto start = event->startDate();
                auto end = event->endDate();
                if (matches(start, end)) return event;
            }
            return nullptr;
        };
        // The start counts as running and the end does not. At time 100, of the events 10 to 50,
        // 90 to 120 and 200 to 300, the second is chosen; without it the third, and without both
        // the first. A missing date fails each test that needs it.
        chosen = first([&](auto start, auto end) { return start && end && *start <= now && now < *end; });
        if (!chosen) chosen = first([&](auto start, auto) { return start && *start > now; });
        if (!chosen) chosen = first([&](auto, auto end) { return end && *end < now; });
    }
    // With no match the earlier event and course stay in place; prepareForReuse is what clears
    // them.
    if (!chosen) return;
    event_ = chosen;
    // The old course goes first, so it cannot stay beside the new event when none of the sessions
    // has the wanted course.
    course_.reset();
    for (const auto& session : chosen->sessions().objects()) {
        auto course = session ? session->course() : nullptr;
        if (course && course->courseID() == courseID) {
            course_ = course;
            break;
        }
    }
}

// Rows.

std::size_t NUVLearnAssetDetailCollectionViewCell::numberOfRows(platform::ListView&, std::size_t) {
    return rowDataSource_.size();
}

// The filler's height subtracts this same value, so both stay in step when training mode changes
// the rating row.
double NUVLearnAssetDetailCollectionViewCell::ratingRowHeight() const {
    return NUVAppSession::sharedSession().isTrainingMode() ? TrainingRatingRowHeight : RatingRowHeight;
}

// On a phone the filler takes what the other rows leave of the screen. With a screen of 812, a
// status bar of 44, a title of 60, a description of 120 and a rating row of 80, it is 812 - 44 -
// 132 - 60 - 120 - 80 = 376. Longer texts bring it down to 0 and no further.
double NUVLearnAssetDetailCollectionViewCell::fillerRowHeight(platform::ListView& list) const {
    if (NUVDeviceAdditions::isTavix()) return TabletFillerHeight;
    auto app = platform::Application::shared();
    const double screen = app ? app->screenBounds().height() : 0;
    // A hidden status bar counts as 0, which makes the filler taller by that much.
    const double bar = app && !app->isStatusBarHidden() ? app->statusBarFrame().height() : 0;
    const double title = NUVLearnAssetDetailTitleTableViewCell::heightForTitle(pagecell::metaText(asset_, false));
    const double description = NUVLearnAssetDetailDescriptionTableViewCell::heightForCellWithDescription(
        pagecell::metaText(asset_, true), list.bounds().width());
    // The rating row counts even where the list has none.
    return std::max(0.0, screen - bar - 132 - title - description - ratingRowHeight());
}

// A row beyond the list's end has no height of its own. The title row is as high as the header on
// a tablet; on a phone it fills the list down to the bottom inset, so a list of 812 with an inset
// of 34 gives 778.
std::optional<double> NUVLearnAssetDetailCollectionViewCell::heightForRow(platform::ListView& list,
                                                                           const platform::IndexPath& path) {
    if (path.row >= rowDataSource_.size()) return std::nullopt;
    switch (rowDataSource_[path.row]) {
    case NUVLearnAssetDetailRowKind::Title:
        if (NUVDeviceAdditions::isTavix()) return uiManager_ ? uiManager_->verticalScreenSpacingTavix() : 0;
        return list.frame().height() - pagecell::windowBottomInset();
    case NUVLearnAssetDetailRowKind::Rating:
        return ratingRowHeight();
    case NUVLearnAssetDetailRowKind::Filler:
        return fillerRowHeight(list);
    case NUVLearnAssetDetailRowKind::Overview:
    case NUVLearnAssetDetailRowKind::ActivityDescription:
    case NUVLearnAssetDetailRowKind::ActivityAssetTitleAndDescription:
        break;
    }
    // The text rows size themselves to their content.
    return platform::ListView::AutomaticDimension;
}

// Builds a row by its kind. A reused cell may still show another asset, so the texts are written
// anew each time. A row beyond the list's end is served as a filler, because the table needs a
// cell in any case.
std::shared_ptr<platform::ListCell> NUVLearnAssetDetailCollectionViewCell::cellForRow(platform::ListView& list,
                                                                                      const platform::IndexPath& path) {
    const auto kind = path.row < rowDataSource_.size() ? rowDataSource_[path.row] : NUVLearnAssetDetailRowKind::Filler;
    auto cell = list.dequeueReusableCell(reuseIdentifierForRowKind(kind), path);
    const auto& context = pagecell::programContext(taskInfo_, sublevelInfo_);
    const bool phone = !NUVDeviceAdditions::isTavix();
    switch (kind) {
    case NUVLearnAssetDetailRowKind::Title:
        if (auto title = std::dynamic_pointer_cast<NUVLearnAssetDetailTitleTableViewCell>(cell)) {
            auto titleLabel = title->titleLabel();
            auto dueLabel = title->dueDateLabel();
            // The due date is hidden first, since a reused cell may still show one. It comes back
            // only for a task that has an end date.
            if (dueLabel) dueLabel->setHidden(true);
            if (isActivityOrSublevel_) {
                if (taskInfo_ && dueLabel) {
                    auto* end = taskInfo_->find("endDate");
                    auto* mandatory = taskInfo_->find("isMandatory");
                    auto timestamp = end ? end->numberValue() : std::nullopt;
                    if (timestamp) {
                        dueLabel->setHidden(false);
                        // A task that does not say whether it is mandatory is treated as not
                        // mandatory.
                        dueLabel->setText(NUVProgramTask::dueDateTextForTimestampWithTimestamp(
                            *timestamp, mandatory && mandatory->boolValue().value_or(false)));
                    }
                }
                // Inside a program the heading is the task's or sublevel's title; the asset's own
                // title appears in a row further down.
                if (titleLabel) titleLabel->setText(pagecell::infoText(context, "title"));
            } else if (titleLabel) {
                titleLabel->setText(pagecell::metaText(asset_, false));
            }
            // This comes after the labels are filled, because it copies their texts and hidden
            // state to the manager's views.
            if (!phone) setTitleCellValues(*title);
        }
        break;
    case NUVLearnAssetDetailRowKind::Overview:
        if (auto overview = std::dynamic_pointer_cast<NUVLearnAssetDetailDescriptionTableViewCell>(cell)) {
            if (auto heading = overview->overviewLabel())
                heading->setText(NUVLocalization::sharedLocalizer().localizedStringForKey("NUV.LEARN.ASSET.DETAIL.OVERVIEW.TITLE"));
            if (auto description = overview->assetDescriptionLabel()) description->setText(pagecell::metaText(asset_, true));
            // Only phones set the constant to 0; on a tablet the separator keeps the value from
            // its layout.
            if (auto separator = overview->separatorLayoutConstraintH(); separator && phone) separator->setConstant(0);
        }
        break;
    case NUVLearnAssetDetailRowKind::ActivityDescription:
        cell->textLabel()->setText(pagecell::infoText(context, "titleDesc"));
        break;
    case NUVLearnAssetDetailRowKind::ActivityAssetTitleAndDescription:
        if (auto activity = std::dynamic_pointer_cast<NUVActivityAssetTtitleAndDescriptionTableViewCell>(cell)) {
            if (auto label = activity->assetTitle()) label->setText(pagecell::metaText(asset_, false));
            if (auto label = activity->assetDescription()) label->setText(pagecell::metaText(asset_, true));
        }
        break;
    case NUVLearnAssetDetailRowKind::Rating:
        if (auto rating = std::dynamic_pointer_cast<NUVLearnAssetDetailRatingTableViewCell>(cell)) {
            // The target leaves the previous stars before it is added to these. If the table hands
            // out the same cell again, one change of the rating would otherwise be reported twice.
            stopListeningToRatingView();
            auto stars = rating->starRatingView();
            selectedRatingView_ = stars;
            if (stars) {
                std::weak_ptr<NUVLearnAssetDetailCollectionViewCell> weak =
                    std::static_pointer_cast<NUVLearnAssetDetailCollectionViewCell>(shared_from_this());
                // The stars keep this action, so it holds the page weakly and does nothing once
                // the page has gone.
                stars->addTarget(shared_from_this(), platform::Action(pagecell::RatingChangedAction,
                                                                      [weak](platform::Object*, const platform::Event*) {
                                                                          if (auto page = weak.lock()) page->ratingsValueChanged();
                                                                      }),
                                 platform::ControlEvent::ValueChanged);
            }
            // ratingsValueChanged has no argument that tells the cell, so the cell is remembered
            // here for it.
            ratingsCell_ = rating;
            rating->initCell(asset_, learnDelegate());
            if (auto separator = rating->separatorLayoutConstraintH(); separator && phone) separator->setConstant(0);
        }
        break;
    case NUVLearnAssetDetailRowKind::Filler:
        break;
    }
    // Clear rows over the picture; a background view of our own keeps the list from painting the
    // row's background by its style.
    cell->setBackgroundColor(platform::Color::clear());
    // The clear view is made only when the cell has none or one of another colour, so a reused
    // cell keeps the one it was given.
    if (auto background = cell->backgroundView(); !background || background->backgroundColor() != platform::Color::clear()) {
        auto clear = std::make_shared<platform::View>();
        clear->setBackgroundColor(platform::Color::clear());
        cell->setBackgroundView(clear);
    }
    return cell;
}

// Used on tablets, where the manager's views draw the title and the due date over the picture.
// Fonts and colours are copied along with the texts, so the row's layout still decides how they
// look. Without a manager it returns early and the row's own labels stay visible.
void NUVLearnAssetDetailCollectionViewCell::setTitleCellValues(NUVLearnAssetDetailTitleTableViewCell& cell) {
    if (!uiManager_) return;
    auto titleLabel = cell.titleLabel();
    auto dueLabel = cell.dueDateLabel();
    if (titleLabel) {
        uiManager_->setTitleFont(titleLabel->font());
        uiManager_->setTitleColor(titleLabel->textColor());
        uiManager_->setTitleText(titleLabel->text().value_or(""));
    }
    if (auto band = uiManager_->dueDateLabel(); band && dueLabel) {
        band->setText(dueLabel->text());
        band->setFont(dueLabel->font());
        band->setTextColor(dueLabel->textColor());
        band->setHidden(dueLabel->isHidden());
    }
    // The band over the picture draws the title; the row's own labels stay invisible.
    if (titleLabel) titleLabel->setAlpha(0);
    if (dueLabel) dueLabel->setAlpha(0);
}

// Rating.

void NUVLearnAssetDetailCollectionViewCell::stopListeningToRatingView() {
    // The target is named by the plain this pointer, because the destructor calls this too and
    // shared_from_this no longer works there. Page, action name and event must be the same as when
    // the target was added.
    if (auto stars = selectedRatingView_.lock()) stars->removeTarget(this, pagecell::RatingChangedAction, platform::ControlEvent::ValueChanged);
    selectedRatingView_.reset();
}

void NUVLearnAssetDetailCollectionViewCell::ratingsValueChanged() { ratedContent(ratingsCell()); }

// Does nothing before a rating row has been built or after prepareForReuse has dropped it.
void NUVLearnAssetDetailCollectionViewCell::ratedContent(const std::shared_ptr<NUVLearnAssetDetailRatingTableViewCell>& cell) {
    if (!cell || !asset_) return;
    NUVLearnAssetDetailRatingTableViewCell::rateContent(cell, asset_);
}

// Scrolling.

void NUVLearnAssetDetailCollectionViewCell::scrollViewDidScroll(platform::ScrollView& scrollView) {
    // The page is the table's delegate but leaves the effect of scrolling to the manager. Between
    // the release of one manager and the next initWithAsset these calls have no effect.
    if (uiManager_) uiManager_->scrollViewDidScroll(scrollView);
}
void NUVLearnAssetDetailCollectionViewCell::scrollViewWillBeginDragging(platform::ScrollView& scrollView) {
    if (uiManager_) uiManager_->scrollViewWillScroll(scrollView);
}
// The target offset is passed on by reference, so the manager can change where the scrolling comes
// to rest.
void NUVLearnAssetDetailCollectionViewCell::scrollViewWillEndDragging(platform::ScrollView& scrollView,
                                                                      platform::Point velocity,
                                                                      platform::Point& targetContentOffset) {
    if (uiManager_) uiManager_->scrollViewWillEndDragging(scrollView, velocity, targetContentOffset);
}
// The end of a drag and both ends of the deceleration are handled as one more scroll step, so the
// manager also sees the offset at which the table stops.
void NUVLearnAssetDetailCollectionViewCell::scrollViewDidEndDragging(platform::ScrollView& scrollView, bool) {
    if (uiManager_) uiManager_->scrollViewDidScroll(scrollView);
}
void NUVLearnAssetDetailCollectionViewCell::scrollViewWillBeginDecelerating(platform::ScrollView& scrollView) {
    if (uiManager_) uiManager_->scrollViewDidScroll(scrollView);
}
void NUVLearnAssetDetailCollectionViewCell::scrollViewDidEndDecelerating(platform::ScrollView& scrollView) {
    if (uiManager_) uiManager_->scrollViewDidScroll(scrollView);
}

void NUVLearnAssetDetailCollectionViewCell::applyLayoutAttributes(const platform::LayoutAttributes& attributes) {
    GridCell::applyLayoutAttributes(attributes);
    if (uiManager_) uiManager_->applyLayoutAttributes(attributes);
}

// Broadcasts.

void NUVLearnAssetDetailCollectionViewCell::assetCompleted(const platform::Value& userInfo) {
    // The broadcast reaches each page that is alive, so the page compares IDs and ignores those of
    // other assets. Info without a readable ID is ignored too.
    if (!asset_ || !uiManager_) return;
    auto* info = userInfo.dictionary();
    auto* id = info ? info->find("assetID") : nullptr;
    auto assetID = id ? id->integerValue() : std::nullopt;
    if (!assetID || *assetID != asset_->assetID().value_or(0)) return;
    if (auto mark = uiManager_->completionImageView()) mark->setHidden(false);
}

void NUVLearnAssetDetailCollectionViewCell::imagesFetched(const platform::Value& userInfo) {
    // Only a page that still shows a placeholder takes a fetched picture; one that began with the
    // real image keeps it.
    if (!asset_ || !uiManager_ || !isOriginalImageAPlaceHolder_) return;
    auto* info = userInfo.dictionary();
    auto* ids = info ? info->find("assetIDs") : nullptr;
    auto* list = ids ? ids->array() : nullptr;
    if (!list) return;
    const auto mine = asset_->assetID().value_or(0);
    // An entry that is not a number yields no value and so does not match.
    if (std::none_of(list->begin(), list->end(), [&](const platform::Value& v) { return v.integerValue() == mine; })) return;
    auto path = assetImagePath(asset_);
    if (!path) return;
    // The image comes from the cache or else from the file. If neither has it, the placeholder
    // stays.
    if (auto image = NUVImageAdditions::cachedImageOrContentsOfFile(*path, NUVImageAdditions::ContentImageCache))
        uiManager_->setOriginalImage(std::make_shared<platform::Image>(*image));
}

// Layout and reuse.

void NUVLearnAssetDetailCollectionViewCell::layoutSubviews() {
    // The base class lays out first, so the bounds and the content view are up to date for what
    // follows.
    GridCell::layoutSubviews();
    auto table = tableView();
    if (NUVDeviceAdditions::isTavix()) {
        const auto size = bounds().size;
        // The width is passed on only when the size has changed. The size is remembered only once
        // the orientation is known, so an unknown one is tried again at the next pass.
        if (uiManager_ && (size.width != lastLayoutSize_.width || size.height != lastLayoutSize_.height)) {
            const auto orientation = pagecell::sceneOrientation();
            if (platform::isLandscape(orientation)) {
                uiManager_->setWidthForLandscape(size.width);
                lastLayoutSize_ = size;
            } else if (platform::isPortrait(orientation)) {
                uiManager_->setWidthForPortrait(size.width);
                lastLayoutSize_ = size;
            }
        }
    } else if (table && !tableTopToBarConstraint_) {
        // The path goes from the page to the grid, to the grid's parent and to that view's next
        // responder, which is asked for the custom bar. If a step fails, the table keeps its pin
        // to the page's top and the next pass tries again.
        auto collection = superview();
        auto holder = collection && collection->superview()
                          ? std::dynamic_pointer_cast<NUVLearnAssetDetailCustomBarHolder>(collection->superview()->nextResponder())
                          : nullptr;
        auto bar = holder ? holder->customNavigationBar() : nullptr;
        // A constraint needs a common ancestor of its two views, so it has to wait until table and
        // bar are in the same window.
        if (bar && table->window() && bar->window() == table->window()) {
            // The pin to the page's top goes before the new one comes, as the two would contradict
            // each other.
            if (auto top = tableViewTopConstraint_.lock()) top->setActive(false);
            tableTopToBarConstraint_ = table->topAnchor().constraintEqualTo(bar->bottomAnchor());
            tableTopToBarConstraint_->setActive(true);
            table->setTranslatesAutoresizingMaskIntoConstraints(false);
            table->setNeedsUpdateConstraints();
        }
    }
    // The manager lays out last, with the new widths and the table's new top already set.
    if (uiManager_) uiManager_->layoutSubviews();
}

// Empties the page for its next asset. The manager goes before the table scrolls to the top, so
// its views do not follow that jump. The record and the list of rows stay until initWithAsset
// replaces them.
void NUVLearnAssetDetailCollectionViewCell::prepareForReuse() {
    GridCell::prepareForReuse();
    releaseManager();
    event_.reset();
    course_.reset();
    repositionTitle();
    ratingsCell_.reset();
    stopListeningToRatingView();
}

void NUVLearnAssetDetailCollectionViewCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    std::string rows;
    // The comma goes before each name except the first, and an empty list is written as rows=[].
    for (auto kind : rowDataSource_) rows += std::string(rows.empty() ? "" : ",") + describeNameForRowKind(kind);
    node.addWord("rows=[" + rows + "]");
    if (uiManager_) {
        // A manager without a mark is described as not completed; a page without a manager gets
        // neither word.
        auto mark = uiManager_->completionImageView();
        node.addWord(mark && !mark->isHidden() ? "completed" : "not-completed");
    }
}

}  // namespace zova
