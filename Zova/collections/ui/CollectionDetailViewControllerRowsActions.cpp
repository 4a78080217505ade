// The collection screen's actions: the rows' swipe actions and the reload after a save, the
// more-options sheet, the footer's cards, the whole description, and the presentations they use
// (the half-height sheet, the popover's new anchor).

#include "Zova/collections/ui/CollectionDetailViewController.hpp"

#include <string>
#include <vector>

#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/lists/core/SwipeAction.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/achievements/ui/AchievementBadgesDetailController.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/collections/data/CollectionSection.hpp"
#include "Zova/collections/data/ZOVAEntity.hpp"
#include "Zova/collections/ui/CollectionDetailHeaderView.hpp"
#include "Zova/collections/ui/DescriptionViewController.hpp"
#include "Zova/collections/ui/MMMAttributedLabel.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/discover/ui/ActivityEntityInfo.hpp"
#include "Zova/discover/ui/AssetActionsController.hpp"
#include "Zova/discover/ui/AssetSwipeableCell.hpp"
#include "Zova/discover/ui/Modal.hpp"
#include "Zova/discover/ui/OptionsHandler.hpp"
#include "Zova/discover/ui/OptionsViewController.hpp"
#include "Zova/kit/HalfModalPresentationController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVImageType.hpp"

namespace zova {

namespace {

// Carries out the collection screen's actions beyond a plain row tap and builds the controllers
// they present. Both swipe callbacks go through swipeConfiguration; the completion handler set
// there leads to handleSwipeActionCompleted, which schedules reloadEntry after a save or unsave.
// The options, badge and description screens are styled by isRegularWidth, while a related
// collection goes to the activity presentation controller. The screen also acts as delegate for
// what it presents, supplying the half-height presentation and the popover's anchor. The lambdas
// here hold the screen weakly, so a pending callback does not keep it alive.
constexpr const char* ActionsItemsCompletedKey = "VST.PROGRESS.NOOFITEMSCOMPLETED.TITLE";
constexpr double ActionsReloadDelay = 0.5;

// Loads only a file whose path the image fetcher can name; without a path the result is null.
// moreOptions sets the image URLs next to these pictures when the collection has metadata.
std::shared_ptr<platform::Image> actionsPictureOnDisk(std::int64_t kind, std::int64_t ID) {
    auto path = NUVNetworkImageFetcher::sharedInstance().imagePathForType(kind, ID);
    return path ? platform::Image::imageWithContentsOfFile(*path) : nullptr;
}

}  // namespace

// Builds a new controller for each request: the path gives the entry, makeAsset gives the item,
// and the controller turns the kinds chosen for one side into actions. Null comes back when the
// data source, key, entry or item is missing. makeAsset yields no item for a course, so a course
// has no swipes on either side.
std::shared_ptr<platform::SwipeActionsConfiguration> CollectionDetailViewController::swipeConfiguration(
    platform::ListView& list, const platform::IndexPath& path, bool trailing) {
    auto key = dataSource ? dataSource->itemIdentifier(path) : std::nullopt;
    if (!key || !key->entry) return nullptr;
    auto item = makeAsset(*key->entry);
    if (!item) return nullptr;

    auto self = std::dynamic_pointer_cast<CollectionDetailViewController>(shared_from_this());
    auto controller = std::make_shared<AssetActionsController>(*item, path, self);
    controller->setTableView(std::static_pointer_cast<platform::ListView>(list.shared_from_this()));
    // The actions' handlers hold the controller; its own handler must not.
    std::weak_ptr<CollectionDetailViewController> weakSelf = self;
    std::weak_ptr<AssetActionsController> weakController = controller;
    // If the controller is gone by then, lock() gives null, and the row is handed the same null
    // that rowsDropActions uses to clear it.
    controller->completionHandler = [weakSelf, weakController](SwipeAction action, const Asset&, const platform::IndexPath& at) {
        if (auto screen = weakSelf.lock()) screen->handleSwipeActionCompleted(action, at, weakController.lock());
    };

    // Admin mode drops the personal actions: the trailing side keeps only Share and the leading
    // list stays empty. Outside it the kinds follow the item's state, so an item that is saved but
    // not liked gets Like, Unsave and Share, in that order.
    const bool admin = NUVAppSession::sharedSessionIsInAdminMode();
    std::vector<SwipeAction> kinds;
    if (trailing) {
        if (!admin) {
            kinds.push_back(item->isLiked ? SwipeAction::Liked : SwipeAction::Like);
            kinds.push_back(item->isSaved ? SwipeAction::Unsave : SwipeAction::Save);
        }
        kinds.push_back(SwipeAction::Share);
        controller->trailingActions = kinds;
    } else {
        if (!admin) {
            kinds.push_back(item->isDisliked ? SwipeAction::Disliked : SwipeAction::Dislike);
            kinds.push_back(SwipeAction::ReportIssue);
        }
        controller->leadingActions = kinds;
    }
    // swipeActions is told only the side and the item, so the kinds must be stored on the
    // controller before this call.
    return platform::SwipeActionsConfiguration::with(controller->swipeActions(trailing, *item));
}

std::shared_ptr<platform::SwipeActionsConfiguration> CollectionDetailViewController::leadingSwipeActions(
    platform::ListView& list, const platform::IndexPath& path) {
    return swipeConfiguration(list, path, false);
}

std::shared_ptr<platform::SwipeActionsConfiguration> CollectionDetailViewController::trailingSwipeActions(
    platform::ListView& list, const platform::IndexPath& path) {
    return swipeConfiguration(list, path, true);
}

// If the list has a swipeable cell at the path, that cell takes over the controller that ran the
// action. Only Save and Unsave go on to a delayed reload; the other actions end after this
// handover.
void CollectionDetailViewController::handleSwipeActionCompleted(SwipeAction action, const platform::IndexPath& path,
                                                                const std::shared_ptr<AssetActionsController>& controller) {
    if (auto list = listView())
        if (auto row = std::dynamic_pointer_cast<AssetSwipeableCell>(list->cellForRow(path))) row->setActionsController(controller);
    if (action != SwipeAction::Save && action != SwipeAction::Unsave) return;
    std::weak_ptr<CollectionDetailViewController> weakSelf =
        std::dynamic_pointer_cast<CollectionDetailViewController>(shared_from_this());
    // The weak reference lets the screen go away during the delay, in which case the reload is
    // skipped.
    platform::DispatchQueue::main()->asyncAfter(ActionsReloadDelay, [weakSelf, path] {
        if (auto screen = weakSelf.lock()) screen->reloadEntry(path);
    });
}

// Marks the row's key for reload in the current snapshot and applies that snapshot, so the order
// and number of rows stay as they are. A path that no longer has a key does nothing.
void CollectionDetailViewController::reloadEntry(const platform::IndexPath& path) {
    if (!dataSource) return;
    auto key = dataSource->itemIdentifier(path);
    if (!key) return;
    auto snapshot = dataSource->snapshot();
    snapshot.reloadItems({*key});
    // Set before apply, so that the animated update below can use it.
    dataSource->setDefaultRowAnimation(platform::RowAnimation::Automatic);
    dataSource->apply(snapshot, true);
}

// Fills the sheet before presenting it: subtitle and item, then the delegate, then the style for
// the current width. If the collection is missing or has no ID, the sheet still opens, but without
// a subtitle or asset from here.
void CollectionDetailViewController::moreOptions() {
    auto sheet = std::dynamic_pointer_cast<OptionsViewController>(NUVStoryboardAdditions::instantiateOptionsVC());
    if (!sheet) return;
    auto self = std::dynamic_pointer_cast<CollectionDetailViewController>(shared_from_this());

    if (auto ID = collection ? collection->guidedLearningID() : std::nullopt) {
        if (sections) {
            const auto format = NUVLocalization::sharedLocalizer().localizedValueForKey(ActionsItemsCompletedKey);
            // The completed count goes in first and the required count second: 3 completed items
            // with 5 required are filled in as "3" and "5".
            sheet->subtitleText = platform::TextTemplate::fill(
                format, {std::to_string(CollectionSection::completedCount(*sections)),
                         std::to_string(CollectionSection::requiredCount(*sections))});
        }
        // Metadata may be missing here, unlike in makeAsset, which then gives up. The item is
        // still made from the collection's ID and still gets its pictures from disk and its saved
        // and liked state, but no title, link or image URLs.
        auto meta = collection->guidedLearningMetaData();
        auto item = Asset::keyForm(AssetType::Collection, *ID, meta ? meta->principalID() : std::nullopt,
                                   meta ? std::optional<std::string>(meta->partNumber()) : std::nullopt);
        item.asset = collection;
        item.image = actionsPictureOnDisk(NUVImageTypeCollection, *ID);
        item.darkImage = actionsPictureOnDisk(NUVImageTypeCollectionDark, *ID);
        if (meta) {
            item.deepLink = meta->deepLinkURL();
            item.title = meta->title();
            item.imageURL = meta->portraitImageURL();
            // Without a dark picture's URL the portrait one stands in, so imageURL has to be
            // assigned before this line.
            item.darkImageURL = meta->darkImageURL() ? std::optional<std::string>(meta->darkImageURL()) : item.imageURL;
        }
        item.isSaved = DiscoverPersistentService::assetWithUserState(item);
        const auto [liked, disliked] = DiscoverPersistentService::assetWithLikeState(item);
        item.isLiked = liked;
        item.isDisliked = disliked;
        sheet->asset = item;
    }

    auto handler = OptionsHandler::make(self);
    handler->setOptionSelectedDelegate(std::static_pointer_cast<OptionSelectionDelegate>(self));
    sheet->delegate = handler;

    // Regular width uses a popover with this screen as its delegate, which brings repositioning to
    // popoverPresentationControllerWillRepositionPopover. Otherwise the Custom style and the
    // transitioning delegate go together: they lead to presentationControllerFor, which makes the
    // half-height presentation.
    if (isRegularWidth()) {
        sheet->setModalPresentationStyle(ModalPresentationStyle::Popover);
        if (auto popover = sheet->popoverPresentationController()) {
            const auto& right = navigationItem()->rightBarButtonItems();
            // front() needs a non-empty list, so without right bar items the popover gets no bar
            // button anchor here.
            if (!right.empty()) popover->setBarButtonItem(right.front());
            popover->setDelegate(std::static_pointer_cast<platform::PopoverPresentationControllerDelegate>(self));
        }
        sheet->setPreferredContentSize(modal::scaledSheetSize(Modal::Options));
    } else {
        sheet->setModalPresentationStyle(ModalPresentationStyle::Custom);
        sheet->setTransitioningDelegate(std::static_pointer_cast<platform::TransitioningDelegate>(self));
    }
    present(sheet, true);
}

// The kind is compared in lower case, so "Wrapper" and "WRAPPER" both go out as "wrapper"; another
// kind, or missing metadata, goes out as "RECOMMENDATION". A collection without an ID is still
// presented, with its record but no ID key.
void CollectionDetailViewController::openRelatedCollection(const Collection& related) {
    if (!related) return;
    auto meta = related->guidedLearningMetaData();
    auto kind = meta ? std::optional<std::string>(meta->recommendationType()) : std::nullopt;
    const bool wrapper = kind && platform::Text::lowercased(*kind) == "wrapper";
    ActivityEntityInfo info;
    info.set(ActivityEntityInfo::EntityTypeKey, wrapper ? "wrapper" : "RECOMMENDATION");
    if (auto ID = related->guidedLearningID()) info.set(ActivityEntityInfo::EntityIdKey, *ID);
    info.setObject(ActivityEntityInfo::EntityKey, related);
    activityPresentationController()->presentEntityInfo(info, navigationController(), false, "Collection", selectionSourceID());
}

// A null badge is still handed to the detail controller and counts as not earned, as does one
// whose earned flag is empty. That result only picks the sheet size in regular width; in compact
// width the detail is pushed, if there is a navigation controller.
void CollectionDetailViewController::openBadge(const std::shared_ptr<NUVAchievementBadgeUserData>& badge) {
    auto detail = std::make_shared<AchievementBadgesDetailController>();
    detail->setAchievementBadge(badge);
    if (isRegularWidth()) {
        const bool earned = badge && badge->earnedBadge().value_or(false);
        auto sheet = platform::NavigationController::withRoot(detail);
        sheet->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
        sheet->setPreferredContentSize(modal::scaledSheetSize(earned ? Modal::BadgeDetailEarned : Modal::BadgeDetail));
        present(sheet, true);
    } else if (auto navigation = navigationController()) {
        navigation->pushViewController(detail, true);
    }
}

// The description gets a navigation controller of its own, whose bar can show the title. Compact
// width presents it too, without setting a style or size, where openBadge and openCourse push
// instead.
void CollectionDetailViewController::showDescriptionControllerWith(const std::optional<std::string>& text,
                                                                   const std::optional<std::string>& title) {
    auto description = std::make_shared<DescriptionViewController>();
    description->setText(text);
    description->navigationItem()->setTitle(title);
    auto sheet = platform::NavigationController::withRoot(description);
    if (isRegularWidth()) {
        sheet->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
        sheet->setPreferredContentSize(modal::scaledSheetSize(Modal::More));
    }
    present(sheet, true);
}

// Null until there is a header view, so callers have to test the result.
std::shared_ptr<CollectionImageView> CollectionDetailViewController::headerCollectionImageView() {
    return headerView ? headerView->collectionImageView() : nullptr;
}

// Serves the Custom style that moreOptions sets. If no presenting controller is given, the source
// takes its place.
std::shared_ptr<platform::PresentationController> CollectionDetailViewController::presentationControllerFor(
    const std::shared_ptr<platform::ViewController>& presented, const std::shared_ptr<platform::ViewController>& presenting,
    const std::shared_ptr<platform::ViewController>& source) {
    return std::make_shared<HalfModalPresentationController>(presented, presenting ? presenting : source);
}

void CollectionDetailViewController::popoverPresentationControllerWillRepositionPopover(
    platform::PopoverPresentationController& popover, platform::Rect& rect, std::shared_ptr<platform::View>& view) {
    // The view passed in wins over the popover's own source view; with neither, rect keeps the
    // value it came with.
    auto source = view ? view : popover.sourceView();
    if (source) {
        const auto bounds = source->bounds();
        // The anchor becomes a 1 by 1 rect at the middle of the source's bounds: for a view 200
        // wide and 80 high it sits at 100, 40.
        rect = platform::Rect{bounds.size.width / 2, bounds.size.height / 2, 1, 1};
    }
    if (auto label = headerView ? headerView->collectionDescription() : nullptr) view = label;
}

}  // namespace zova
