/*
 * Shows a wrapper collection's child collections as table rows under a picture header, and keeps
 * the navigation bar readable over that picture. Setting the collection starts a section fetch,
 * whose result replaces `sections` and reloads the table if the view exists; rows and taps both go
 * through entriesInDisplayOrder, so an index means the same entry to either. The header picture
 * comes from a local file or else from the network, and its average colour becomes navTintColor.
 * Scroll position and that colour then decide the bar's background, its tint and the status bar
 * style. Callbacks hold the screen weakly, so a late answer for a closed screen does nothing.
 */
#include "Zova/collections/ui/WrapperCollectionDetailViewController.hpp"

#include <algorithm>
#include <utility>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Trackline/facade/Trackline.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/collections/ui/WrapperCollectionDetailViewCell.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/discover/ui/ActivityEntityInfo.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/ImageHelpers.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/kit/SectionHeaderView.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/store/NUVImageType.hpp"

namespace zova {

namespace {

// Nullopt means there is no wrapper or no metadata; an empty title still comes back as an empty
// string. The back button's fallback text depends on that difference.
std::optional<std::string> wrapperDetailTitle(const WrapperCollectionDetailViewController::Collection& wrapper) {
    if (!wrapper) return std::nullopt;
    auto metadata = wrapper->guidedLearningMetaData();
    return metadata ? std::optional<std::string>(metadata->title()) : std::nullopt;
}

// Each word's first letter upper-cased, the rest lower-cased.
std::string wrapperDetailCapitalized(std::string_view text) {
    // "ALL collections" becomes "All Collections". Only whitespace starts a new word, so
    // "SELF-PACED" becomes "Self-paced".
    std::string out;
    bool wordStart = true;
    for (char c : text) {
        // The character functions are undefined for negative values, which a plain char may hold,
        // hence the unsigned byte. Bytes from 0x80 up are copied as they are, so multi-byte UTF-8
        // letters stay whole.
        const auto byte = static_cast<unsigned char>(c);
        const bool space = std::isspace(byte) != 0;
        out += byte < 0x80 ? static_cast<char>(wordStart && !space ? std::toupper(byte) : std::tolower(byte)) : c;
        wordStart = space;
    }
    return out;
}

}  // namespace

// The factory must build the screen with make_shared: the loading code calls shared_from_this,
// which throws for an object that no shared_ptr owns.
bool WrapperCollectionDetailViewController::registerScreen() {
    return NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::DiscoverStoryboardName, StoryboardIdentifier,
                                             [] { return std::make_shared<WrapperCollectionDetailViewController>(); });
}

WrapperCollectionDetailViewController::WrapperCollectionDetailViewController() = default;
WrapperCollectionDetailViewController::~WrapperCollectionDetailViewController() = default;

// Created on first use and then kept, so later selections go through the same presenter.
std::shared_ptr<ActivityDetailPresentationController> WrapperCollectionDetailViewController::activityPresentationController() {
    if (!router_) router_ = std::make_shared<ActivityDetailPresentationController>();
    return router_;
}

// The fetch starts at once and may finish before the view is loaded; the sections then wait in
// `sections` until viewWillAppear reloads the table.
void WrapperCollectionDetailViewController::setCollection(Collection wrapper) {
    collection_ = std::move(wrapper);
    loadSections();
}

// ---- Content -------------------------------------------------------------------------------------

void WrapperCollectionDetailViewController::loadSections() {
    // Without a wrapper, metadata or any section no fetch is started, and `sections` keeps what it
    // held.
    if (!collection_) return;
    auto metadata = collection_->guidedLearningMetaData();
    if (!metadata) return;
    auto all = metadata->guidedLearningSections().objects();
    if (all.empty()) return;
    std::weak_ptr<WrapperCollectionDetailViewController> weak =
        std::static_pointer_cast<WrapperCollectionDetailViewController>(shared_from_this());
    NUVGuidedLearningSection::fetchSections(all, false, [weak](const NUVGuidedLearningSection::Infos& fetched) {
        auto screen = weak.lock();
        if (!screen) return;
        // The whole list is replaced, which invalidates pointers handed out earlier by
        // entriesInDisplayOrder.
        screen->sections = fetched;
        if (screen->isViewLoaded()) screen->listView()->reloadData();
    });
}

void WrapperCollectionDetailViewController::reloadData() {
    std::weak_ptr<WrapperCollectionDetailViewController> weak =
        std::static_pointer_cast<WrapperCollectionDetailViewController>(shared_from_this());
    // Queued even when the caller is already on the main queue, so loadSections runs after the
    // current work and not inside it.
    platform::DispatchQueue::main()->async([weak] {
        if (auto screen = weak.lock()) screen->loadSections();
    });
}

void WrapperCollectionDetailViewController::goBack() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

// Header fonts are computed in viewForHeader from the current text size, so a reload is what
// brings the new size into section headers that are already showing.
void WrapperCollectionDetailViewController::userUpdatedDynamicTypeSettingsWithNotification() {
    if (isViewLoaded()) listView()->reloadData();
}

// Returns pointers into `sections`, valid only until the next fetch replaces it, so use them at
// once and don't store them. A missing list or a section out of range gives an empty result, and
// callers must check the row against its size.
std::vector<const NUVGuidedLearningSectionEntity*> WrapperCollectionDetailViewController::entriesInDisplayOrder(std::size_t section) const {
    std::vector<const NUVGuidedLearningSectionEntity*> entries;
    if (!sections || section >= sections->size()) return entries;
    for (const auto& entity : (*sections)[section].entities) entries.push_back(&entity);
    // An entry with no position, or one that isn't an integer, counts as 0. Positions 2, none, 1
    // are therefore shown as none, 1, 2.
    auto position = [](const NUVGuidedLearningSectionEntity* entry) {
        const platform::Value* value = entry->values.find(DisplayPositionKey);
        return value ? value->integerValue().value_or(0) : 0;
    };
    // Stable, so entries that share a position keep their fetched order: A at 1, B at 0 and C at 1
    // come out as B, A, C.
    std::stable_sort(entries.begin(), entries.end(), [&](auto* a, auto* b) { return position(a) < position(b); });
    return entries;
}

platform::Dictionary WrapperCollectionDetailViewController::productAnalyticsMetaData() const {
    auto metaData = ProductAnalyticsScreen::productAnalyticsMetaData();
    // The key is set even without a title, with an empty string as its value.
    metaData.set(PageTitleKey, platform::Value(wrapperDetailTitle(collection_).value_or("")));
    return metaData;
}

// ---- View lifecycle ------------------------------------------------------------------------------

platform::TraitCollection WrapperCollectionDetailViewController::screenTraits() const {
    // Before the screen is in a window its view has no size class: the key window's stands in.
    if (auto root = viewIfLoaded(); root && root->traitCollection().horizontalSizeClass != platform::SizeClass::Unspecified)
        return root->traitCollection();
    return platform::TraitCollection::current();
}

void WrapperCollectionDetailViewController::viewDidLoad() {
    ListViewController::viewDidLoad();
    auto list = listView();
    list->setRowHeight(platform::ListView::AutomaticDimension);
    list->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
    list->setCellLayoutMarginsFollowReadableWidth(true);
    // The reuse identifier doubles as the layout's name, the same one under which the cell's
    // registerLayout files it, so the two must change together.
    list->registerCellResource(WrapperCollectionDetailViewCell::ReuseIdentifier, WrapperCollectionDetailViewCell::ReuseIdentifier);

    auto& centre = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<WrapperCollectionDetailViewController> weak =
        std::static_pointer_cast<WrapperCollectionDetailViewController>(shared_from_this());
    // Both observers run on the main queue because they end in table work. They capture the screen
    // weakly, so the notification centre doesn't keep it alive.
    observations_.push_back(centre.observe(platform::Application::ContentSizeCategoryDidChangeNotification, nullptr,
                                           platform::DispatchQueue::main(), [weak](const platform::Notification&) {
                                               if (auto screen = weak.lock()) screen->userUpdatedDynamicTypeSettingsWithNotification();
                                           }));
    // Newly fetched collections may change the children, so this goes back through reloadData to
    // fetch the sections again, where the text size observer only redraws.
    observations_.push_back(centre.observe(NUVLearnNetworkService::CollectionsFetchedNotification, nullptr,
                                           platform::DispatchQueue::main(), [weak](const platform::Notification&) {
                                               if (auto screen = weak.lock()) screen->reloadData();
                                           }));

    // The header: the wrapper's picture filling it.
    ownedHeader_ = std::make_shared<platform::View>();
    // Aspect fill scales the picture until it covers the view, so one side usually overflows;
    // clipping keeps it from drawing over the rows.
    ownedHeader_->setClipsToBounds(true);
    auto image = std::make_shared<platform::ImageView>();
    image->setContentMode(platform::ContentMode::ScaleAspectFill);
    image->setClipsToBounds(true);
    // Keeps the photograph in its true colours when the user inverts the screen.
    image->setAccessibilityIgnoresInvertColors(true);
    // Without this the view's autoresizing mask would be turned into constraints that conflict
    // with the four edge constraints below.
    image->setTranslatesAutoresizingMaskIntoConstraints(false);
    ownedHeader_->addSubview(image);
    platform::LayoutConstraint::activate({image->topAnchor().constraintEqualTo(ownedHeader_->topAnchor()),
                                          image->leadingAnchor().constraintEqualTo(ownedHeader_->leadingAnchor()),
                                          ownedHeader_->trailingAnchor().constraintEqualTo(image->trailingAnchor()),
                                          ownedHeader_->bottomAnchor().constraintEqualTo(image->bottomAnchor())});
    // Must be stored before sizeHeader runs, which returns early when headerView() gives nothing.
    headerView_ = ownedHeader_;
    wrapperCollectionImageView_ = image;
    sizeHeader();
    list->setContentInset({0, 0, BottomContentInset, 0});

    // Layout names are shared by the whole program, so the section header's layout is registered
    // only if the name isn't taken yet.
    if (!platform::LayoutResource::exists(SectionHeaderView::LayoutName)) SectionHeaderView::registerLayout();
    list->registerHeaderFooterResource(SectionHeaderIdentifier, SectionHeaderView::LayoutName);

    auto item = navigationItem();
    item->setLargeTitleDisplayMode(platform::NavigationItem::LargeTitleDisplayMode::Never);
    item->setBackButtonDisplayMode(platform::NavigationItem::BackButtonDisplayMode::Minimal);
    // The wrapper's own title wins. The localized text, capitalized word by word, stands in only
    // when there is no wrapper or metadata.
    item->setBackButtonTitle(
        wrapperDetailTitle(collection_)
            .value_or(wrapperDetailCapitalized(NUVLocalization::sharedLocalizer().localizedValueForKey(BackTitleKey))));
    configureSplitViewControllerDisplayModeButtonItem(*this);
}

// Does nothing before the view is loaded, so it can be called from any lifecycle step. The header
// goes back to the table after each frame change, so that the rows are placed below its new
// height.
void WrapperCollectionDetailViewController::sizeHeader() {
    auto header = headerView();
    if (!header || !isViewLoaded()) return;
    auto list = listView();
    const bool regular = screenTraits().horizontalSizeClass == platform::SizeClass::Regular;
    header->setFrame({0, 0, list->bounds().width(), regular ? RegularHeaderHeight : CompactHeaderHeight});
    list->setTableHeaderView(header);
}

// The header is sized before its picture is loaded: a picture found on disk is applied at once,
// and the bar update it triggers measures the header's height. The final reload also shows
// sections that arrived before the view existed.
void WrapperCollectionDetailViewController::viewWillAppear(bool animated) {
    ListViewController::viewWillAppear(animated);
    configureSplitViewControllerDisplayModeButtonItem(*this);
    sizeHeader();
    loadHeaderImage();
    auto list = listView();
    list->setLayoutMargins(tableLayoutMargins());
    list->reloadData();
}

void WrapperCollectionDetailViewController::viewWillDisappear(bool animated) {
    ListViewController::viewWillDisappear(animated);
    // The bars belong to the navigation controllers and outlive this screen, so the tint taken
    // from the picture is undone before another screen uses them.
    tintNavigationBars(NUVColorAdditions::globalTintColor());
}

void WrapperCollectionDetailViewController::viewWillTransitionToSize(platform::Size size,
                                                                     const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
    ListViewController::viewWillTransitionToSize(size, coordinator);
    std::weak_ptr<WrapperCollectionDetailViewController> weak =
        std::static_pointer_cast<WrapperCollectionDetailViewController>(shared_from_this());
    // The margins are a share of the list's width, so they are worked out during the transition,
    // when this runs, and not from the width before it.
    auto margins = [weak](const platform::TransitionCoordinator&) {
        if (auto screen = weak.lock(); screen && screen->isViewLoaded()) screen->listView()->setLayoutMargins(screen->tableLayoutMargins());
    };
    // With no coordinator, or one that doesn't accept the animation, the margins are set directly
    // so that they aren't left out.
    if ((!coordinator || !coordinator->animateAlongsideTransition(margins, {})) && isViewLoaded())
        listView()->setLayoutMargins(tableLayoutMargins());
}

void WrapperCollectionDetailViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ListViewController::traitCollectionDidChange(previous);
    // Header height and margin factor depend on the horizontal size class alone; other trait
    // changes, such as text size, need no work here.
    if (previous.horizontalSizeClass != screenTraits().horizontalSizeClass) {
        sizeHeader();
        if (isViewLoaded()) listView()->setLayoutMargins(tableLayoutMargins());
    }
}

// Compact width takes 5% on each side and anything else 10%: a list 400 wide gets margins of 20,
// one 1000 wide gets 100. The loaded check comes first so that asking for margins doesn't bring up
// the view.
platform::EdgeInsets WrapperCollectionDetailViewController::tableLayoutMargins() const {
    if (!isViewLoaded()) return {};
    auto list = const_cast<WrapperCollectionDetailViewController*>(this)->listView();
    const double factor = screenTraits().horizontalSizeClass == platform::SizeClass::Compact ? 0.05 : 0.1;
    const double side = list->bounds().width() * factor;
    return {0, side, 0, side};
}

// ---- The header picture and the bar ---------------------------------------------------------------

void WrapperCollectionDetailViewController::loadHeaderImage() {
    const std::int64_t identifier = collection_ ? collection_->guidedLearningID().value_or(0) : 0;
    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    const std::string path = fetcher.imagePathForType(NUVImageTypeCollectionCategory, identifier).value_or("");
    // A picture already on disk is used directly and saves the fetch. An empty path or an
    // unreadable file falls through to the network.
    if (auto image = path.empty() ? nullptr : platform::Image::imageWithContentsOfFile(path)) {
        applyHeaderImage(image);
        return;
    }
    auto metadata = collection_ ? collection_->guidedLearningMetaData() : nullptr;
    auto url = metadata ? std::optional<std::string>(metadata->portraitImageURL()) : std::nullopt;
    if (!url) return;
    std::weak_ptr<WrapperCollectionDetailViewController> weak =
        std::static_pointer_cast<WrapperCollectionDetailViewController>(shared_from_this());
    fetcher.fetchImageURL(url, NUVImageTypeCollectionCategory, identifier,
                          [weak, identifier, path](const std::optional<std::int64_t>& itemID, const std::shared_ptr<platform::Image>&) {
                              // An answer for another collection, or one without an identifier, is
                              // dropped before it can reach the header.
                              if (!itemID || *itemID != identifier) return;
                              // Views and bar are touched only on the main queue. The screen is
                              // looked up again there, as it may have closed in the meantime.
                              platform::DispatchQueue::main()->async([weak, path] {
                                  auto screen = weak.lock();
                                  if (!screen) return;
                                  // The fetcher keeps the picture where the path names it.
                                  auto image = path.empty() ? nullptr : platform::Image::imageWithContentsOfFile(path);
                                  // With no readable file the picture is cleared, while
                                  // navTintColor and the bar stay as they are.
                                  if (image) {
                                      screen->applyHeaderImage(image);
                                  } else if (auto view = screen->wrapperCollectionImageView()) {
                                      view->setImage(nullptr);
                                  }
                              });
                          });
}

void WrapperCollectionDetailViewController::applyHeaderImage(const std::shared_ptr<platform::Image>& image) {
    if (auto view = wrapperCollectionImageView()) view->setImage(image);
    // Must be set before the bar update below, which reads it to choose the button colour.
    navTintColor = ImageHelpers::averageColor(image);
    updateNavigationBarAppearance();
}

// True once the header's lower edge has moved above the bottom of the top safe area. With a header
// 300 high and a top inset of 90 the threshold is 210: an offset of 210 is still false, 211 is
// true.
bool WrapperCollectionDetailViewController::isScrolledPastHeader() const {
    if (!isViewLoaded()) return false;
    auto list = const_cast<WrapperCollectionDetailViewController*>(this)->listView();
    auto header = list->tableHeaderView();
    if (!header) return false;
    const double threshold = header->frame().height() - viewIfLoaded()->safeAreaInsets().top;
    return list->contentOffset().y > threshold;
}

// When the navigation controller sits inside another one, the outer bar may be the one showing the
// buttons, so both get the tint.
void WrapperCollectionDetailViewController::tintNavigationBars(const platform::Color& tint) {
    auto navigation = navigationController();
    if (!navigation) return;
    navigation->navigationBar()->setTintColor(tint);
    if (auto outer = navigation->navigationController()) outer->navigationBar()->setTintColor(tint);
}

// Past the header the bar is opaque with the global tint. Over the picture it is transparent and
// takes the picture's colour, or the global tint while no picture has been applied.
void WrapperCollectionDetailViewController::updateNavigationBarAppearance() {
    if (!isViewLoaded() || !listView()->tableHeaderView()) return;
    platform::Color tint = NUVColorAdditions::globalTintColor();
    if (isScrolledPastHeader()) {
        navigationBarAppearance.configureWithOpaqueBackground();
    } else {
        navigationBarAppearance.configureWithTransparentBackground();
        if (navTintColor) tint = *navTintColor;
    }
    // Filled in from the inside out: the tint goes into the button appearance, that into the bar
    // appearance, and only then is the result handed to the item and the bar.
    barButtonItemAppearance.normalTitleColor = tint;
    tintNavigationBars(tint);
    navigationBarAppearance.buttonAppearance = barButtonItemAppearance;
    navigationItem()->setStandardAppearance(navigationBarAppearance);
    // The scroll edge gets the same appearance as the standard state, so this screen's own
    // threshold decides the look, not the bar's.
    if (auto navigation = navigationController()) navigation->navigationBar()->setScrollEdgeAppearance(navigationBarAppearance);
    // Makes the system ask preferredStatusBarStyle again, which tests the same scroll position, so
    // status bar and navigation bar switch together.
    setNeedsStatusBarAppearanceUpdate();
}

platform::StatusBarStyle WrapperCollectionDetailViewController::preferredStatusBarStyle() const {
    if (!isViewLoaded() || !const_cast<WrapperCollectionDetailViewController*>(this)->listView()->tableHeaderView() ||
        isScrolledPastHeader())
        return platform::StatusBarStyle::Default;
    // navTintColor is optional, and an empty one equals neither colour, so the default style holds
    // until a picture has been applied. White buttons go with light status text, black ones with
    // dark.
    if (navTintColor == platform::Color::white()) return platform::StatusBarStyle::LightContent;
    if (navTintColor == platform::Color::black()) return platform::StatusBarStyle::DarkContent;
    return platform::StatusBarStyle::Default;
}

// The bar is worked out afresh at each scroll callback, with no memory of the last state, so it
// can't lag behind the offset.
void WrapperCollectionDetailViewController::scrollViewDidScroll(platform::ScrollView&) { updateNavigationBarAppearance(); }

// ---- The table -----------------------------------------------------------------------------------

std::size_t WrapperCollectionDetailViewController::numberOfSections(platform::ListView&) { return sections ? sections->size() : 0; }

std::size_t WrapperCollectionDetailViewController::numberOfRows(platform::ListView&, std::size_t section) {
    return sections ? NUVGuidedLearningSection::itemsForSection(*sections, static_cast<std::ptrdiff_t>(section)) : 0;
}

std::shared_ptr<platform::ListCell> WrapperCollectionDetailViewController::cellForRow(platform::ListView& list,
                                                                                    const platform::IndexPath& path) {
    auto cell = list.dequeueReusableCell(WrapperCollectionDetailViewCell::ReuseIdentifier, path);
    if (!cell) return nullptr;
    cell->setSelectionStyle(platform::ListCell::SelectionStyle::None);
    auto entries = entriesInDisplayOrder(path.section);
    // The row count comes from itemsForSection and not from this list, hence the bounds check.
    // Without a child collection the cell is returned unconfigured.
    auto child = path.row < entries.size() ? entries[path.row]->collectionUserData() : nullptr;
    if (auto wrapperCell = std::dynamic_pointer_cast<WrapperCollectionDetailViewCell>(cell); wrapperCell && child)
        wrapperCell->configure(child);
    return cell;
}

// The section index is ignored: each header shows the wrapper's title.
std::shared_ptr<platform::View> WrapperCollectionDetailViewController::viewForHeader(platform::ListView& list, std::size_t) {
    auto header = std::dynamic_pointer_cast<SectionHeaderView>(list.dequeueReusableHeaderFooterView(SectionHeaderIdentifier));
    if (!header) return nullptr;
    if (auto label = header->sectionTitleLabel()) {
        label->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Title3, platform::FontWeight::Bold, true,
                                                     screenTraits().preferredContentSizeCategory));
        label->setAdjustsFontForContentSizeCategory(true);
        label->setText(wrapperDetailTitle(collection_));
    }
    if (auto button = header->actionButton()) button->setHidden(true);
    // Pinned once to the header's layout margins, as the rows are; a reused header already is.
    if (auto leading = header->leadingConstraint(); leading && leading->isActive()) {
        // The layout's own leading constraint is switched off before the new one goes on, or both
        // would fix the same edge. Its inactive state then marks the header as done, so reuse adds
        // no second constraint.
        leading->setActive(false);
        if (auto stack = header->headerStackView())
            stack->leadingAnchor().constraintEqualTo(header->contentView()->layoutMarginsGuide()->leadingAnchor())->setActive(true);
    }
    return header;
}

std::optional<double> WrapperCollectionDetailViewController::heightForHeader(platform::ListView&, std::size_t) {
    return platform::ListView::AutomaticDimension;
}

// Looks the entry up by the same ordering as cellForRow, so the tap opens the child that the row
// shows. A row beyond the current entries is ignored.
void WrapperCollectionDetailViewController::didSelectRow(platform::ListView&, const platform::IndexPath& path) {
    if (!collection_) return;
    auto entries = entriesInDisplayOrder(path.section);
    if (path.row >= entries.size()) return;
    const auto& entry = *entries[path.row];
    ActivityEntityInfo info(entry.values);
    if (entry.entity) info.setObject(ActivityEntityInfo::EntityKey, entry.entity);
    info.setObject(ActivityEntityInfo::ParentKey, collection_);
    if (auto child = entry.collectionUserData()) {
        // Replaces the entity set above when the entry is a collection, so the presenter receives
        // the child's user data. Only such entries are logged, but others are still presented.
        info.setObject(ActivityEntityInfo::EntityKey, child);
        auto metadata = child->guidedLearningMetaData();
        using trackline::EventType;
        using trackline::LogAttribute;
        trackline::Trackline::log(EventType::selection, {{LogAttribute::evtLabel, std::string(TracklineLabel)}},
                                  platform::Dictionary{{"id", std::to_string(child->guidedLearningID().value_or(0))},
                                                       {"partNumber", metadata ? metadata->partNumber().value_or("") : std::string()}});
    }
    // The wrapper's identifier goes along as the origin of the visit, or 0 if it has none.
    activityPresentationController()->presentEntityInfo(info, navigationController(), false, EventFrom,
                                                        collection_->guidedLearningID().value_or(0));
}

// Adds the state that is hard to read from the view tree. At rest over a picture with a black
// tint, the line ends in " bar=transparent tint=black"; before a picture is applied the tint part
// is left out.
std::string WrapperCollectionDetailViewController::describeLine() const {
    std::string line = ListViewController::describeLine();
    if (auto title = wrapperDetailTitle(collection_)) line += " wrapper=" + platform::DescribeNode::quoted(*title);
    line += isScrolledPastHeader() ? " bar=opaque" : " bar=transparent";
    if (navTintColor) line += *navTintColor == platform::Color::black() ? " tint=black" : " tint=white";
    return line;
}

}  // namespace zova
