/*
 * Shows a category's assets in a list with a search field, over a sharp and a blurred picture of
 * the screen it was opened from. One object serves two lists as data source and delegate: its own,
 * showing assets_, and the search controller's, showing searchResults_; isResultsTable tells them
 * apart in the callbacks. Typing refills searchResults_ and reloads the second list, and choosing
 * a row in either reports the asset to the delegate and dismisses the screen. Gradient masks fade
 * the rows out towards the top, and they are placed again on layout and scrolling because they lie
 * in scrolled coordinates. The backdrop needs both the picture and the navigation controller, so
 * it is built at whichever of two moments has them.
 */
#include "Zova/learn/ui/NUVLearnAssetDetailSearchViewController.hpp"

#include <algorithm>

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/controls/TextField.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/GradientLayer.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/lists/search/SearchController.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/kit/NUVCommonScreens.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/ui/NUVBundledImages.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailDelegate.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailSearchCell.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace searchscreen {

std::string text(const char* key) { return NUVLocalization::sharedLocalizer().localizedStringForKey(key); }

// Every word of the text (split at blanks and tabs, as the store's search predicate splits it)
// occurs in the title, the description or the search tags, ignoring case and accents.
bool matchesWords(const NUVLearnAssetUserData& asset, const std::vector<std::string>& words) {
    auto meta = asset.metaData();
    if (!meta) return false;
    const auto title = meta->title(), desc = meta->desc(), tags = meta->searchTags();
    return std::all_of(words.begin(), words.end(), [&](const std::string& word) {
        return (title && NUVCommonScreens::search(word, *title)) || (desc && NUVCommonScreens::search(word, *desc)) ||
               (tags && NUVCommonScreens::search(word, *tags));
    });
}

// Runs of separators give no empty words. In "sales \t training" the first word ends at 5; at 6
// and 7 the end equals the start, so nothing is added; from 8 no separator follows and the rest is
// taken up to the size, 16. Then start becomes 17 and the loop ends.
std::vector<std::string> searchWords(std::string_view searchText) {
    std::string trimmed = platform::Text::trimmingWhitespace(searchText);
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < trimmed.size()) {
        std::size_t end = trimmed.find_first_of(" \t", start);
        if (end == std::string::npos) end = trimmed.size();
        if (end > start) words.push_back(trimmed.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// A mask's place in the masked view: `top` points down from the view's visible top, to its foot.
platform::Rect maskFrame(platform::Rect bounds, double top) {
    return {bounds.minX(), bounds.minY() + top, bounds.width(), std::max(0.0, bounds.height() - top)};
}

// Sets size and centre instead of a frame: a frame at y 208, 375 wide and 512 high, becomes bounds
// of 375 by 512 and the position (187.5, 464).
void placeLayer(platform::Layer& layer, platform::Rect frame) {
    layer.setBounds({0, 0, frame.width(), frame.height()});
    layer.setPosition(frame.center());
}

}  // namespace searchscreen

NUVLearnAssetDetailSearchViewController::NUVLearnAssetDetailSearchViewController()
    : ListViewController(platform::ListView::Style::Plain) {}

NUVLearnAssetDetailSearchViewController::~NUVLearnAssetDetailSearchViewController() = default;

// The row layout is registered ahead of the screen, so it exists when a search screen loads and
// its list asks for cells.
bool NUVLearnAssetDetailSearchViewController::registerScene() {
    NUVLearnAssetDetailSearchCell::registerLayout();
    return NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::LearnStoryboardName, StoryboardIdentifier,
                                             [] { return std::make_shared<NUVLearnAssetDetailSearchViewController>(); });
}

// Prefers the bundled icon and otherwise draws one, once. Both come back as templates, so the
// black stroke only marks the shape and the field's tint colours it.
std::shared_ptr<platform::Image> NUVLearnAssetDetailSearchViewController::searchIconImage() {
    if (auto bundled = NUVBundledImages::named(SearchIconName))
        return bundled->withRenderingMode(platform::ImageRenderingMode::AlwaysTemplate);
    static const std::shared_ptr<platform::Image> drawn = [] {
        platform::ImageRenderer renderer({14, 14}, 3);
        auto image = renderer.image([](platform::GraphicsContext& g) {
            g.setStrokeColor(platform::Color::black());
            g.setLineWidth(1.6);
            g.setLineCap(platform::LineCap::Round);
            // The ring's centre is (5.75, 5.75) and its radius 4.25, so its lower right point is
            // near (8.75, 8.75); the handle starts just there, at (9, 9).
            g.strokeEllipse({1.5, 1.5, 8.5, 8.5});
            platform::Path handle;
            handle.moveTo({9, 9});
            handle.lineTo({12.8, 12.8});
            g.strokePath(handle);
        });
        return image ? image->withRenderingMode(platform::ImageRenderingMode::AlwaysTemplate) : nullptr;
    }();
    return drawn;
}

// Needs the screen to be owned by a shared_ptr already, so it cannot be used in the constructor or
// destructor.
std::shared_ptr<NUVLearnAssetDetailSearchViewController> NUVLearnAssetDetailSearchViewController::self() {
    return std::static_pointer_cast<NUVLearnAssetDetailSearchViewController>(shared_from_this());
}

// Sets up the title, the done button, both lists, the search controller and the mask, in that
// order. The results list must exist before the search controller that wraps it, and the search
// bar before its field can be styled. The category title is read here, so it has to be set before
// the view loads.
void NUVLearnAssetDetailSearchViewController::viewDidLoad() {
    ListViewController::viewDidLoad();
    auto me = self();
    auto title = std::make_shared<platform::Label>();
    title->setFont(platform::Font::named("HelveticaNeue-Medium", 17).value_or(platform::Font::systemFont(17, platform::FontWeight::Medium)));
    title->setTextColor(platform::Color::white());
    title->setTextAlignment(platform::TextAlignment::Center);
    title->setText(categoryTitle_);
    title->sizeToFit();
    navigationItem()->setTitleView(title);

    // The screen holds the done item and the item holds the callback, so a strong reference there
    // would close a cycle.
    std::weak_ptr<NUVLearnAssetDetailSearchViewController> weak = me;
    doneItem_ = std::make_shared<platform::BarButtonItem>(
        searchscreen::text(DoneTitleKey), platform::BarButtonItem::Style::Plain, me,
        platform::Action(CloseActionName, [weak](platform::Object*, const platform::Event*) {
            if (auto screen = weak.lock()) screen->close();
        }));
    doneItem_->setTitleColor(platform::Color::white(), false);
    navigationItem()->setRightBarButtonItem(doneItem_);

    auto list = listView();
    // The cell resource is registered with this list only; cellForRow takes the cells for the
    // results from here too.
    list->registerCellResource(CellIdentifier, CellIdentifier);
    list->setBackgroundColor(platform::Color::clear());
    list->setBackgroundView(std::make_shared<platform::View>());
    list->setRowHeight(RowHeight);

    resultsController_ = std::make_shared<platform::ListViewController>(platform::ListView::Style::Plain);
    auto results = resultsController_->listView();
    // The results controller is a plain list screen without data of its own; this screen answers
    // for its rows and taps.
    results->setDataSource(me);
    results->setDelegate(me);
    results->setRowHeight(RowHeight);
    searchController_ = std::make_shared<platform::SearchController>(resultsController_);
    searchController_->setDelegate(me);
    searchController_->setSearchResultsUpdater(me);
    // The results lie on the blurred snapshot, never on the search screen's own background.
    searchController_->setObscuresBackgroundDuringPresentation(false);
    auto bar = searchController_->searchBar();
    bar->setFrame({0, 0, list->bounds().width(), SearchBarHeight});
    list->setTableHeaderView(bar);
    // Makes this screen the one the search is presented in, so the search stays within it and
    // under its navigation controller.
    setDefinesPresentationContext(true);

    results->setScrollsToTop(false);
    results->setKeyboardDismissMode(platform::ScrollView::KeyboardDismissMode::OnDrag);
    results->setBackgroundColor(platform::Color::clear());
    // The blurred picture is usually not there yet at this point, so the call is made again when
    // the screen has appeared and when a search begins.
    showBlurredSnapshotBehindResults();

    bar->setSearchBarStyle(platform::SearchField::Style::Minimal);
    bar->setPlaceholder(searchscreen::text(PlaceholderTitleKey));
    if (auto field = bar->searchTextField()) {
        field->setLeftImage(searchIconImage());
        field->setTextColor(platform::Color::white());
        // White text needs a see-through field over the snapshot, not the standard white one.
        field->setBorderStyle(platform::TextField::BorderStyle::None);
        field->setBackgroundColor(platform::Color::withWhite(1, 0.18));
        field->layer()->setCornerRadius(8);
        field->setTintColor(platform::Color::white());
    }
    if (auto cancel = bar->cancelButton()) cancel->setTitleColor(platform::Color::white());

    addNavigationBarMask();
}

// Gives the results list an image view of its own with the same picture, because the blurred view
// itself already sits in the navigation controller's view and a view has only one parent. Each
// call replaces the background, which makes repeating it harmless; without a blurred view the new
// background is empty.
void NUVLearnAssetDetailSearchViewController::showBlurredSnapshotBehindResults() {
    if (!resultsController_) return;
    auto results = resultsController_->listView();
    auto backdrop = std::make_shared<platform::ImageView>(blurredImageView_ ? blurredImageView_->image() : nullptr);
    backdrop->setContentMode(platform::ContentMode::ScaleAspectFill);
    results->setBackgroundView(backdrop);
}

// May be called before or after the screen is shown. A null image is stored as well, but
// buildBackdrop returns early on it, so a backdrop already in place stays.
void NUVLearnAssetDetailSearchViewController::setParentViewImage(std::shared_ptr<platform::Image> image) {
    parentViewImage_ = std::move(image);
    // Built once the navigation controller's view is on screen, with its size; until then it waits
    // for the screen to appear.
    auto navigation = navigationController();
    auto shown = navigation ? navigation->viewIfLoaded() : nullptr;
    if (shown && shown->window()) buildBackdrop();
}

// Has the sharp and the blurred view made from the snapshot and puts them behind the navigation
// controller's content. Without a navigation controller or a snapshot it does nothing, and
// viewWillAppear gets another chance.
void NUVLearnAssetDetailSearchViewController::buildBackdrop() {
    auto navigation = navigationController();
    if (!navigation || !parentViewImage_) return;
    // The navigation controller's view has no size yet while its presentation begins: then the
    // window's, which it is about to cover.
    platform::Rect frame = navigation->view()->bounds();
    if (frame.width() <= 0 || frame.height() <= 0)
        if (auto window = platform::Window::keyWindow()) frame = window->bounds();
    // The callback can outlive the screen, so it holds it weakly and looks up the navigation
    // controller afresh.
    std::weak_ptr<NUVLearnAssetDetailSearchViewController> weak = self();
    NUVCommonScreens::createSnapshotImages(
        parentViewImage_, frame, platform::Color::withWhite(0.23, 0.5), BlurRadius,
        [weak](const std::shared_ptr<platform::ImageView>& plain, const std::shared_ptr<platform::ImageView>& blurred,
               const std::shared_ptr<platform::View>& container) {
            auto screen = weak.lock();
            auto navigation = screen ? screen->navigationController() : nullptr;
            // The blurred picture arrives later, on the main queue; the sharp one must be there.
            if (!navigation || !plain || !plain->image() || !blurred || !container) return;
            // A second snapshot replaces the first: the old views are taken out before the new
            // ones go in, or they would pile up behind the list.
            if (screen->screenshotView_) screen->screenshotView_->removeFromSuperview();
            if (screen->blurredImageView_) screen->blurredImageView_->removeFromSuperview();
            if (screen->blurHolder_) screen->blurHolder_->removeFromSuperview();
            screen->screenshotView_ = plain;
            screen->blurredImageView_ = blurred;
            screen->blurHolder_ = container;
            // viewWillAppear compares this pointer with parentViewImage_ to see whether the
            // backdrop already shows the current snapshot.
            screen->backdropImage_ = plain->image();
            auto view = navigation->view();
            // The sharp picture goes to the very back and the blur's container right above it,
            // both beneath the views of the screens.
            view->insertSubview(plain, 0);
            view->insertSubview(container, 1);
        });
}

void NUVLearnAssetDetailSearchViewController::viewWillAppear(bool animated) {
    ListViewController::viewWillAppear(animated);
    auto navigation = navigationController();
    if (!navigation) return;
    // A transparent bar over the snapshot.
    platform::NavigationBarAppearance clear;
    clear.configureWithTransparentBackground();
    navigation->navigationBar()->setStandardAppearance(clear);
    // A snapshot handed over before the screen had its navigation controller: now its view has
    // the size the backdrop takes.
    if (parentViewImage_ && parentViewImage_ != backdropImage_) buildBackdrop();
    // Only with both pictures in place; if the backdrop could not be built, the screen appears
    // without this animation.
    if (screenshotView_ && blurredImageView_)
        NUVCommonScreens::animateIncomingView(*navigation, *screenshotView_, *blurredImageView_, {});
}

void NUVLearnAssetDetailSearchViewController::viewDidAppear(bool animated) {
    // The toolkit flashes the indicator as a list appears; not over the snapshot.
    auto list = listView();
    list->setShowsVerticalScrollIndicator(false);
    ListViewController::viewDidAppear(animated);
    list->setShowsVerticalScrollIndicator(true);
    // The blurred picture may have arrived since viewDidLoad, when the results list got its first
    // background.
    showBlurredSnapshotBehindResults();
}

// With a backdrop, the dismissal is handed to the outgoing animation as its last step. Without one
// there is nothing to animate and the screen is dismissed at once.
void NUVLearnAssetDetailSearchViewController::close() {
    auto navigation = navigationController();
    std::weak_ptr<NUVLearnAssetDetailSearchViewController> weak = self();
    auto dismissScreen = [weak] {
        if (auto screen = weak.lock()) screen->dismiss(true);
    };
    if (!navigation || !screenshotView_ || !blurredImageView_) {
        dismissScreen();
        return;
    }
    NUVCommonScreens::animateOutgoingView(*navigation, *screenshotView_, *blurredImageView_, dismissScreen);
}

// Null until viewDidLoad has made the results controller.
std::shared_ptr<platform::ListView> NUVLearnAssetDetailSearchViewController::searchResultsTableView() const {
    return resultsController_ ? resultsController_->listView() : nullptr;
}

// Checks that the results view is loaded before asking for its list, so the question alone does
// not load it.
bool NUVLearnAssetDetailSearchViewController::isResultsTable(const platform::ListView& list) const {
    return resultsController_ && resultsController_->isViewLoaded() && resultsController_->listView().get() == &list;
}

// The section is ignored: both lists are treated as having one.
std::size_t NUVLearnAssetDetailSearchViewController::numberOfRows(platform::ListView& list, std::size_t) {
    return isResultsTable(list) ? searchResults_.size() : assets_.size();
}

// Serves both lists with cells from this screen's list. A result's path belongs to the other list
// and may not exist in this one, so results are dequeued by identifier alone. If no search cell
// comes back, a blank cell is returned, never null.
std::shared_ptr<platform::ListCell> NUVLearnAssetDetailSearchViewController::cellForRow(platform::ListView& list,
                                                                                        const platform::IndexPath& path) {
    const bool results = isResultsTable(list);
    const auto& source = results ? searchResults_ : assets_;
    auto own = listView();
    auto cell = std::dynamic_pointer_cast<NUVLearnAssetDetailSearchCell>(
        results ? own->dequeueReusableCell(CellIdentifier) : own->dequeueReusableCell(CellIdentifier, path));
    if (!cell) return std::make_shared<platform::ListCell>();
    auto selected = std::make_shared<platform::View>(cell->frame());
    selected->setBackgroundColor(platform::Color::withWhite(1, 0.1));
    cell->setSelectedBackgroundView(selected);
    // A path past the end of the source gives an empty row instead of an access beyond the vector.
    cell->initCell(path.row < source.size() ? source[path.row] : nullptr);
    // Only this screen's own list marks the pager's page; a search result leaves it alone.
    if (!results && static_cast<std::int64_t>(path.row) == currentAssetIndex_)
        own->selectRow(path, false, platform::ScrollPosition::None);
    return cell;
}

// Handles a tap in either list. The asset is taken from the cell, not looked up by index, so the
// same lines serve both sources.
void NUVLearnAssetDetailSearchViewController::didSelectRow(platform::ListView& list, const platform::IndexPath& path) {
    const bool results = isResultsTable(list);
    std::shared_ptr<NUVLearnAssetUserData> asset;
    // Held in a shared pointer before the search is ended, because ending it may change or reuse
    // the cells. If the list has no cell for the path, the asset stays null and the delegate is
    // not told, but the screen still closes.
    if (auto cell = std::dynamic_pointer_cast<NUVLearnAssetDetailSearchCell>(list.cellForRow(path))) asset = cell->asset();
    // The results screen goes at once, so the search screen can be dismissed behind it.
    platform::View::performWithoutAnimation([this] {
        if (searchController_) searchController_->setActive(false);
    });
    // The delegate hears of the choice before the dismissal starts, so the pager can already be on
    // the new page when it comes into view. A choice in the screen's own list is dismissed with
    // animation, one among the results without.
    if (auto delegate = this->delegate(); delegate && asset) delegate->markCurrentAsset(asset);
    dismiss(!results);
}

// Rebuilds the results from scratch on each change, in the order of assets_. An empty or blank
// field gives no words and so no results, not the whole list. The reload comes last, since the
// list reads its row count from searchResults_.
void NUVLearnAssetDetailSearchViewController::updateSearchResults(platform::SearchController& controller) {
    searchResults_.clear();
    auto words = searchscreen::searchWords(controller.searchBar()->text());
    if (!words.empty())
        for (const auto& asset : assets_)
            if (asset && searchscreen::matchesWords(*asset, words)) searchResults_.push_back(asset);
    if (auto results = searchResultsTableView()) results->reloadData();
}

// Prepares for the search: the mask goes to the top of the view, the bar makes room for the field
// and the pager's row loses its mark. willDismissSearchController and didDismissSearchController
// undo these steps.
void NUVLearnAssetDetailSearchViewController::willPresentSearchController(platform::SearchController& controller) {
    setMaskLayerHeight(0);
    showBlurredSnapshotBehindResults();
    // The field goes up where the bar was, as a list's header field does.
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, true);
    // A negative index means that no page is current.
    if (currentAssetIndex_ >= 0)
        listView()->deselectRow({0, static_cast<std::size_t>(currentAssetIndex_)}, true);
    auto bar = controller.searchBar();
    bar->setShowsCancelButton(true);
    NUVCommonScreens::localizeSearchBar(*bar, searchscreen::text(CancelTitleKey));
}

// The results mask waits until the search is on screen, when the results list belongs to a view
// tree and has its size.
void NUVLearnAssetDetailSearchViewController::didPresentSearchController(platform::SearchController&) {
    addSearchControllerMask();
}

void NUVLearnAssetDetailSearchViewController::willDismissSearchController(platform::SearchController&) {
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, true);
}

void NUVLearnAssetDetailSearchViewController::didDismissSearchController(platform::SearchController&) {
    // Back from the 0 that was set when the search began.
    setMaskLayerHeight(MaskHeight);
    // The sign is tested before the cast, since -1 as a size_t would be a huge number. The upper
    // bound guards against an index that no longer fits the list.
    if (currentAssetIndex_ >= 0 && static_cast<std::size_t>(currentAssetIndex_) < assets_.size())
        listView()->selectRow(platform::IndexPath{0, static_cast<std::size_t>(currentAssetIndex_)}, true,
                              platform::ScrollPosition::None);
}

// Makes a gradient that hides where it is clear and shows where it is black. Content above the
// layer's frame is hidden too, as a mask lets nothing through outside itself.
std::shared_ptr<platform::GradientLayer> NUVLearnAssetDetailSearchViewController::makeMask(double height) const {
    auto mask = std::make_shared<platform::GradientLayer>();
    auto view = viewIfLoaded();
    platform::Rect frame = searchscreen::maskFrame(view ? view->bounds() : platform::Rect{}, height);
    searchscreen::placeLayer(*mask, frame);
    mask->colors = {platform::Color::clear(), platform::Color::black()};
    // Gradient stops are fractions of the layer's height, so the fade's length is divided by it: a
    // fade of 20 in a height of 500 ends at 0.04. With no height yet, 1 is used and the division
    // by zero avoided.
    mask->locations = {0, frame.height() > 0 ? MaskFadeHeight / frame.height() : 1};
    return mask;
}

// Runs whenever the size changes. maskTop_ holds the height last asked for, so the mask is placed
// again without knowing whether a search is on.
void NUVLearnAssetDetailSearchViewController::viewDidLayoutSubviews() {
    ListViewController::viewDidLayoutSubviews();
    // The masks were made before the view had its size and its place; they follow both.
    attachNavigationBarMask();
    setMaskLayerHeight(maskTop_);
    placeResultsMask();
    // The search's own screen places its field by this screen's insets, which change when the bar
    // has gone: it lays out again, or the field stays under the status bar.
    if (searchController_ && searchController_->isActive())
        if (auto shown = searchController_->viewIfLoaded()) shown->setNeedsLayout();
}

// Both lists report their scrolling here, as this screen is the delegate of both, and each moves
// its own mask.
void NUVLearnAssetDetailSearchViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
    ListViewController::scrollViewDidScroll(scrollView);
    // This screen's view is its list: the mask sits in the scrolled coordinates, so it moves along.
    if (&scrollView == viewIfLoaded().get()) setMaskLayerHeight(maskTop_);
    else if (&scrollView == searchResultsTableView().get()) placeResultsMask();
}

// Called at the end of viewDidLoad, when the view is often not yet inside the navigation
// controller's; attaching then finds nothing and the next layout pass tries again.
void NUVLearnAssetDetailSearchViewController::addNavigationBarMask() {
    maskLayer_ = makeMask(MaskHeight);
    maskTop_ = MaskHeight;
    attachNavigationBarMask();
}

void NUVLearnAssetDetailSearchViewController::attachNavigationBarMask() {
    auto navigation = navigationController();
    if (!navigation || !maskLayer_) return;
    // The toolkit's navigation controller holds its screens' views directly: those are masked,
    // once they are in its view (after this screen loaded).
    const auto& screens = navigation->viewControllers();
    // Only subviews that are the view of one of the controller's screens are masked, so the bar
    // and the backdrop pictures stay whole. Views that already carry the mask are skipped, which
    // lets this run on each layout pass.
    for (const auto& subview : navigation->view()->subviews())
        for (const auto& screen : screens)
            if (screen->viewIfLoaded() == subview && subview->layer()->mask() != maskLayer_)
                subview->layer()->setMask(maskLayer_);
}

// Each search gets a new mask. It is placed before it is attached, so the results are not shown
// for a moment through a misplaced one.
void NUVLearnAssetDetailSearchViewController::addSearchControllerMask() {
    auto results = searchResultsTableView();
    if (!results) return;
    resultsMaskLayer_ = makeMask(MaskHeight);
    placeResultsMask();
    results->layer()->setMask(resultsMaskLayer_);
}

// Follows the results list as it scrolls and changes size: the bounds include the scroll offset,
// and the fade's fraction is worked out again because it depends on the height.
void NUVLearnAssetDetailSearchViewController::placeResultsMask() {
    auto results = searchResultsTableView();
    if (!resultsMaskLayer_ || !results) return;
    // The toolkit's search screen holds its field above the results, in the same parent: the
    // results themselves are masked, fading in under the field, which stays whole.
    auto frame = searchscreen::maskFrame(results->bounds(), 0);
    searchscreen::placeLayer(*resultsMaskLayer_, frame);
    resultsMaskLayer_->locations = {0, frame.height() > 0 ? MaskFadeHeight / frame.height() : 1};
}

// Moves the top of the navigation bar mask. The height is noted even when there is no mask, and
// before the view is loaded the mask gets an empty frame that the first layout pass corrects.
void NUVLearnAssetDetailSearchViewController::setMaskLayerHeight(double height) {
    maskTop_ = height;
    if (!maskLayer_) return;
    auto view = viewIfLoaded();
    searchscreen::placeLayer(*maskLayer_, searchscreen::maskFrame(view ? view->bounds() : platform::Rect{}, height));
}

// Goes together with supportedInterfaceOrientations: where isPalmet holds, the screen stays in
// portrait and does not rotate; elsewhere all orientations are open.
bool NUVLearnAssetDetailSearchViewController::shouldAutorotate() const { return !NUVDeviceAdditions::isPalmet(); }

unsigned NUVLearnAssetDetailSearchViewController::supportedInterfaceOrientations() const {
    return NUVDeviceAdditions::isPalmet() ? platform::InterfaceOrientationMask::Portrait
                                          : platform::InterfaceOrientationMask::All;
}

// Adds the screen's state to the base description. For the gallery's active search the added part
// reads "New in store" assets=6 searching "sales training" results=1, with quotes around title and
// search text; without a running search it ends after the asset count.
std::string NUVLearnAssetDetailSearchViewController::describeLine() const {
    std::string line = ListViewController::describeLine();
    line += " \"" + categoryTitle_ + "\" assets=" + std::to_string(assets_.size());
    if (searchController_ && searchController_->isActive())
        line += " searching \"" + searchController_->searchBar()->text() + "\" results=" +
                std::to_string(searchResults_.size());
    return line;
}

}  // namespace zova
