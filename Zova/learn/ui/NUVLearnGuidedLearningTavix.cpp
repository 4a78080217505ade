/*
 * Drives a screen built from one stored collection: the collection is set first, its sections are
 * read into a list, and the header's counts are derived from both. Screen and data source each
 * hold the list, so a refresh that keeps a new list hands the same read to both. loadView swaps
 * the layout, then viewDidLoad fills header and title and subscribes to four notifications, whose
 * handlers recount, read again or leave the screen. viewWillAppear clears the counts, so a later
 * refresh has to bring them back.
 */
#include "Zova/learn/ui/NUVLearnGuidedLearningTavix.hpp"

#include <cmath>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/InterfaceOrientation.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/kit/NUVCommonScreens.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/ui/NUVGuidedLearningSectionFlowLayout.hpp"
#include "Zova/learn/ui/NUVGuidedLearningSectionLayout.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"
#include "Zova/learn/ui/NUVLearnGuidedLearningProgress.hpp"
#include "Zova/learn/ui/NUVLearnGuidedLearningSection.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {

namespace {

// Lets callers go from a collection that may be null to its metadata in one step; the result is
// null for either gap, so it has to be tested before use.
std::shared_ptr<NUVGuidedLearningMetaData> guidedScreenMeta(const std::shared_ptr<NUVGuidedLearningUserData>& c) {
    return c ? c->guidedLearningMetaData() : nullptr;
}

bool guidedScreenShowProgress(const std::shared_ptr<NUVGuidedLearningUserData>& c) {
    auto meta = guidedScreenMeta(c);
    return meta && meta->showProgress().value_or(false);
}

}  // namespace

NUVLearnGuidedLearningTavix::NUVLearnGuidedLearningTavix() {
    // This screen never offers the search row.
    setSearchEnabled(false);
}

NUVLearnGuidedLearningTavix::~NUVLearnGuidedLearningTavix() = default;

bool NUVLearnGuidedLearningTavix::registerScene() {
    return NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::LearnStoryboardName, StoryboardIdentifier,
                                             [] { return std::make_shared<NUVLearnGuidedLearningTavix>(); });
}

std::shared_ptr<NUVLearnGuidedLearningTavix> NUVLearnGuidedLearningTavix::instantiate() {
    return std::dynamic_pointer_cast<NUVLearnGuidedLearningTavix>(NUVStoryboardAdditions::instantiateLearnGuidedLearning());
}

std::vector<std::int64_t> NUVLearnGuidedLearningTavix::linkedAssetIDs(const NUVGuidedLearningMetaData& meta) {
    std::vector<std::int64_t> ids;
    const auto& linked = meta.linkedGuidedAssets();
    const platform::Array* items = linked ? linked->array() : nullptr;
    if (!items) return ids;
    for (const auto& item : *items) {
        // Both entry shapes may be mixed: [{assetID: 12}, 15, 12] gives 12, 15, 12. Order and
        // duplicates are kept, and an entry that yields no integer is dropped without stopping the
        // loop.
        auto id = item.dictionary() ? item["assetID"].integerValue() : item.integerValue();
        if (id) ids.push_back(*id);
    }
    return ids;
}

NUVLearnGuidedLearningTavix::Infos NUVLearnGuidedLearningTavix::fetchSectionsOf(
    const std::shared_ptr<NUVGuidedLearningUserData>& collection) {
    // Builds a new list at each call and stores nothing, so a caller that needs the screen and the
    // data source to agree reads once and passes that result to both.
    auto meta = guidedScreenMeta(collection);
    if (!meta) return {};
    return NUVGuidedLearningSection::fetchSections(meta->guidedLearningSections().objects(), false);
}

std::shared_ptr<NUVLearnGuidedLearningTavix> NUVLearnGuidedLearningTavix::instantiateForCollection(
    const std::shared_ptr<NUVGuidedLearningUserData>& collection) {
    auto meta = guidedScreenMeta(collection);
    if (!meta) return nullptr;
    auto screen = instantiate();
    if (!screen) return nullptr;
    // The collection goes in before the sections: setSections counts at once, and refreshCounts
    // takes the section and progress flags from guidedLearningUserData_. In the other order a new
    // screen would count as if sections and progress were off.
    screen->setGuidedLearningUserData(collection);
    screen->setAssetIDs(linkedAssetIDs(*meta));
    screen->setSections(fetchSectionsOf(collection));
    return screen;
}

std::shared_ptr<NUVLearnGuidedLearningSection> NUVLearnGuidedLearningTavix::guidedDataSource() const {
    return std::dynamic_pointer_cast<NUVLearnGuidedLearningSection>(collectionDataController());
}

bool NUVLearnGuidedLearningTavix::hasSections() const {
    auto meta = guidedScreenMeta(guidedLearningUserData_);
    return meta && meta->sectionEnabled().value_or(false) && !sections_.empty();
}

platform::Font NUVLearnGuidedLearningTavix::font() const {
    const double size = NUVDeviceAdditions::isTavix() ? TabletFontSize : PhoneFontSize;
    // The system font of the same size stands in when the named one cannot be had.
    // layoutCollectionView measures the description with this font, so a change here also moves
    // the header's height.
    return platform::Font::named(FontName, size).value_or(platform::Font::systemFont(size));
}

std::optional<platform::Color> NUVLearnGuidedLearningTavix::textColor() const {
    auto meta = guidedScreenMeta(guidedLearningUserData_);
    auto text = meta ? std::optional<std::string>(meta->textColor()) : std::nullopt;
    return text ? NUVColorAdditions::colorFromHexString(*text) : std::nullopt;
}

std::optional<platform::Color> NUVLearnGuidedLearningTavix::backgroundColor() const {
    auto meta = guidedScreenMeta(guidedLearningUserData_);
    auto text = meta ? std::optional<std::string>(meta->backgroundColor()) : std::nullopt;
    return text ? NUVColorAdditions::colorFromHexString(*text) : std::nullopt;
}

// ---- Counts ------------------------------------------------------------------------------------

void NUVLearnGuidedLearningTavix::refreshCounts(const Infos& sections) {
    // The rule counts sections only when this screen shows them: sections on and some in the list.
    auto meta = guidedScreenMeta(guidedLearningUserData_);
    // Tests the list passed in, not sections_, because assetDetailModalDismissed counts a fresh
    // read that it does not keep.
    const bool shown = meta && meta->sectionEnabled().value_or(false) && !sections.empty();
    auto counts = NUVLearnGuidedLearningProgress::countsForSections(sections, shown);
    setTotalSectionCount(counts.totalSectionCount);
    setShowProgress(guidedScreenShowProgress(guidedLearningUserData_));
    // With five sections shown and two finished, the completed section count becomes 2 and the
    // entity counts stay as they were. With sections off the entity counts are written instead. An
    // empty list writes none of these three, so older values remain until something else resets
    // them.
    if (shown) {
        setCompletedSectionCount(counts.completedSectionCount);
    } else if (!sections.empty()) {
        setTotalEntityCount(counts.totalEntityCount);
        setCompletedEntityCount(counts.completedEntityCount);
    }
}

void NUVLearnGuidedLearningTavix::setSections(Infos sections) {
    sections_ = std::move(sections);
    // Counting comes after the list is stored and before the reload, so the reload finds both up
    // to date. Without a data source the reload is skipped, which lets the sections be set before
    // the screen has one.
    refreshCounts(sections_);
    if (collectionDataController()) reloadData();
}

void NUVLearnGuidedLearningTavix::reloadData() {
    setUseDisplayOrder(true);
    NUVLearnMultipleAssetCollectionViewControllerTavix::reloadData();
    // The guided list holds no fetch, so the base's empty-list message would always show: the
    // header stands alone when nothing is listed.
    if (auto grid = collectionView()) grid->setBackgroundView(nullptr);
}

// ---- Data source -------------------------------------------------------------------------------

std::shared_ptr<NUVLearnMultipleAssetCollectionControllerTavix> NUVLearnGuidedLearningTavix::instantiateDataSource() {
    // The data source starts with the list held at this moment. Later lists are given to it by a
    // separate setSections call on the source, as viewDidAppear, sectionsChanged and
    // reloadCollection do.
    return NUVLearnGuidedLearningSection::make(sections_, navigationController(), guidedLearningUserData_);
}

void NUVLearnGuidedLearningTavix::initCollectionViewDelegate() {
    NUVLearnMultipleAssetCollectionViewControllerTavix::initCollectionViewDelegate();
    auto source = guidedDataSource();
    if (!source) return;
    // Phone only: the source gets the navigation controller that collectionViewPalmet needs to
    // push a pager, and one read of the sections goes to source and screen alike. The source is
    // served first because the screen's setSections reloads.
    if (!NUVDeviceAdditions::isTavix()) {
        if (isShownAsFullScreenModal())
            source->setDelegate(std::static_pointer_cast<platform::ViewController>(shared_from_this()));
        source->setParentNavigationController(navigationController());
        auto fresh = fetchSectionsOf(guidedLearningUserData_);
        source->setSections(fresh);
        setSections(std::move(fresh));
    }
    if (guidedLearningUserData_ && guidedLearningUserData_->guidedLearningID()) {
        auto path = NUVPersistentService::learnAssetImagePathForType(NUVAssetImageTypeGuidedLearningLandscape,
                                                                     *guidedLearningUserData_->guidedLearningID());
        // Without a stored picture the path becomes empty, and the base header view then falls
        // back to a placeholder image.
        source->setImagePath(path.value_or(""));
    }
    source->setTextColor(textColor());
}

// ---- Lifecycle ---------------------------------------------------------------------------------

void NUVLearnGuidedLearningTavix::loadView() {
    NUVLearnMultipleAssetCollectionViewControllerTavix::loadView();
    auto grid = collectionView();
    if (!grid) return;
    // The sections' layout in place of the scene's, keeping the scene's card size and spacings
    // for a collection shown without sections.
    auto sectioned = std::make_shared<NUVGuidedLearningSectionFlowLayout>();
    if (auto scene = std::dynamic_pointer_cast<platform::FlowLayout>(grid->collectionViewLayout())) {
        sectioned->setItemSize(scene->itemSize());
        sectioned->setMinimumLineSpacing(scene->minimumLineSpacing());
        sectioned->setMinimumInteritemSpacing(scene->minimumInteritemSpacing());
        sectioned->setSectionInset(scene->sectionInset());
        sectioned->setHeaderReferenceSize(scene->headerReferenceSize());
    }
    grid->setCollectionViewLayout(sectioned);
}

void NUVLearnGuidedLearningTavix::viewDidLoad() {
    NUVLearnMultipleAssetCollectionViewControllerTavix::viewDidLoad();
    auto meta = guidedScreenMeta(guidedLearningUserData_);
    if (meta) {
        if (auto desc = meta->desc(); desc && !desc->empty()) setHeaderDescription(*desc);
        navigationItem()->setTitle(meta->title());
    }
    setShowProgress(guidedScreenShowProgress(guidedLearningUserData_));
    setTopCellPading(0);
    if (auto grid = collectionView(); grid && backgroundColor()) grid->setBackgroundColor(*backgroundColor());
    if (!NUVDeviceAdditions::isTavix()) navigationItem()->setBackButtonTitle(std::string());

    platform::Dictionary attributes;
    // A missing ID leaves its key out of the attributes; the event is sent all the same.
    if (guidedLearningUserData_ && guidedLearningUserData_->guidedLearningID())
        attributes.set("recommendationID", *guidedLearningUserData_->guidedLearningID());
    if (meta && meta->principalID()) attributes.set("principalRecommendationID", *meta->principalID());
    NUVMetricsEvent::captureEvent(NUVMetricsEvent::CollectionViewedEvent, attributes);

    auto& centre = platform::NotificationCenter::defaultCenter();
    // The handlers capture the screen weakly: it owns the observations, so a strong capture would
    // keep it alive through its own member. They are delivered on the main queue because they
    // touch views.
    std::weak_ptr<NUVLearnGuidedLearningTavix> weak =
        std::static_pointer_cast<NUVLearnGuidedLearningTavix>(shared_from_this());
    auto main = platform::DispatchQueue::main();
    // The notification is passed on here, as sectionsChanged must compare its collection ID;
    // reloadCollection below reads nothing from its broadcast and so takes no argument.
    observations_.push_back(centre.observe(NUVLearnPersistentService::RecommedationSectionCompletedNotification, nullptr,
                                           main, [weak](const platform::Notification& notification) {
                                               if (auto self = weak.lock()) self->sectionsChanged(notification);
                                           }));
    observations_.push_back(centre.observe(NUVLearnPersistentService::RecommendationsMetaDataChangedNotification, nullptr,
                                           main, [weak](const platform::Notification&) {
                                               if (auto self = weak.lock()) self->reloadCollection();
                                           }));
    observations_.push_back(centre.observe(NUVLearnAssetDetailViewController::ModalDismissNotification, nullptr, main,
                                           [weak](const platform::Notification& notification) {
                                               if (auto self = weak.lock()) self->assetDetailModalDismissed(notification);
                                           }));
    // After the base's own observer, which reloads.
    observations_.push_back(centre.observe(NUVAppSession::TrainingModeChangeNotification, nullptr, main,
                                           [weak](const platform::Notification&) {
                                               if (auto self = weak.lock()) self->trainingModeDidChange();
                                           }));
}

void NUVLearnGuidedLearningTavix::viewWillAppear(bool animated) {
    NUVLearnMultipleAssetCollectionViewControllerTavix::viewWillAppear(animated);
    auto navigation = navigationController();
    if (navigation) {
        if (auto bar = navigation->navigationBar()) bar->setTintColor(NUVColorAdditions::globalTintColor());
        navigation->setNavigationBarHidden(false, false);
    }
    // Unset means not counted yet, which differs from a count of zero. refreshCounts fills the
    // figures again, for example through viewDidAppear on a later visit.
    setTotalSectionCount(std::nullopt);
    setCompletedSectionCount(std::nullopt);
    setTotalEntityCount(std::nullopt);
    setCompletedEntityCount(std::nullopt);
    // True while the enclosing navigation controller is itself being presented, when this screen
    // needs its own way out. Coming back from a pushed pager does not rebuild the button, and
    // nothing here removes the first one.
    if (navigation && navigation->isBeingPresented()) {
        std::weak_ptr<NUVLearnGuidedLearningTavix> weak =
            std::static_pointer_cast<NUVLearnGuidedLearningTavix>(shared_from_this());
        auto close = std::make_shared<platform::BarButtonItem>(
            NUVLocalization::sharedLocalizer().localizedStringForKey(CloseTitleKey), platform::BarButtonItem::Style::Plain,
            shared_from_this(), platform::Action(CloseActionName, [weak](platform::Object*, const platform::Event*) {
                if (auto self = weak.lock()) self->closeModal();
            }));
        navigationItem()->setLeftBarButtonItem(close);
    }
}

void NUVLearnGuidedLearningTavix::viewDidAppear(bool animated) {
    NUVLearnMultipleAssetCollectionViewControllerTavix::viewDidAppear(animated);
    // The first appearance skips the read and just sets the flag. From the second one on, say
    // after a pager was popped, items may have been finished, so the sections are read again; the
    // source gets them before setSections reloads.
    if (viewHasAppeared_) {
        auto fresh = fetchSectionsOf(guidedLearningUserData_);
        if (auto source = guidedDataSource()) source->setSections(fresh);
        setSections(std::move(fresh));
    }
    viewHasAppeared_ = true;
}

void NUVLearnGuidedLearningTavix::viewWillTransitionToSize(platform::Size size,
                                                           const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
    NUVLearnMultipleAssetCollectionViewControllerTavix::viewWillTransitionToSize(size, coordinator);
    layoutCollectionView(size);
}

unsigned NUVLearnGuidedLearningTavix::supportedInterfaceOrientations() const {
    return NUVDeviceAdditions::isTavix() ? platform::InterfaceOrientationMask::All
                                         : platform::InterfaceOrientationMask::Portrait;
}

void NUVLearnGuidedLearningTavix::layoutCollectionView(platform::Size size) {
    auto grid = collectionView();
    auto source = collectionDataController();
    if (!grid || !source) return;
    auto layout = std::dynamic_pointer_cast<platform::FlowLayout>(grid->collectionViewLayout());
    auto idiom = NUVGuidedLearningSectionLayout::currentIdiom();
    const double width = size.width;
    if (!idiom.tablet) {
        if (layout) {
            layout->setMinimumLineSpacing(0);
            layout->setItemSize({width, NUVGuidedLearningSectionLayout::PhoneItemHeight});
            layout->invalidateLayout();
        }
    } else if (source->hasSections()) {
        // With sections the extra padding above and below is cleared and item sizes are not
        // touched here. Without sections the base's own arrangement applies.
        source->setTopCellPading(0);
        source->setBottomCellPading(0);
        if (layout) layout->invalidateLayout();
    } else {
        NUVLearnMultipleAssetCollectionViewControllerTavix::layoutCollectionView(size);
    }
    if (!layout) return;
    const double spacing = idiom.tablet ? source->minimumSpacing() : 0;
    auto metrics = NUVGuidedLearningSectionLayout::collectionHeaderMetrics(idiom, width, spacing);
    // Text is measured at the width left after the spacing on both sides: 1024 wide with a spacing
    // of 20 gives 984. The clamp keeps a very narrow size from turning negative, and 1e9 leaves
    // the height in effect unlimited. Without a description the height stays 0.
    double textHeight = 0;
    if (!headerDescription().empty())
        textHeight = NUVCommonScreens::sizeForText(headerDescription(), font(),
                                                   {std::max(0.0, width - 2 * metrics.textSpacing), 1e9})
                         .height;
    // Needs textHeight, so it comes last; the reload afterwards makes the grid ask for its header
    // and cells again at the new size.
    layout->setHeaderReferenceSize(NUVGuidedLearningSectionLayout::collectionHeaderSize(idiom, width, textHeight, spacing));
    layout->invalidateLayout();
    grid->reloadData();
}

// ---- Broadcasts --------------------------------------------------------------------------------

void NUVLearnGuidedLearningTavix::closeModal() { dismiss(true); }

void NUVLearnGuidedLearningTavix::assetDetailModalDismissed(const platform::Notification&) {
    std::weak_ptr<NUVLearnGuidedLearningTavix> weak =
        std::static_pointer_cast<NUVLearnGuidedLearningTavix>(shared_from_this());
    // Queued instead of run at once, so the recount happens after the current main-queue work has
    // finished. The screen may be gone by then, and showProgress is tested at that later moment;
    // with no progress shown there is nothing to recount.
    platform::DispatchQueue::main()->async([weak] {
        auto self = weak.lock();
        if (!self || !self->showProgress()) return;
        // Counted again without keeping the list read for it.
        self->refreshCounts(fetchSectionsOf(self->guidedLearningUserData_));
        self->reloadData();
    });
}

void NUVLearnGuidedLearningTavix::sectionsChanged(const platform::Notification& notification) {
    auto source = guidedDataSource();
    if (!source || !guidedLearningUserData_) return;
    auto id = notification.userInfo["guidedLearningID"].integerValue();
    // A broadcast without an ID, or for another collection, is ignored. Both sides are optionals,
    // so a collection without an ID does not equal a given one: 42 against none returns here.
    if (!id || id != guidedLearningUserData_->guidedLearningID()) return;
    auto fresh = fetchSectionsOf(guidedLearningUserData_);
    // The screen reloads inside this call while the source still holds its previous list, so the
    // reload at the end is the one that reads the new sections.
    setSections(fresh);
    source->setSections(fresh);
    // Counted once more for the grid alone, as the store's own refresh did.
    refreshCounts(fresh);
    if (auto grid = collectionView()) grid->reloadData();
}

void NUVLearnGuidedLearningTavix::reloadCollection() {
    if (!guidedLearningUserData_ || !guidedLearningUserData_->guidedLearningID()) return;
    auto found = NUVLearnPersistentService::fetchRecommendationForID(*guidedLearningUserData_->guidedLearningID());
    // A failed look-up keeps the collection already on screen.
    if (!found) return;
    // Replaced before anything is counted: refreshCounts reads its flags from this member, and the
    // newly stored collection may have switched sections or progress.
    guidedLearningUserData_ = found;
    auto source = guidedDataSource();
    if (source) source->setGuidedLearningUserData(found);
    auto fresh = fetchSectionsOf(found);
    setSections(fresh);
    if (source) source->setSections(fresh);
    refreshCounts(fresh);
    if (auto grid = collectionView()) grid->reloadData();
}

void NUVLearnGuidedLearningTavix::trainingModeDidChange() {
    // The base reloaded; with no fetch behind this list, a stack opened outside training mode goes
    // back to its root.
    if (!NUVAppSession::sharedSession().isTrainingMode()) return;
    if (auto navigation = navigationController()) navigation->popToRootViewController(false);
}

}  // namespace zova
