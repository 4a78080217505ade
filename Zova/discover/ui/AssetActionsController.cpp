/*
 * Turns the requests of one row into calls on an options handler or into a presented sheet. A
 * tapped swipe button runs performAction, then the completion handler, then reports that it is
 * done. Actions read and replace swipeAsset, and the accessibility list, the link and the subject
 * are worked out from that same field. The share sheet receives this object as its item source and
 * calls back for the link and the subject. Actions need a live presenting controller and do
 * nothing once it is gone.
 */
#include "Zova/discover/ui/AssetActionsController.hpp"

#include "Platform/foundation/URL.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/lists/core/LayoutAttributes.hpp"
#include "Platform/ui/lists/core/SwipeAction.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/admin/ui/NUVProfileFeedbackViewController.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/discover/ui/OptionsHandler.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"

namespace zova {

AssetActionsController::AssetActionsController(Asset asset, platform::IndexPath path, const std::shared_ptr<platform::ViewController>& controller)
    : indexPath(path), swipeAsset(std::move(asset)), controller_(controller) {}

AssetActionsController::~AssetActionsController() = default;

const std::vector<std::string>& AssetActionsController::excludedActivityTypes() { return OptionsHandler::excludedShareActivityTypes(); }

// The asset passed in is copied into each button for the completion handler, while performAction
// works on swipeAsset.
std::vector<std::shared_ptr<platform::SwipeAction>> AssetActionsController::swipeActions(bool trailing, const Asset& asset) {
    const auto& list = trailing ? trailingActions : leadingActions;
    std::vector<std::shared_ptr<platform::SwipeAction>> actions;
    if (list.empty()) return actions;
    // Each button's handler holds the controller strongly, so it outlives its cell while the
    // buttons exist. This needs the controller to be owned by a shared_ptr already.
    auto self = std::static_pointer_cast<AssetActionsController>(shared_from_this());
    const auto category = platform::TraitCollection::current().preferredContentSizeCategory;
    const auto background = NUVColorAdditions::namedColor("CellSwipeBackgroundColor");
    for (auto kind : list) {
        // The first action, and any repeat of it, is the destructive one.
        const auto style = kind == list.front() ? platform::SwipeAction::Style::Destructive : platform::SwipeAction::Style::Normal;
        auto action = std::make_shared<platform::SwipeAction>(
            style, std::nullopt, [self, kind, asset](platform::SwipeAction&, platform::View&, platform::SwipeAction::Completion done) {
                // The action comes first, so the completion handler finds the controller with its
                // updated swipeAsset.
                self->performAction(kind);
                if (self->completionHandler) self->completionHandler(kind, asset, self->indexPath);
                if (done) done(true);
            });
        action->setImage(swipeImage(kind, category));
        action->setBackgroundColor(background);
        actions.push_back(std::move(action));
    }
    return actions;
}

void AssetActionsController::performAction(SwipeAction action) {
    auto presenter = controller();
    if (!presenter) return;
    auto handler = OptionsHandler::make(presenter);
    switch (action) {
        case SwipeAction::Save:
        case SwipeAction::Unsave:
            // The asset's state chooses the direction, not the case.
            swipeAsset = swipeAsset.isSaved ? handler->unsave(swipeAsset) : handler->save(swipeAsset);
            break;
        case SwipeAction::Like:
        // Like and Liked are the two faces accessibilityActions picks from the asset's state; both
        // lead to the same call, and the asset passed along carries the current state. Dislike and
        // Disliked work the same way.
        case SwipeAction::Liked: swipeAsset = handler->like(swipeAsset); break;
        case SwipeAction::Dislike:
        case SwipeAction::Disliked: swipeAsset = handler->dislike(swipeAsset); break;
        case SwipeAction::Share:
            // The table wins when both views are set. A grid item without layout attributes has no
            // rectangle to anchor to, so nothing is shared.
            if (auto table = tableView()) {
                share(table->rectForRow(indexPath), true);
            } else if (auto grid = collectionView()) {
                if (auto attributes = grid->layoutAttributesForItem(indexPath)) share(attributes->frame(), false);
            }
            break;
        case SwipeAction::ReportIssue: reportIssue(swipeAsset); break;
    }
}

// The rectangle must be in the coordinates of the view that inTable selects, because that view
// becomes the popover's source: a row's rectangle goes with true, a grid item's frame with false.
void AssetActionsController::share(platform::Rect rect, bool inTable) {
    auto presenter = controller();
    if (!presenter) return;
    auto self = std::static_pointer_cast<AssetActionsController>(shared_from_this());
    // The sheet gets the controller rather than a finished link, so link and subject are read from
    // swipeAsset when the sheet asks for them.
    auto sheet = platform::ShareSheet::make({platform::ActivityItem(std::static_pointer_cast<platform::ActivityItemSource>(self))});
    sheet->setExcludedActivityTypes(excludedActivityTypes());
    // The style is set first because the popover controller requested next belongs to it.
    sheet->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
    if (auto popover = sheet->popoverPresentationController()) {
        popover->setSourceRect(rect);
        std::shared_ptr<platform::View> anchor;
        if (inTable)
            anchor = tableView();
        else
            anchor = collectionView();
        popover->setSourceView(anchor);
        const platform::FontMetrics metrics(platform::TextStyle::Title1);
        const auto category = presenter->view()->traitCollection().preferredContentSizeCategory;
        // The size follows the presenter's text size along the Title1 curve, so the popover grows
        // with its text.
        sheet->setPreferredContentSize({metrics.scaledValue(OptionsHandler::SharePopoverWidth, category),
                                        metrics.scaledValue(OptionsHandler::SharePopoverHeight, category)});
    }
    presenter->present(sheet, true);
}

// The stored object has a general type, so each case casts it to the record that its asset type
// should hold. A record of another class, or one without metadata, gives no link, and courses and
// collection sections have none at all. The switch has no default, which lets the compiler point
// out a new asset type; the last return covers values outside the enum.
std::optional<std::string> AssetActionsController::shareLink() const {
    const auto& object = swipeAsset.asset;
    switch (swipeAsset.assetType) {
        case AssetType::Resource:
            if (auto user = std::dynamic_pointer_cast<NUVLearnAssetUserData>(object))
                if (auto meta = user->metaData()) return meta->deepLinkURL();
            return std::nullopt;
        case AssetType::Collection:
            if (auto user = std::dynamic_pointer_cast<NUVGuidedLearningUserData>(object))
                if (auto meta = user->guidedLearningMetaData()) return meta->deepLinkURL();
            return std::nullopt;
        case AssetType::ZovaPlus:
            if (auto item = std::dynamic_pointer_cast<NUVZovaPlusAsset>(object)) return item->deepLink();
            return std::nullopt;
        case AssetType::Course:
        case AssetType::CollectionSection: return std::nullopt;
    }
    return std::nullopt;
}

// Finds the title through the same casts as shareLink, but a missing title becomes empty text, so
// the sheet gets a subject in all cases.
std::string AssetActionsController::shareSubject() const {
    const auto& object = swipeAsset.asset;
    std::optional<std::string> title;
    switch (swipeAsset.assetType) {
        case AssetType::Resource:
            if (auto user = std::dynamic_pointer_cast<NUVLearnAssetUserData>(object))
                if (auto meta = user->metaData()) title = meta->title();
            break;
        case AssetType::Collection:
            if (auto user = std::dynamic_pointer_cast<NUVGuidedLearningUserData>(object))
                if (auto meta = user->guidedLearningMetaData()) title = meta->title();
            break;
        case AssetType::ZovaPlus:
            if (auto item = std::dynamic_pointer_cast<NUVZovaPlusAsset>(object)) title = item->title();
            break;
        case AssetType::Course:
        case AssetType::CollectionSection: break;
    }
    return title.value_or("");
}

// No link, an empty link and one that does not parse all end in no item. The placeholder comes
// from here too, so an override changes both.
std::optional<platform::Pasteboard::Item> AssetActionsController::shareItem() {
    auto link = shareLink();
    if (!link || link->empty()) return std::nullopt;
    auto url = platform::URL::parse(*link);
    if (!url) return std::nullopt;
    return platform::Pasteboard::Item(*url);
}

std::optional<platform::Pasteboard::Item> AssetActionsController::placeholderItem(platform::ShareSheet&) { return sharePlaceholder(); }

std::optional<platform::Pasteboard::Item> AssetActionsController::itemForActivityType(platform::ShareSheet&, std::string_view) {
    return shareItem();
}

std::optional<std::string> AssetActionsController::subjectForActivityType(platform::ShareSheet&, std::string_view) {
    return shareSubject();
}

void AssetActionsController::reportIssue(const Asset& asset) {
    auto container = std::dynamic_pointer_cast<platform::NavigationController>(NUVStoryboardAdditions::instantiateProfileFeedbackVC());
    if (!container) return;
    const auto& stack = container->viewControllers();
    // The feedback form is the first controller of the navigation stack. It is filled before it is
    // presented; for a course or a collection section it stays as it was made.
    if (auto form = stack.empty() ? nullptr : std::dynamic_pointer_cast<NUVProfileFeedbackViewController>(stack.front())) {
        const auto& object = asset.asset;
        if (asset.assetType == AssetType::Resource) {
            if (auto user = std::dynamic_pointer_cast<NUVLearnAssetUserData>(object))
                if (auto meta = user->metaData()) {
                    form->setAssetID(meta->assetID());
                    form->setPrincipalAssetID(meta->principalAssetID());
                    form->setPartNumber(meta->partNumber().value_or(""));
                }
        } else if (asset.assetType == AssetType::Collection) {
            if (auto user = std::dynamic_pointer_cast<NUVGuidedLearningUserData>(object)) {
                // The ID comes from the user record itself, so it is filled in even when the
                // metadata is missing; the other two fields need the metadata.
                form->setAssetID(user->guidedLearningID());
                if (auto meta = user->guidedLearningMetaData()) {
                    form->setPrincipalAssetID(meta->principalID());
                    form->setPartNumber(meta->partNumber().value_or(""));
                }
            }
        } else if (asset.assetType == AssetType::ZovaPlus) {
            if (auto item = std::dynamic_pointer_cast<NUVZovaPlusAsset>(object)) {
                form->setAssetID(item->assetID());
                form->setPrincipalAssetID(item->principalAssetID());
                form->setPartNumber(item->partNumber().value_or(""));
            }
        }
    }
    // The presenter is looked up last; if it has gone, the prepared form is simply dropped.
    if (auto presenter = controller()) presenter->present(container, true);
}

// In admin mode the list is just Share. Otherwise the order is fixed: a saved resource that is
// neither liked nor disliked gives Unsave, Share, Like, ReportIssue, Dislike. A ZovaPlus asset has
// no dislike entry, so its list ends at ReportIssue.
std::vector<SwipeAction> AssetActionsController::accessibilityActions() const {
    std::vector<SwipeAction> actions;
    const bool admin = NUVAppSession::sharedSession().isInAdminMode();
    if (!admin) actions.push_back(swipeAsset.isSaved ? SwipeAction::Unsave : SwipeAction::Save);
    actions.push_back(SwipeAction::Share);
    if (admin) return actions;
    actions.push_back(swipeAsset.isLiked ? SwipeAction::Liked : SwipeAction::Like);
    actions.push_back(SwipeAction::ReportIssue);
    if (swipeAsset.assetType != AssetType::ZovaPlus) actions.push_back(swipeAsset.isDisliked ? SwipeAction::Disliked : SwipeAction::Dislike);
    return actions;
}

}  // namespace zova
