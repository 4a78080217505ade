/*
 * Runs the tablet's primary column: a search field above a table whose rows open screens in the
 * split view or present them modally. Index paths become row kinds through kindAt, and the kind
 * then decides the cell, the navigation controller and the action. lastSelectedIndexPath_ ties the
 * parts together: it tells a second tap from a first and restores the selection when a cell is
 * rebuilt. Badge updates start from a notification and reach the cell on the main queue. In admin
 * mode the main header also carries a red banner that rearranges itself for very large text.
 */
#include "Zova/shell/PrimaryMenuTableViewController.hpp"

#include <cmath>
#include <string>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationBarAppearance.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/SplitViewController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/achievements/ui/AchievementBadgesListVC.hpp"
#include "Zova/alerts/data/AlertsDataSource.hpp"
#include "Zova/collections/ui/SavedContentsViewController.hpp"
#include "Zova/discover/tab/DiscoverViewController.hpp"
#include "Zova/foryou/ui/ForYouViewController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/kit/ScrollViewHelpers.hpp"
#include "Zova/kit/SplitViewHelpers.hpp"
#include "Zova/kit/VestraNavigationController.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/shell/PrimaryMenuButtonTableViewCell.hpp"
#include "Zova/shell/PrimaryMenuTableViewCell.hpp"
#include "Zova/shell/RootSplitViewControllerTavix.hpp"
#include "Zova/shell/VestraNavigationDataSource.hpp"

namespace zova {

namespace {

constexpr const char* MenuLayoutName = "PrimaryMenuTableViewController";
constexpr const char* ViewAsTitleKey = "VST.PROFILE.ADMIN.VIEWAS.TITLE";
// The index path of the forYou row, as given by the section's raw value and the order of the main
// section's list. Reordering either one means changing these, or updateForYouBadge addresses
// another row.
constexpr std::size_t ForYouSection = 1;
constexpr std::size_t ForYouRow = 1;

// The table's section index is the section's raw value, so index 2 is manage and index 3 gives
// nothing.
std::optional<PrimaryMenuSectionKind> sectionKind(std::size_t section) {
    return PrimaryMenuSectionKinds::fromRaw(static_cast<long>(section));
}

bool isRightToLeft(const platform::TraitCollection& traits) {
    return traits.layoutDirection == platform::TraitLayoutDirection::RightToLeft;
}

}  // namespace

PrimaryMenuTableViewController::PrimaryMenuTableViewController() {
    declareOutlet("tableView", tableView_);
    declareOutlet("searchField", searchField_);
    auto& registry = platform::ClassRegistry::shared();
    // The constructor runs for each menu, while the class name needs registering only once.
    if (!registry.contains(ClassName)) registry.registerClass(ClassName, "Screen");
}

PrimaryMenuTableViewController::~PrimaryMenuTableViewController() = default;

// The table below looks up both cell layouts by reuse identifier, so they are registered together
// with the menu's own layout.
void PrimaryMenuTableViewController::registerLayouts() {
    PrimaryMenuTableViewCell::registerLayout();
    PrimaryMenuButtonTableViewCell::registerLayout();
    platform::LayoutResource::registerLayout(MenuLayoutName, [](platform::LayoutBuilder& build) {
        // The owner is the controller loading this layout. With another owner the views are still
        // built, but the table and search field get no data source or delegate.
        auto menu = std::dynamic_pointer_cast<PrimaryMenuTableViewController>(build.owner());
        auto root = build.makeTopLevel<platform::View>();
        root->setBackgroundColor(platform::SystemColor::systemBackground());
        auto search = build.make<platform::SearchField>();
        search->setSearchBarStyle(platform::SearchField::Style::Minimal);
        search->setPlaceholder(NUVLocalization::sharedLocalizer().localizedValueForKey("VST.SEARCH.TITLE"));
        auto table = build.make<platform::ListView>(platform::Rect{}, platform::ListView::Style::Plain);
        table->setSeparatorStyle(platform::ListView::SeparatorStyle::None);
        // Row and header heights come from the constraints in the cells and headers, so wrapped
        // titles and large text can grow them; 56 is only the guess used until a row is measured.
        table->setRowHeight(platform::ListView::AutomaticDimension);
        table->setEstimatedRowHeight(56);
        table->setSectionHeaderHeight(platform::ListView::AutomaticDimension);
        table->setTableFooterView(std::make_shared<platform::View>());
        table->registerCellResource(PrimaryMenuTableViewCell::ReuseIdentifier, PrimaryMenuTableViewCell::ReuseIdentifier);
        table->registerCellResource(PrimaryMenuButtonTableViewCell::ReuseIdentifier, PrimaryMenuButtonTableViewCell::ReuseIdentifier);
        for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{search, table}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(view);
        }
        auto guide = root->safeAreaLayoutGuide();
        // The search field starts below the safe area's top, while the table runs down to the
        // root's bottom edge, so rows can scroll through the bottom safe area.
        platform::LayoutConstraint::activate({
            search->topAnchor().constraintEqualTo(guide->topAnchor()),
            search->leadingAnchor().constraintEqualTo(root->leadingAnchor(), 12),
            root->trailingAnchor().constraintEqualTo(search->trailingAnchor(), 12),
            table->topAnchor().constraintEqualTo(search->bottomAnchor()),
            table->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
            table->trailingAnchor().constraintEqualTo(root->trailingAnchor()),
            table->bottomAnchor().constraintEqualTo(root->bottomAnchor()),
        });
        if (menu) {
            table->setDataSource(std::static_pointer_cast<platform::ListViewDataSource>(menu));
            table->setDelegate(std::static_pointer_cast<platform::ListViewDelegate>(menu));
            search->setDelegate(std::static_pointer_cast<platform::SearchFieldDelegate>(menu));
        }
        build.outlet("tableView", table);
        build.outlet("searchField", search);
    });
}

// The single translation from a table position to a row kind. It gives nothing for an unknown
// section or a row past the end: section 1 has three rows, so row 2 is achievements and row 3 is
// nothing.
std::optional<PrimaryMenuRowKind> PrimaryMenuTableViewController::kindAt(const platform::IndexPath& path) {
    auto section = sectionKind(path.section);
    if (!section) return std::nullopt;
    const auto& list = rows(*section);
    if (path.row >= list.size()) return std::nullopt;
    return list[path.row];
}

std::shared_ptr<platform::NavigationController> PrimaryMenuTableViewController::navigationFor(PrimaryMenuRowKind kind) const {
    auto source = navigationDataSource();
    // Without a data source there is no screen to show; showDetail accepts the null and does
    // nothing.
    if (!source) return nullptr;
    switch (kind) {
        case PrimaryMenuRowKind::discover: return source->discoverNavigationController();
        case PrimaryMenuRowKind::forYou: return source->forYouNavigationController();
        case PrimaryMenuRowKind::achievements: return source->achievementsNavigationController();
        case PrimaryMenuRowKind::search: return source->searchNavigationController();
        // The button rows are presented modally and have no navigation controller in the split
        // view.
        case PrimaryMenuRowKind::savedContent:
        case PrimaryMenuRowKind::profile: return nullptr;
    }
    return nullptr;
}

void PrimaryMenuTableViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // The observation is kept by this menu, so a strong capture in its block would keep the menu
    // alive through its own member.
    std::weak_ptr<PrimaryMenuTableViewController> weak =
        std::static_pointer_cast<PrimaryMenuTableViewController>(shared_from_this());
    alertCountObservation_ = platform::NotificationCenter::defaultCenter().observe(
        AlertsDataSource::AlertCountUpdatedNotification, nullptr, nullptr, [weak](const platform::Notification&) {
            // The badge update touches the table, so it is moved to the main queue whichever
            // thread posts the notification. The menu is looked up only when the block runs, as it
            // may be gone by then.
            platform::DispatchQueue::main()->async([weak] {
                if (auto menu = weak.lock()) menu->updateForYouBadge();
            });
        });
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
}

void PrimaryMenuTableViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) {
        // Back from the search screen pushed over the menu: the menu has no bar of its own.
        navigation->setNavigationBarHidden(true, false);
        navigation->navigationBar()->sizeToFit();
    }
}

void PrimaryMenuTableViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ViewController::traitCollectionDidChange(previous);
    // A change of text size or layout direction can move the admin banner between its two
    // arrangements.
    applyTextSizeRule();
}

std::size_t PrimaryMenuTableViewController::numberOfRows(platform::ListView&, std::size_t section) {
    auto kind = sectionKind(section);
    // An unknown section counts as empty, so the table never asks for its rows.
    return kind ? rows(*kind).size() : 0;
}

std::optional<std::string> PrimaryMenuTableViewController::titleForHeader(platform::ListView&, std::size_t section) {
    auto kind = sectionKind(section);
    return kind ? PrimaryMenuSectionKinds::headerTitle(*kind) : std::nullopt;
}

std::shared_ptr<platform::ListCell> PrimaryMenuTableViewController::cellForRow(platform::ListView& list, const platform::IndexPath& path) {
    auto kind = kindAt(path);
    if (kind && PrimaryMenuRowKinds::isButton(*kind)) return configureButtonCell(list, path);
    // A path without a kind also ends up here and gets the dequeued cell back unconfigured.
    return configureMenuCell(list, path);
}

std::shared_ptr<platform::ListCell> PrimaryMenuTableViewController::configureMenuCell(platform::ListView& list,
                                                                                     const platform::IndexPath& path) {
    auto dequeued = list.dequeueReusableCell(PrimaryMenuTableViewCell::ReuseIdentifier, path);
    auto cell = std::dynamic_pointer_cast<PrimaryMenuTableViewCell>(dequeued);
    auto kind = kindAt(path);
    // The table must be given a cell in any case, so an unexpected one is returned as it is.
    if (!cell || !kind) return dequeued;
    // Cells are reused, so the image is set even when it is null; otherwise a symbol from another
    // row could remain.
    if (auto symbol = cell->symbolImageView()) symbol->setImage(PrimaryMenuRowKinds::symbolImage(*kind));
    if (auto title = cell->title()) {
        platform::TextAttributes attributes;
        platform::ParagraphStyle paragraph;
        // Lets long titles break with a hyphen wherever the language allows, which matters in a
        // narrow column at large text sizes.
        paragraph.hyphenationFactor = 1.0;
        attributes.paragraphStyle = paragraph;
        title->setAttributedText(platform::AttributedString(PrimaryMenuRowKinds::title(*kind), attributes));
    }
    if (auto badge = cell->badgeLabel()) {
        // Stays 0 when there is no alerts source, which keeps the badge hidden.
        std::size_t count = 0;
        if (auto alerts = AlertsDataSource::shared()) count = alerts->alerts().size();
        bool shown = *kind == PrimaryMenuRowKind::forYou && count > 0 && !NUVAppSession::sharedSession().isStagingOn();
        // Set both ways, because a reused cell may bring a visible badge from the row it showed
        // before.
        badge->setHidden(!shown);
        if (shown) badge->setText(std::to_string(count));
    }
    // A rebuilt cell starts out unselected, for example after updateForYouBadge reloads the row,
    // so the remembered row is selected again without animation.
    if (lastSelectedIndexPath_ == path) list.selectRow(path, false, 0);
    return cell;
}

std::shared_ptr<platform::ListCell> PrimaryMenuTableViewController::configureButtonCell(platform::ListView& list,
                                                                                       const platform::IndexPath& path) {
    auto dequeued = list.dequeueReusableCell(PrimaryMenuButtonTableViewCell::ReuseIdentifier, path);
    auto cell = std::dynamic_pointer_cast<PrimaryMenuButtonTableViewCell>(dequeued);
    auto kind = kindAt(path);
    if (!cell || !kind) return dequeued;
    // Set at each configuration, so a reused cell also reports to this menu; the cell keeps only a
    // weak reference.
    cell->setDelegate(std::static_pointer_cast<PrimaryMenuTableViewController>(shared_from_this()));
    if (auto button = cell->button()) button->setTitle(PrimaryMenuRowKinds::title(*kind));
    return cell;
}

// Builds the heading for a section, or returns null for a section without a title. Usually that is
// a label in a container. In admin mode the main section's label instead shares a stack view with
// a red banner, and the pieces that depend on text size are kept in members for applyTextSizeRule.
std::shared_ptr<platform::View> PrimaryMenuTableViewController::headerView(std::size_t section) {
    auto kind = sectionKind(section);
    if (!kind) return nullptr;
    auto title = PrimaryMenuSectionKinds::headerTitle(*kind);
    if (!title) return nullptr;
    auto label = std::make_shared<platform::Label>();
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    label->setLineBreakMode(platform::LineBreakMode::WordWrap);
    label->setNumberOfLines(0);
    label->setText(*title);
    label->setTextColor(platform::SystemColor::label());
    label->setFont(PrimaryMenuSectionKinds::headerFont(*kind));
    label->setAdjustsFontForContentSizeCategory(true);
    auto container = std::make_shared<platform::View>();

    // The ordinary heading: pinned on all four sides, so the wrapped label's height plus 8 points
    // below it becomes the header's height.
    if (!(NUVAppSession::sharedSession().isInAdminMode() && *kind == PrimaryMenuSectionKind::main)) {
        container->addSubview(label);
        platform::LayoutConstraint::activate({
            label->topAnchor().constraintEqualTo(container->topAnchor()),
            container->bottomAnchor().constraintEqualTo(label->bottomAnchor(), 8),
            label->leadingAnchor().constraintEqualTo(container->leadingAnchor(), 20),
            container->trailingAnchor().constraintEqualTo(label->trailingAnchor(), 20),
        });
        return container;
    }

    auto stack = std::make_shared<platform::StackView>();
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    stack->setSpacing(8);
    // Kept so that a later text size change can turn the stack without rebuilding the header. A
    // newly built header replaces the one held here.
    adminModeStackView_ = stack;

    // The view's own traits are used only once it is in a window; before that the current ones
    // stand in.
    auto traits = isViewLoaded() && view()->isInWindow() ? view()->traitCollection() : platform::TraitCollection::current();
    // The unscaled headline size is read at the Large category, then made semibold and scaled once
    // for the user's text size.
    auto bannerFont = platform::FontMetrics(platform::TextStyle::Headline)
                          .scaledFont(platform::Font::systemFont(
                              platform::Font::preferredFont(platform::TextStyle::Headline, platform::ContentSizeCategory::Large)
                                  .pointSize(),
                              platform::FontWeight::Semibold));
    auto symbol = platform::systemImageNamed(
        "person.crop.circle.fill",
        platform::SymbolConfiguration::withTextStyle(platform::TextStyle::Headline, platform::SymbolConfiguration::Scale::Medium,
                                                     traits.preferredContentSizeCategory));
    platform::TextAttributes attachmentAttributes;
    platform::TextAttachment attachment;
    // As a template the symbol loses its own colours and is drawn in a single one. If the symbol
    // is missing, the attachment simply has no image.
    attachment.image = symbol ? symbol->withRenderingMode(platform::ImageRenderingMode::AlwaysTemplate) : nullptr;
    // Centres the square symbol on the capital letters by shifting it from the baseline. With a
    // point size of 17 and a cap height of 12, (12 - 17) / 2 is -2.5, which rounds to -3, so the
    // 17 by 17 box begins 3 points below the baseline.
    double y = std::round((bannerFont.capHeight() - bannerFont.pointSize()) / 2);
    attachment.bounds = platform::Rect{0, y, bannerFont.pointSize(), bannerFont.pointSize()};
    attachmentAttributes.attachment = attachment;
    // An attachment is an attribute and needs text to sit on; this short string carries it.
    platform::AttributedString symbolPart("\xEF\xBF\xBC", attachmentAttributes);
    platform::AttributedString textPart(NUVLocalization::sharedLocalizer().localizedValueForKey(ViewAsTitleKey));
    platform::AttributedString banner;
    // The order is chosen from the layout direction, which puts the text before the symbol for
    // right-to-left languages and after it otherwise.
    if (isRightToLeft(traits)) {
        banner.append(textPart);
        banner.append(platform::AttributedString(" "));
        banner.append(symbolPart);
    } else {
        banner.append(symbolPart);
        banner.append(platform::AttributedString(" "));
        banner.append(textPart);
    }
    auto bannerLabel = std::make_shared<platform::Label>();
    bannerLabel->setTranslatesAutoresizingMaskIntoConstraints(false);
    bannerLabel->setLineBreakMode(platform::LineBreakMode::WordWrap);
    bannerLabel->setNumberOfLines(0);
    bannerLabel->setTextColor(platform::Color::white());
    bannerLabel->setTextAlignment(platform::TextAlignment::Center);
    bannerLabel->setAdjustsFontForContentSizeCategory(true);
    bannerLabel->setBackgroundColor(platform::Color::clear());
    bannerLabel->setClipsToBounds(true);
    // The font goes in before the attributed text, whose text part names no font of its own.
    bannerLabel->setFont(bannerFont);
    bannerLabel->setAttributedText(banner);

    // The coloured box around the label, with 5 points of room at each side and none above or
    // below.
    auto red = std::make_shared<platform::View>();
    red->setTranslatesAutoresizingMaskIntoConstraints(false);
    red->setBackgroundColor(platform::SystemColor::systemRed());
    red->layer()->setCornerRadius(5);
    red->addSubview(bannerLabel);
    platform::LayoutConstraint::activate({
        bannerLabel->leadingAnchor().constraintEqualTo(red->leadingAnchor(), 5),
        red->trailingAnchor().constraintEqualTo(bannerLabel->trailingAnchor(), 5),
        red->topAnchor().constraintEqualTo(bannerLabel->topAnchor()),
        red->bottomAnchor().constraintEqualTo(bannerLabel->bottomAnchor()),
    });
    // The stack view positions its arranged views itself, so the red box sits inside a plain
    // holder. That allows the 8 point margins above and below it, and lets its sides be pinned
    // separately.
    auto holder = std::make_shared<platform::View>();
    holder->setTranslatesAutoresizingMaskIntoConstraints(false);
    holder->addSubview(red);
    // Both constraints are made inactive. applyTextSizeRule switches them, and at most one is on
    // at a time: the trailing one at ordinary sizes, the leading one for very large text read
    // right to left.
    adminModeLabelTrailing_ = holder->trailingAnchor().constraintEqualTo(red->trailingAnchor());
    adminModeLabelRightToLeftConstraint_ = holder->leadingAnchor().constraintEqualTo(red->leadingAnchor());
    stack->addArrangedSubview(label);
    stack->addArrangedSubview(holder);
    container->addSubview(stack);
    // Kept in a member because its constant is changed once the text size has been checked below.
    adminModeStackLeading_ = stack->leadingAnchor().constraintEqualTo(container->leadingAnchor(), 20);
    platform::LayoutConstraint::activate({
        adminModeStackLeading_,
        container->trailingAnchor().constraintEqualTo(stack->trailingAnchor(), 12),
        stack->topAnchor().constraintEqualTo(container->topAnchor()),
        red->topAnchor().constraintEqualTo(holder->topAnchor(), 8),
        holder->bottomAnchor().constraintEqualTo(red->bottomAnchor(), 8),
        container->bottomAnchor().constraintEqualTo(stack->bottomAnchor(), 8),
    });
    // Called only after the stack and both constraints are stored, since it returns without a
    // stack and passes over a missing constraint.
    applyTextSizeRule();
    if (adminModeStackLeading_) {
        bool large = traits.preferredContentSizeCategory >= platform::ContentSizeCategory::AccessibilityExtraLarge;
        // Very large text gets 8 more points of width by starting at 12 instead of 20, the same as
        // the trailing inset.
        adminModeStackLeading_->setConstant(large ? 12 : 20);
    }
    return container;
}

void PrimaryMenuTableViewController::applyTextSizeRule() {
    // There is no stack until an admin header has been built, so for other users this ends here.
    if (!adminModeStackView_) return;
    auto traits = isViewLoaded() && view()->isInWindow() ? view()->traitCollection() : platform::TraitCollection::current();
    // The comparison relies on the categories being ordered by size, so the largest accessibility
    // sizes above this one count as large too.
    bool large = traits.preferredContentSizeCategory >= platform::ContentSizeCategory::AccessibilityExtraLarge;
    // Side by side, the heading and banner would leave each other too little width at these sizes,
    // so they are stacked.
    adminModeStackView_->setAxis(large ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
    if (adminModeLabelTrailing_) adminModeLabelTrailing_->setActive(!large);
    if (adminModeLabelRightToLeftConstraint_) adminModeLabelRightToLeftConstraint_->setActive(large && isRightToLeft(traits));
}

std::optional<platform::IndexPath> PrimaryMenuTableViewController::willSelectRow(platform::ListView&, const platform::IndexPath& path) {
    auto kind = kindAt(path);
    // Returning nothing refuses the selection, so a button row never takes the highlight from the
    // current screen's row. Its tap arrives through primaryMenuButtonCellPressed instead.
    if (kind && PrimaryMenuRowKinds::isButton(*kind)) return std::nullopt;
    return path;
}

void PrimaryMenuTableViewController::didSelectRow(platform::ListView&, const platform::IndexPath& path) {
    // Tapping the row that is already current acts on the screen shown instead of showing it
    // again.
    if (lastSelectedIndexPath_ == path) {
        reselect();
        return;
    }
    // Stored before the screen changes, so a cell rebuilt meanwhile already finds its new
    // selection.
    lastSelectedIndexPath_ = path;
    std::weak_ptr<PrimaryMenuTableViewController> weak =
        std::static_pointer_cast<PrimaryMenuTableViewController>(shared_from_this());
    // Queued, so it runs after the detail screen has been set below, and the column closes over
    // the new screen. The weak reference covers a menu that goes away during the delay.
    platform::DispatchQueue::main()->asyncAfter(DismissDelay, [weak] {
        auto menu = weak.lock();
        if (!menu) return;
        if (auto split = menu->splitViewController()) SplitViewHelpers::dismissPrimaryColumn(*split);
    });
    auto kind = kindAt(path);
    if (!kind) return;
    if (*kind == PrimaryMenuRowKind::savedContent) presentSavedContent();
    else if (*kind == PrimaryMenuRowKind::profile) presentProfile();
    else showDetail(navigationFor(*kind));
}

// Handles a second tap on the current row in two stages. With three screens on the stack, the
// first such tap pops back to the root; the next finds one screen left and scrolls its list to the
// top.
void PrimaryMenuTableViewController::reselect() {
    auto split = splitViewController();
    if (!split) return;
    auto children = split->viewControllers();
    if (children.empty()) return;
    // The split view's last child is taken as the detail side. If it isn't a navigation controller
    // there is no stack to work on.
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(children.back());
    if (!navigation) return;
    auto stack = navigation->viewControllers();
    if (stack.size() > 1) {
        (void)navigation->popToRootViewController(true);
        return;
    }
    if (stack.size() != 1) return;
    std::shared_ptr<platform::ScrollView> list;
    // The screens return different list types, and this brings them to the common scroll view
    // type. A null list stays null and is caught before scrolling.
    auto asScroll = [](const auto& view) { return std::static_pointer_cast<platform::ScrollView>(view); };
    // Only these root screens have a list known here. With any other root, such as the search
    // screen, list stays null and the tap has no effect.
    if (auto discover = std::dynamic_pointer_cast<DiscoverViewController>(stack.front())) list = asScroll(discover->collectionView());
    else if (auto forYou = std::dynamic_pointer_cast<ForYouViewController>(stack.front())) list = asScroll(forYou->collectionView());
    else if (auto saved = std::dynamic_pointer_cast<SavedContentsViewController>(stack.front())) list = asScroll(saved->tableView());
    else if (auto badges = std::dynamic_pointer_cast<AchievementBadgesListVC>(stack.front())) list = asScroll(badges->collectionView());
    if (list) ScrollViewHelpers::scrollToTop(list, navigation);
}

// Puts a row's navigation controller into the split view's detail side; a null one leaves the
// current screen alone. The bar is styled first, so it already has its clear edge when it appears.
void PrimaryMenuTableViewController::showDetail(const std::shared_ptr<platform::NavigationController>& navigation) {
    if (!navigation) return;
    // Applies only while the content rests at its top edge, where the bar then shows neither
    // background nor shadow.
    platform::NavigationBarAppearance clearEdge;
    clearEdge.backgroundColor = platform::Color::clear();
    clearEdge.shadowColor = platform::Color::clear();
    navigation->navigationBar()->setScrollEdgeAppearance(clearEdge);
    auto split = splitViewController();
    if (split) split->showDetailViewController(navigation, this);
    // The cast gives null when there is no split view or it is of another class, so this step is
    // skipped for both.
    if (auto tavix = std::dynamic_pointer_cast<RootSplitViewControllerTavix>(split)) {
        auto stack = navigation->viewControllers();
        // The root of the stack is passed, not its top screen, and null when the stack is empty.
        tavix->setPresentedSupplementaryViewController(stack.empty() ? nullptr : stack.front());
    }
    std::weak_ptr<PrimaryMenuTableViewController> weak =
        std::static_pointer_cast<PrimaryMenuTableViewController>(shared_from_this());
    std::weak_ptr<platform::NavigationController> weakNavigation = navigation;
    // The announcement waits until the new screen has had time to appear. Both objects are held
    // weakly, and if either is gone by then nothing is announced.
    platform::DispatchQueue::main()->asyncAfter(AnnounceDelay, [weak, weakNavigation] {
        auto menu = weak.lock();
        auto shown = weakNavigation.lock();
        if (menu && shown) menu->announceDetailScreen(shown);
    });
}

void PrimaryMenuTableViewController::announceDetailScreen(const std::shared_ptr<platform::NavigationController>& navigation) {
    // Left null when the root screen has no left bar button; the screen change is still posted,
    // just without an element to focus.
    std::shared_ptr<platform::Object> focus;
    auto stack = navigation ? navigation->viewControllers() : std::vector<std::shared_ptr<platform::ViewController>>{};
    if (!stack.empty()) {
        const auto& left = stack.front()->navigationItem()->leftBarButtonItems();
        if (!left.empty()) focus = left.front();
    }
    platform::Accessibility::shared().post(platform::Accessibility::PostKind::ScreenChanged, focus);
}

// Lets other code choose a row by kind. The button kinds present their screens at once, while the
// others only mark the row: this method doesn't call showDetail itself. The search through the
// sections ends at the first match.
void PrimaryMenuTableViewController::selectRow(PrimaryMenuRowKind kind) {
    for (std::size_t section = 0; section < PrimaryMenuSectionKinds::count; ++section) {
        // The optional is read unchecked, which holds because count is 3 and fromRaw accepts 0 to
        // 2. Raising count alone would read an empty optional here.
        const auto& list = rows(*sectionKind(section));
        for (std::size_t row = 0; row < list.size(); ++row) {
            if (list[row] != kind) continue;
            if (kind == PrimaryMenuRowKind::profile) {
                presentProfile();
            } else if (kind == PrimaryMenuRowKind::savedContent) {
                presentSavedContent();
            } else {
                // Remembered even when the table isn't there yet, so configureMenuCell can select
                // the row once its cell is built.
                lastSelectedIndexPath_ = platform::IndexPath{section, row};
                if (auto table = tableView()) table->selectRow(lastSelectedIndexPath_, false, 0);
            }
            return;
        }
    }
}

void PrimaryMenuTableViewController::presentSavedContent() {
    auto navigation = navigationController();
    if (!navigation) return;
    // Wrapped in a navigation controller of its own, so the modal screen has its own stack apart
    // from the menu's.
    navigation->present(VestraNavigationController::withRoot(std::make_shared<SavedContentsViewController>()), true);
}

void PrimaryMenuTableViewController::presentProfile() {
    auto navigation = navigationController();
    auto profile = NUVStoryboardAdditions::instantiateProfileVC();
    // Both are needed: the navigation controller does the presenting, and the profile may fail to
    // load.
    if (!navigation || !profile) return;
    auto holder = std::make_shared<platform::NavigationController>();
    holder->setViewControllers({profile}, false);
    navigation->present(holder, true);
}

// Refreshes the count on the forYou row. A row with a cell on screen is updated in place once the
// count arrives; otherwise the row is reloaded, which sends it through configureMenuCell.
void PrimaryMenuTableViewController::updateForYouBadge() {
    platform::IndexPath path{ForYouSection, ForYouRow};
    auto table = tableView();
    if (!table) return;
    // Gives null when the row is scrolled out of view, as the table keeps cells only for visible
    // rows.
    auto cell = std::dynamic_pointer_cast<PrimaryMenuTableViewCell>(table->cellForRow(path));
    auto alerts = AlertsDataSource::shared();
    if (!cell || !alerts) {
        (void)table->reloadRows({path}, platform::RowAnimation::Automatic);
        return;
    }
    std::weak_ptr<PrimaryMenuTableViewController> weak =
        std::static_pointer_cast<PrimaryMenuTableViewController>(shared_from_this());
    // The count may come after the cell has been released, and waiting for it should not keep the
    // cell alive.
    std::weak_ptr<PrimaryMenuTableViewCell> weakCell = cell;
    alerts->numberOfAlertsThreadSafeWithCompletion([weak, weakCell](std::int64_t count) {
        // The count may be delivered on another thread, so the label is changed from the main
        // queue.
        platform::DispatchQueue::main()->async([weak, weakCell, count] {
            auto menu = weak.lock();
            auto target = weakCell.lock();
            if (menu && target) menu->setForYouBadge(count, *target);
        });
    });
}

// Shows or hides the badge for a count and shapes it. A count of 0 hides it, and 3 shows "3".
void PrimaryMenuTableViewController::setForYouBadge(std::int64_t count, PrimaryMenuTableViewCell& cell) {
    auto badge = cell.badgeLabel();
    if (!badge) return;
    bool shown = count >= 1 && !NUVAppSession::sharedSession().isInAdminMode();
    badge->setHidden(!shown);
    if (!shown) return;
    badge->setText(std::to_string(count));
    // Half the height gives round ends: a badge 20 points high gets a radius of 10. The frame is
    // the one from the last layout pass.
    badge->layer()->setCornerRadius(badge->frame().size.height / 2);
    // Without clipping, the label's background would keep its square corners.
    badge->layer()->setMasksToBounds(true);
}

// Opens the search screen when the field is tapped. If the screen or the navigation controller is
// missing nothing is pushed, and the field still begins editing.
bool PrimaryMenuTableViewController::searchBarShouldBeginEditing(platform::SearchField&) {
    auto search = NUVStoryboardAdditions::instantiateMainSearchVC();
    auto navigation = navigationController();
    if (search && navigation) {
        // Pushed over the menu with the bar shown, so the learner has a way back; the menu hides
        // the bar again when it reappears.
        navigation->setNavigationBarHidden(false, false);
        navigation->pushViewController(search, false);
    }
    return true;
}

void PrimaryMenuTableViewController::primaryMenuButtonCellPressed(PrimaryMenuButtonTableViewCell& cell) {
    auto table = tableView();
    if (!table) return;
    // The cell doesn't know its kind, so the table is asked where the cell is now. That stays
    // right when cells are reused for other rows, and gives nothing for a cell no longer in the
    // table.
    auto path = table->indexPathForCell(cell);
    if (!path) return;
    auto kind = kindAt(*path);
    // An empty kind equals neither value, so an unknown row does nothing.
    if (kind == PrimaryMenuRowKind::profile) presentProfile();
    else if (kind == PrimaryMenuRowKind::savedContent) presentSavedContent();
}

}  // namespace zova
