/*
 * Looks after the bars around an asset page: their colours, the download progress bar, and which
 * buttons the toolbar holds. Edits to the buttons work on a copy of the toolbar's item list, which
 * is then set back as a whole. What is taken out is remembered here, either as a full list when
 * everything is hidden or as positions for the favorite button and its spacer, so that it can
 * return to its place. The favorite state and the title type are stored first, and the button's
 * image and title are then derived from them. Controls are looked up again on each call, and a
 * missing one is skipped.
 */
#include "Zova/learn/ui/NUVLearnAssetDetailToolbarManager.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "Platform/storage/Device.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/Toolbar.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/ProgressView.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/geometry/Path.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/VisualFormat.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/foundation/NUVSystem.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/ui/NUVBundledImages.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

namespace {

// Compares pointers, so a null item would match a null entry; callers rule out null before asking.
bool toolbarManagerHasItem(const NUVLearnAssetDetailToolbarManager::Items& items,
                           const std::shared_ptr<platform::BarButtonItem>& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

// A heart, filled or as an outline, drawn as a template so the bar's tint colours it.
std::shared_ptr<platform::Image> toolbarManagerHeart(bool filled, const char* name) {
    constexpr double Side = 24;
    platform::ImageRenderer renderer({Side, Side}, 3);
    auto image = renderer.image([filled](platform::GraphicsContext& context) {
        platform::Path heart;
        // The outline starts at the bottom tip, climbs the left side to the notch at (12, 7.5) and
        // comes down the right. The two halves mirror each other about x = 12, so x values pair up
        // to 24, as 2.5 and 21.5 do; change a point on one side together with its partner.
        heart.moveTo({12, 20.5});
        heart.curveTo({2.5, 9.5}, {6, 16}, {2.5, 13});
        heart.curveTo({7.25, 4.5}, {2.5, 6.5}, {4.6, 4.5});
        heart.curveTo({12, 7.5}, {9.4, 4.5}, {11.2, 6});
        heart.curveTo({16.75, 4.5}, {12.8, 6}, {14.6, 4.5});
        heart.curveTo({21.5, 9.5}, {19.4, 4.5}, {21.5, 6.5});
        heart.curveTo({12, 20.5}, {21.5, 13}, {18, 16});
        heart.close();
        context.setFillColor(platform::Color::white());
        context.setStrokeColor(platform::Color::white());
        context.setLineWidth(1.8);
        context.setLineJoin(platform::LineJoin::Round);
        if (filled) context.fillPath(heart);
        else context.strokePath(heart);
    });
    if (!image) return nullptr;
    return image->withName(name)->withRenderingMode(platform::ImageRenderingMode::AlwaysTemplate);
}

// The system version as a number ("6.8.0-41" reads 6.8); text that is no number reads 0.
double toolbarManagerSystemVersion() {
    const std::string version = NUVSystem::sharedSystem().systemVersion();
    return std::strtod(version.c_str(), nullptr);
}

}  // namespace

NUVLearnAssetDetailToolbarManager::NUVLearnAssetDetailToolbarManager() = default;
NUVLearnAssetDetailToolbarManager::~NUVLearnAssetDetailToolbarManager() = default;

// Checks that the view is loaded before asking for it, so that a lookup from here doesn't itself
// trigger loading. Callers must cope with null.
std::shared_ptr<platform::View> NUVLearnAssetDetailToolbarManager::view() const {
    auto controller = viewController();
    return controller && controller->isViewLoaded() ? controller->view() : nullptr;
}

void NUVLearnAssetDetailToolbarManager::initializeInterface() {
    if (auto item = navigationItem())
        if (auto title = std::dynamic_pointer_cast<platform::Label>(item->titleView()))
            title->setTextColor(platform::Color::white());
    if (auto bar = navigationBar()) bar->setTintColor(platform::Color::white());
    if (auto bar = toolBar()) {
        bar->setBarStyle(platform::Toolbar::BarStyle::Black);
        bar->setTranslucent(platform::Device::current().idiom() == platform::Device::Idiom::Tablet);
    }
    // A version text that isn't a number reads 0 and so counts as older than any positive limit.
    if (auto favorite = favoriteButton(); favorite && toolbarManagerSystemVersion() < FavoriteInsetsBelowSystemVersion)
        favorite->setImageInsets({0, FavoriteImageSideInset, 0, FavoriteImageSideInset});
    if (auto download = downloadButton()) download->setTitleColor(platform::Color::gray(), true);
}

std::shared_ptr<platform::ProgressView> NUVLearnAssetDetailToolbarManager::createProgressBar() const {
    auto bar = std::make_shared<platform::ProgressView>(platform::ProgressView::Style::Bar);
    auto shown = view();
    const double width = shown ? shown->bounds().width() : 0;
    // The height is copied from the bar being replaced, so the first bar starts at 0.
    // createProgressView then sizes the bar by constraints instead of this frame.
    const double height = downloadProgressBar_ ? downloadProgressBar_->frame().height() : 0;
    bar->setFrame({0, 0, width, height});
    bar->setProgressTintColor(NUVColorAdditions::globalTintColor());
    bar->setProgress(0);
    return bar;
}

void NUVLearnAssetDetailToolbarManager::createProgressView() {
    auto bar = createProgressBar();
    // Stored only after createProgressBar has read the previous bar's height, and before the
    // toolbar check, so the member is set even when there is no toolbar to put the bar in.
    downloadProgressBar_ = bar;
    bar->setHidden(true);
    // Must be off before the constraints below are activated, or the frame would yield constraints
    // of its own that conflict with them.
    bar->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto toolbar = toolBar();
    if (!toolbar) return;
    toolbar->addSubview(bar);
    const std::map<std::string, std::shared_ptr<platform::View>> views{{"downloadProgressBar", bar}};
    const std::map<std::string, double> metrics{{"height", ProgressBarHeight}};
    // The name inside the brackets must equal the key in the views map. Together the two formats
    // stretch the bar across the toolbar's width and pin it to the top edge at the fixed height.
    platform::LayoutConstraint::activate(platform::VisualFormat::constraints("H:|[downloadProgressBar]|", 0, metrics, views));
    platform::LayoutConstraint::activate(
        platform::VisualFormat::constraints("V:|[downloadProgressBar(==height)]", 0, metrics, views));
}

// Safe to repeat: showing a button that is already there, or hiding one that is absent, leaves the
// toolbar as it is.
void NUVLearnAssetDetailToolbarManager::toggleTrashButton(bool show) {
    auto toolbar = toolBar();
    auto trash = trashButton();
    if (!toolbar || !trash) return;
    Items items = toolbar->items();
    if (show) {
        if (toolbarManagerHasItem(items, trash)) return;
        // The index is capped at the item count, since an iterator past the end would be undefined
        // behaviour: with index 4 and two items, the button goes in at 2, the end.
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(std::min(TrashToolbarIndex, items.size())), trash);
    } else {
        if (!toolbarManagerHasItem(items, trash)) return;
        items.erase(std::remove(items.begin(), items.end(), trash), items.end());
    }
    toolbar->setItems(std::move(items), false);
}

void NUVLearnAssetDetailToolbarManager::removeAllButtons() {
    if (auto toolbar = toolBar()) toolbar->setItems({}, false);
}

void NUVLearnAssetDetailToolbarManager::setAllButtonsHidden(bool hidden) {
    auto toolbar = toolBar();
    if (hidden) {
        // The items must be saved before the toolbar is emptied, as this list is the only source
        // for showing them again.
        barButtonItems_ = toolbar ? toolbar->items() : Items{};
        removeAllButtons();
        return;
    }
    // The saved list replaces the toolbar's content as a whole; an empty one changes nothing.
    if (toolbar && !barButtonItems_.empty()) toolbar->setItems(barButtonItems_, false);
}

bool NUVLearnAssetDetailToolbarManager::favoritesApply() const {
    if (NUVAppSession::sharedSession().isTrainingMode()) return false;
    auto current = asset();
    auto meta = current ? current->metaData() : nullptr;
    // A missing asset, metadata or content type reads as an empty string, which matches neither
    // excluded type, so favorites still apply.
    const std::string type = meta ? meta->assetContentType().value_or("") : "";
    return type != "COURSE" && type != "RECOMMENDATION";
}

// Can be called again whenever the asset or session mode changes: it removes or restores the
// button as needed, and restores only what removeFavoriteButton took out.
void NUVLearnAssetDetailToolbarManager::configureFavoriteButton() {
    auto favorite = favoriteButton();
    if (!favoritesApply()) removeFavoriteButton();
    else if (favoriteRemoved_) restoreFavoriteButton();
    // Training mode keeps it disabled too, as the pager's reset left it.
    auto& session = NUVAppSession::sharedSession();
    // Admin mode leaves the button in the toolbar but disabled. The state is set even while the
    // button is out of the toolbar, so it is right on return.
    if (favorite) favorite->setEnabled(!session.isInAdminMode() && !session.isTrainingMode());
}

void NUVLearnAssetDetailToolbarManager::removeFavoriteButton() {
    auto toolbar = toolBar();
    if (!toolbar) return;
    Items items = toolbar->items();
    auto favorite = favoriteButton();
    auto spacer = fixedSpacer();
    const auto at = [&](const std::shared_ptr<platform::BarButtonItem>& item) -> std::optional<std::size_t> {
        auto found = std::find(items.begin(), items.end(), item);
        // The null check keeps a missing button from being matched to a null entry in the list.
        if (!item || found == items.end()) return std::nullopt;
        return static_cast<std::size_t>(found - items.begin());
    };
    // Both positions are taken before anything is erased, so they refer to the full list;
    // restoreFavoriteButton relies on that.
    const auto favoriteAt = at(favorite), spacerAt = at(spacer);
    // On a repeated call neither item is found, and leaving here keeps the positions stored by the
    // first removal.
    if (!favoriteAt && !spacerAt) return;
    favoriteRemoved_ = true;
    removedFavoriteIndex_ = favoriteAt;
    removedSpacerIndex_ = spacerAt;
    std::erase_if(items, [&](const auto& item) { return item && (item == favorite || item == spacer); });
    toolbar->setItems(std::move(items), false);
}

// Back where they stood before they were taken out, the lower position first.
void NUVLearnAssetDetailToolbarManager::restoreFavoriteButton() {
    favoriteRemoved_ = false;
    auto toolbar = toolBar();
    if (!toolbar) return;
    Items items = toolbar->items();
    std::vector<std::pair<std::size_t, std::shared_ptr<platform::BarButtonItem>>> back;
    // An item already in the toolbar is left out, so restoring can't add it twice.
    if (auto favorite = favoriteButton(); favorite && removedFavoriteIndex_ && !toolbarManagerHasItem(items, favorite))
        back.emplace_back(*removedFavoriteIndex_, favorite);
    if (auto spacer = fixedSpacer(); spacer && removedSpacerIndex_ && !toolbarManagerHasItem(items, spacer))
        back.emplace_back(*removedSpacerIndex_, spacer);
    if (back.empty()) return;
    // The order matters because each stored position counts the items before it. With A, F, S, B
    // the positions are 1 and 2; from A, B, inserting F at 1 and then S at 2 rebuilds the list,
    // whereas S first would end as A, F, B, S.
    std::sort(back.begin(), back.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [index, item] : back)
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(std::min(index, items.size())), item);
    toolbar->setItems(std::move(items), false);
}

void NUVLearnAssetDetailToolbarManager::setFavorite(bool favorite) {
    // Stored before the image is chosen, because imageForFavoriteButton reads it.
    favorite_ = favorite;
    if (auto item = favoriteButton()) item->setImage(imageForFavoriteButton());
}

std::shared_ptr<platform::Image> NUVLearnAssetDetailToolbarManager::imageForFavoriteButton() const {
    return favorite_ ? favoriteFilledImage() : favoriteEmptyImage();
}

void NUVLearnAssetDetailToolbarManager::setDownloadButtonTitleType(NUVDownloadButtonTitleType type) {
    // Stored even without a button; titleForDownloadButton reads it, so it has to be set first.
    titleType_ = type;
    if (auto item = downloadButton()) item->setTitle(titleForDownloadButton());
}

const char* NUVLearnAssetDetailToolbarManager::titleKeyForDownloadButton(NUVDownloadButtonTitleType type) {
    // There is no default case, so a compiler with switch warnings on can point out a new type.
    // Download leaves the switch and takes the final return, as would a value outside the
    // enumeration.
    switch (type) {
        case NUVDownloadButtonTitleType::View: return "NUV.LEARN.ASSET.VIEW.TITLE";
        case NUVDownloadButtonTitleType::Play: return "NUV.LEARN.ASSET.PLAY.TITLE";
        case NUVDownloadButtonTitleType::CancelDownload: return "NUV.LEARN.ASSET.DOWNLOAD.CANCEL.TITLE";
        case NUVDownloadButtonTitleType::Certification: return "NUV.LEARN.ASSET.CERTIFICATION.TITLE";
        case NUVDownloadButtonTitleType::WaitingForInvitation: return "NUV.COLLECTION.COURSE.WAITINGINVITATION.TITLE";
        case NUVDownloadButtonTitleType::GoToEvents: return "NUV.COURSE.GOTOEVENTS.TITLE";
        case NUVDownloadButtonTitleType::Download: break;
    }
    return "NUV.LEARN.ASSET.DOWNLOAD.TITLE";
}

std::string NUVLearnAssetDetailToolbarManager::titleForDownloadButton() const {
    return NUVLocalization::sharedLocalizer().localizedStringForKey(titleKeyForDownloadButton(titleType_));
}

std::shared_ptr<platform::Image> NUVLearnAssetDetailToolbarManager::favoriteFilledImage() {
    // The bundle is asked on each call and wins when it has the picture. The drawn heart is made
    // once, on first need, and shared from then on.
    if (auto bundled = NUVBundledImages::named(FavoriteFilledImageName)) return bundled;
    static const auto drawn = toolbarManagerHeart(true, FavoriteFilledImageName);
    return drawn;
}

std::shared_ptr<platform::Image> NUVLearnAssetDetailToolbarManager::favoriteEmptyImage() {
    if (auto bundled = NUVBundledImages::named(FavoriteEmptyImageName)) return bundled;
    static const auto drawn = toolbarManagerHeart(false, FavoriteEmptyImageName);
    return drawn;
}

}  // namespace zova
