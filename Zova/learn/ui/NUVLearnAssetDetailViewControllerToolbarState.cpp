// The asset buttons' state for the page shown, the bar's page counter, the title item and the
// back swipe.
#include <string>

#include "Platform/storage/Device.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/ProgressView.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/ui/NUVDownloadButtonTitleType.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewCell.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailToolbarManager.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/tasks/NUVLearnNetworkContentFetcher.hpp"

namespace zova {

namespace {

// Derives the toolbar buttons, the counter text and the back swipe from the pager's current page.
// The results are not refreshed by themselves, so these updates have to run again whenever the
// page or its download state changes, as scrollViewDidScroll does for the page. A running download
// takes precedence over the other download button states, and an absent asset is looked up as id
// 0.
bool toolbarStateIsDownloading(const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    const std::int64_t id = asset ? asset->assetID().value_or(0) : 0;
    return NUVLearnNetworkContentFetcher::sharedInstance().isLearnAssetDownloading(id);
}

}  // namespace

// The order of the branches decides the result: a running download first, then media, then
// anything downloaded, and only then the remaining types. A downloaded COURSE therefore gets View
// with a trash button and its event is not looked at.
void NUVLearnAssetDetailViewController::updateToolBarItems() {
    auto manager = toolbarManager_;
    if (!manager) return;
    auto asset = currentAsset();
    // Shown again on each pass, because a TRAININGSHELL page hides them all and the next page
    // would otherwise inherit that.
    manager->setAllButtonsHidden(false);

    auto meta = asset ? asset->metaData() : nullptr;
    // Missing metadata leaves the type empty, which matches no named type and ends at Download
    // unless the asset is downloaded.
    const std::string type = meta ? meta->assetContentType().value_or("") : "";
    const bool downloaded = asset && asset->isDownloaded().value_or(false);
    const auto setTitle = [&](NUVDownloadButtonTitleType title, bool trash, bool enabled = true) {
        manager->setDownloadButtonTitleType(title);
        manager->toggleTrashButton(trash);
        // A course waiting for its invitation disables the button; the next asset enables it again.
        if (downloadButton_) downloadButton_->setEnabled(enabled);
    };
    if (toolbarStateIsDownloading(asset)) {
        setTitle(NUVDownloadButtonTitleType::CancelDownload, false);
    } else if (type == "VIDEO" || type == "AUDIO") {
        // Media offers Play whether or not it is downloaded; only the trash button depends on the
        // download.
        setTitle(NUVDownloadButtonTitleType::Play, downloaded);
    } else if (downloaded) {
        // Downloaded certification content gets no trash button, unlike other downloaded assets.
        if (meta && meta->isCertificationContent().value_or(false)) setTitle(NUVDownloadButtonTitleType::Certification, false);
        else setTitle(NUVDownloadButtonTitleType::View, true);
    } else if (type == "TRAININGSHELL") {
        manager->setAllButtonsHidden(true);
    } else if (type == "COURSE") {
        // The event is taken from the cell on screen, not from the asset, so a page without a cell
        // yet also counts as waiting for its invitation.
        auto cell = currentCell();
        if (!cell || !cell->event())
            setTitle(NUVDownloadButtonTitleType::WaitingForInvitation, false, false);
        else if (sublevelInfo_ || goToEventsOnCourseSelection_)
            setTitle(NUVDownloadButtonTitleType::GoToEvents, false);
        else
            setTitle(NUVDownloadButtonTitleType::View, false);
    } else if (type == "RECOMMENDATION") {
        setTitle(NUVDownloadButtonTitleType::View, false);
    } else {
        setTitle(NUVDownloadButtonTitleType::Download, false);
    }

    // Without an asset the manager keeps the one it had, though the favourite button is still
    // configured below.
    if (asset) {
        manager->setAsset(asset);
        manager->setFavorite(asset->isFavorite().value_or(false));
    }
    manager->configureFavoriteButton();
    // The progress bar is only ever hidden here; during a download it is left as it is.
    if (!toolbarStateIsDownloading(asset))
        if (auto bar = manager->downloadProgressBar()) bar->setHidden(true);
}

void NUVLearnAssetDetailViewController::updateNavigationBarItems() {
    // In these two modes, and with fewer than two assets, the title keeps its present text.
    if (communicationLinkedAsset_ || searchFetchedResultsController_) return;
    const auto count = currentAssets().size();
    if (count < 2) return;
    const bool rightToLeft =
        NUVApplicationAdditions::userInterfaceLayoutDirection() == platform::Device::LayoutDirection::RightToLeft;
    // Right to left, the count runs backwards: with 5 assets, index 1 shows as 2 left to right and
    // as 5 - 1 = 4 right to left, and index 0 shows as 5.
    const std::uint64_t position = rightToLeft ? count - currentAssetIndex_ : currentAssetIndex_ + 1;
    setNavigationItemTitleViewText(std::to_string(position) + " " +
                                   NUVLocalization::sharedLocalizer().localizedStringForKey(PositionOfTitleKey) + " " +
                                   std::to_string(count));
}

// The label is the item's custom view because setNavigationItemTitleViewText casts that view back
// to a Label to change the text. If the named font is not available, the system font of the same
// size is used.
std::shared_ptr<platform::BarButtonItem> NUVLearnAssetDetailViewController::createTitleItem() {
    auto label = std::make_shared<platform::Label>();
    label->setFont(platform::Font::named(TitleFontName, TitleFontSize)
                       .value_or(platform::Font::systemFont(TitleFontSize, platform::FontWeight::Medium)));
    label->setTextColor(platform::Color::white());
    return platform::BarButtonItem::withCustomView(label);
}

void NUVLearnAssetDetailViewController::setNavigationItemTitleViewText(const std::string& text) {
    auto label = titleItem_ ? std::dynamic_pointer_cast<platform::Label>(titleItem_->customView()) : nullptr;
    if (!label) return;
    label->setText(text);
    // Has to follow setText, since the size depends on the new text; going from "9" to "10" needs
    // a wider label.
    label->sizeToFit();
}

// Disables the button in training mode and points it at favoriteClicked; without a favourite
// button it does nothing.
void NUVLearnAssetDetailViewController::resetFavoriteButton() {
    if (!favoriteButton_) return;
    favoriteButton_->setEnabled(!NUVAppSession::sharedSession().isTrainingMode());
    // The scene's item reaches favoriteClicked whatever action it was given.
    std::weak_ptr<NUVLearnAssetDetailViewController> weak =
        std::static_pointer_cast<NUVLearnAssetDetailViewController>(shared_from_this());
    // The item owns this action, so capturing the item strongly would form a cycle and keep it
    // alive.
    std::weak_ptr<platform::BarButtonItem> item = favoriteButton_;
    favoriteButton_->setAction(platform::Action(FavoriteClickedAction, [weak, item](platform::Object*, const platform::Event*) {
        if (auto self = weak.lock()) self->favoriteClicked(item.lock());
    }));
}

// The back swipe works only on the first page; on later pages a swipe in that direction is needed
// to reach the previous asset.
void NUVLearnAssetDetailViewController::enableInteractivePopGestureRecognizer() {
    if (auto navigation = navigationController()) navigation->setInteractivePopGestureEnabled(currentAssetIndex_ == 0);
}

}  // namespace zova
