// The pager's answers to a page's controls: the options menu, related content, the whole
// description, and the offline check.

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/presentations/Menu.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/discover/ui/ActivityEntityInfo.hpp"
#include "Zova/discover/ui/ZovaPlusMenuHandler.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/shortvideo/ui/page/ZOVAPlusScrollViewCell.hpp"
#include "Zova/shortvideo/ui/pager/ExpansionTextViewController.hpp"
#include "Zova/shortvideo/ui/pager/PagerSteps.hpp"
#include "Zova/shortvideo/ui/pager/ZOVAPlusScrollPageViewController.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {

namespace {

std::string localized(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

}  // namespace

// The menu is built at this call, not when it opens, so its Save or Saved entry shows the state of
// the entry at that moment. The save and unsave choices therefore call this method again to swap
// the entry. The button's tag must already hold the row of its page, because menuActions looks the
// entry up by it.
void ZOVAPlusScrollPageViewController::showActionMenuButtons(const std::shared_ptr<platform::Button>& sender) {
    if (!sender) return;
    sender->setMenu(platform::Menu::make("", menuActions(sender)));
    sender->setShowsMenuAsPrimaryAction(true);
}

// Share comes first and is offered in every mode. Outside view-as mode either Saved or Save
// follows, depending on the entry's flag, and then Report. Each action is wrapped by onEntry,
// which does the checks the steps rely on.
std::vector<std::shared_ptr<platform::MenuAction>> ZOVAPlusScrollPageViewController::menuActions(const std::shared_ptr<platform::Button>& button) {
    // The button holds the menu and the menu holds these closures, so a strong reference to the
    // button here could keep it alive through its own menu. The weak ones also let a choice made
    // after the pager or button has gone do nothing.
    std::weak_ptr<ZOVAPlusScrollPageViewController> weak = weakSelf();
    std::weak_ptr<platform::Button> weakButton = button;
    // Each choice looks its entry up again by the button's tag: the page may show another by then.
    auto onEntry = [weak, weakButton](auto step) {
        return [weak, weakButton, step](platform::MenuAction&) {
            auto self = weak.lock();
            auto sender = weakButton.lock();
            if (!self || !sender) return;
            const auto* entry = self->entryAt(sender->tag());
            if (!entry || !entry->zovaPlusAsset) return;
            // The entry is a plain pointer into the pager's data, so it is fetched for this one
            // call and not kept. A step may use the entry without checks, since its asset was
            // tested just above.
            step(*self, *entry, sender);
        };
    };
    std::vector<std::shared_ptr<platform::MenuAction>> actions;
    actions.push_back(platform::MenuAction::make(
        localized(ShareTitleKey), ShareImage, onEntry([](ZOVAPlusScrollPageViewController& self, const ZovaPlusEntry& entry, const auto& sender) {
            ZovaPlusMenuHandler::make(std::static_pointer_cast<platform::ViewController>(self.shared_from_this()))
                ->shareItemLink(*entry.zovaPlusAsset, sender);
        })));
    // In view-as mode the learner's own state must not change, so the list ends after Share.
    if (NUVAppSession::sharedSession().isViewAsMode()) return actions;
    const auto* entry = entryAt(button ? button->tag() : -1);
    // A null button, a missing entry, a missing asset and an unset flag all count as not saved,
    // which offers Save.
    bool saved = entry && entry->zovaPlusAsset && entry->zovaPlusAsset->isSaved().value_or(false);
    if (saved) {
        actions.push_back(platform::MenuAction::make(
            localized(SavedTitleKey), SavedImage, onEntry([](ZOVAPlusScrollPageViewController& self, const ZovaPlusEntry& entry, const auto& sender) {
                // The flag changes before the menu is rebuilt because menuActions reads it to
                // choose the entry. Rebuilding first would offer the same choice again. The menu
                // does not wait for the handler's request to finish.
                entry.zovaPlusAsset->setIsSaved(false);
                ZovaPlusMenuHandler::make(std::static_pointer_cast<platform::ViewController>(self.shared_from_this()))
                    ->unsaveItem(*entry.zovaPlusAsset);
                self.showActionMenuButtons(sender);
            })));
    } else {
        actions.push_back(platform::MenuAction::make(
            localized(SaveTitleKey), SaveImage, onEntry([](ZOVAPlusScrollPageViewController& self, const ZovaPlusEntry& entry, const auto& sender) {
                entry.zovaPlusAsset->setIsSaved(true);
                // Saving passes the learner's rating along with the asset, while unsaving needs
                // the asset alone.
                ZovaPlusMenuHandler::make(std::static_pointer_cast<platform::ViewController>(self.shared_from_this()))
                    ->saveItem(*entry.zovaPlusAsset, entry.zovaPlusUserRating);
                self.showActionMenuButtons(sender);
            })));
    }
    actions.push_back(platform::MenuAction::make(
        localized(ReportTitleKey), ReportImage, onEntry([](ZOVAPlusScrollPageViewController& self, const ZovaPlusEntry& entry, const auto&) {
            ZovaPlusMenuHandler::make(std::static_pointer_cast<platform::ViewController>(self.shared_from_this()))
                ->reportIssue(*entry.zovaPlusAsset);
        })));
    return actions;
}

// The sender's tag leads to both the entry, which names the linked entity's id and type, and the
// page, which holds the related object. Any piece that is missing ends the tap silently.
void ZOVAPlusScrollPageViewController::handleRelatedResourse(const std::shared_ptr<platform::View>& sender) {
    if (!sender) return;
    const auto* entry = entryAt(sender->tag());
    if (!entry || !entry->zovaPlusAsset) return;
    auto linked = entry->zovaPlusAsset->linkedEntity();
    if (!linked || !linked->dictionary()) return;
    auto entityID = (*linked)["entityId"].integerValue();
    auto entityType = (*linked)["entityType"].textValue();
    if (!entityID || !entityType) return;
    auto page = pageAt(sender->tag());
    if (!page) return;
    const bool viewAs = NUVAppSession::sharedSession().isViewAsMode();
    std::optional<ActivityEntityInfo> info;
    // The type and the object held by the page must agree. A "RECOMMENDATION" link on a page
    // without a related collection leaves info empty, and so does an unknown type, so nothing is
    // presented.
    if (*entityType == "RECOMMENDATION" && page->relatedCollection()) {
        const auto& collection = page->relatedCollection();
        info = ActivityEntityInfo::forEntity("RECOMMENDATION", *entityID);
        info->setObject(ActivityEntityInfo::EntityKey, collection);
        // View-as mode only leaves out the metric; the collection still opens. Missing metadata or
        // a missing id is reported as 0.
        if (!viewAs) {
            auto meta = collection->guidedLearningMetaData();
            NUVMetricsEvent::captureEvent(NUVMetricsEvent::CollectionTappedEvent,
                                          platform::Dictionary{{"eventFromID", meta ? meta->guidedLearningID().value_or(0) : 0},
                                                               {"eventFrom", EventSource}});
        }
    } else if (*entityType == "ASSET" && page->relatedResource()) {
        const auto& resource = page->relatedResource();
        info = ActivityEntityInfo::forEntity("ASSET", *entityID);
        info->setObject(ActivityEntityInfo::EntityKey, resource);
        if (!viewAs) {
            auto meta = resource->metaData();
            NUVMetricsEvent::captureEvent(NUVMetricsEvent::ContentTappedEvent,
                                          platform::Dictionary{{"eventFromID", meta ? meta->assetID().value_or(0) : 0},
                                                               {"eventFrom", EventSource}});
        }
    }
    if (!info) return;
    activityPresentationController()->presentEntityInfo(*info, navigationController(), true, EventSource, 0);
}

// The text screen is put inside a navigation controller, and it is that controller which is
// presented as a popover.
void ZOVAPlusScrollPageViewController::presentExpansionText(const std::shared_ptr<platform::View>& source, const std::string& text) {
    auto screen = std::dynamic_pointer_cast<ExpansionTextViewController>(NUVStoryboardAdditions::instantiateExpansionTextVC());
    if (!screen) return;
    screen->setText(text);
    auto navigation = platform::NavigationController::withRoot(screen);
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
    // The anchor is set before presenting, because the popover takes its position from the source
    // view and rectangle. Without a source the rectangle is left alone.
    if (auto popover = navigation->popoverPresentationController()) {
        popover->setSourceView(source);
        if (source) popover->setSourceRect(source->bounds());
    }
    present(navigation, true);
}

// Only the first offline call shows the alert and skips the reload. The flag is not reset here, so
// a second call while still offline goes on to reload the grid.
void ZOVAPlusScrollPageViewController::checkNetworkAndReload() {
    if (!hasShownOfflineAlert_ && !pagersteps::networkAvailable()) {
        hasShownOfflineAlert_ = true;
        auto alert = platform::AlertDialog::make(std::nullopt, localized(OfflineMessageKey));
        alert->addAction(platform::AlertDialogAction::make(localized(OKTitleKey), platform::AlertDialogAction::Style::Default));
        present(alert, true);
        return;
    }
    // The selection is set back to the page of the last drag before the reload, so cells made by
    // it already find the right row selected.
    selectedIndex_ = lastIndex_;
    if (auto grid = collectionView()) grid->reloadData();
}

}  // namespace zova
