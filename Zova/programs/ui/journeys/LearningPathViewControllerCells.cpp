// The learning path's rows, its header and footer, and its list layout.

#include <cstdio>
#include <string>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Zova/collections/data/ZOVAEntity.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/ui/journeys/LearningPathCell.hpp"
#include "Zova/programs/ui/journeys/LearningPathGroupHeaderCell.hpp"
#include "Zova/programs/ui/journeys/LearningPathViewController.hpp"
#include "Zova/programs/ui/journeys/UpNextCompletedView.hpp"
#include "Zova/programs/ui/journeys/UpNextTitleSupplementaryView.hpp"

namespace zova {

namespace {

// Pads with a zero to at least two digits: 7 gives "07", 12 gives "12" and 123 stays "123". The
// longest 64-bit value, a sign and 19 digits, takes 21 bytes with its terminator, so it fits the
// buffer.
std::string pathNumberText(std::int64_t number) {
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(number));
    return text;
}

}  // namespace

// Picks the reuse identifier by whether the item is a group. A cell that is not of the expected
// class is handed back as dequeued, without content, so a wrong registration gives a bare row.
std::shared_ptr<platform::GridCell> LearningPathViewController::cellProvider(platform::GridView& grid, const platform::IndexPath& path,
                                                                             const LearningPathItem& item) {
    if (item.isGroup) {
        auto cell = grid.dequeueReusableCell(GroupReuseIdentifier, path);
        // A group without a title gets an empty text, which clears what a reused cell showed
        // before.
        if (auto group = std::dynamic_pointer_cast<LearningPathGroupHeaderCell>(cell))
            if (auto label = group->titleLabel()) label->setText(item.title.value_or(std::string()));
        return cell;
    }
    auto cell = grid.dequeueReusableCell(reuseIdentifier, path);
    auto row = std::dynamic_pointer_cast<LearningPathCell>(cell);
    // An item without an entity leaves the row as it was dequeued: number, separator and flags
    // below are not touched.
    if (!row || !item.entity) return cell;
    if (auto number = item.entity->index)
        if (auto label = row->numberLabel()) label->setAttributedText(platform::AttributedString(pathNumberText(*number)));
    row->configure(item.entity);
    row->isLastItem = item.isLastItem;
    // Written for both cases because cells are reused: a row that was last in the list must get
    // its inset back when it shows an earlier item.
    if (auto inset = row->separatorLeadingConstraint()) inset->setConstant(item.isLastItem ? 0 : SeparatorInset);
    if (auto line = row->separatorLine()) {
        // The count covers the whole snapshot, while the path counts within a section. With 5
        // items in section 0, item 4 matches (4 + 1 == 5) and loses its line. Without a data
        // source the count is 0 and the line stays visible.
        const auto count = dataSource ? dataSource->snapshot().numberOfItems() : 0;
        line->setHidden(count > 0 && path.section == 0 && path.item() + 1 == count);
    }
    return cell;
}

// Any kind other than the section header is served as the footer. A view of an unexpected class is
// replaced by a blank one, so the grid gets a view even then.
std::shared_ptr<platform::ReusableView> LearningPathViewController::supplementaryViewProvider(platform::GridView& grid,
                                                                                              const std::string& kind,
                                                                                              const platform::IndexPath& path) {
    auto& localizer = NUVLocalization::sharedLocalizer();
    if (kind == platform::GridView::ElementKindSectionHeader) {
        auto view = grid.dequeueReusableSupplementaryView(kind, HeaderReuseIdentifier, path);
        auto header = std::dynamic_pointer_cast<UpNextTitleSupplementaryView>(view);
        if (!header) return std::make_shared<platform::ReusableView>();
        if (auto label = header->progressLabel()) label->setText(progressText.value_or(std::string()));
        if (auto button = header->hideButton()) {
            // The title names what a tap would do, not the present state: with completed entries
            // hidden it offers to show them.
            button->setTitle(localizer.localizedValueForKey(shouldHideCompletedEntities ? ShowTitleKey : HideTitleKey));
            button->setEnabled(entryCounts().second > 0);
        }
        // shared_from_this() needs the controller to be owned by a shared_ptr; otherwise it
        // throws. The cast brings the base pointer back to this class.
        header->setDelegate(std::static_pointer_cast<LearningPathViewController>(shared_from_this()));
        return header;
    }
    auto view = grid.dequeueReusableSupplementaryView(platform::GridView::ElementKindSectionFooter, FooterReuseIdentifier, path);
    if (!std::dynamic_pointer_cast<UpNextCompletedView>(view)) return std::make_shared<platform::ReusableView>();
    return view;
}

// The section closure holds the screen weakly, so the layout can't keep it alive. Once the screen
// is gone it answers with no section.
std::shared_ptr<platform::CompositionalLayout> LearningPathViewController::makeLayout() {
    auto weak = weakSelf();
    return std::make_shared<platform::CompositionalLayout>(
        [weak](std::size_t, const platform::LayoutEnvironment& environment) -> std::optional<platform::LayoutSection> {
            auto screen = weak.lock();
            if (!screen) return std::nullopt;
            return screen->makeListSection(environment);
        });
}

// Size class, item count and margins are read on each call, so a section reflects them as they
// were when the layout asked for it. A change in any of them shows only after the layout asks
// again.
std::optional<platform::LayoutSection> LearningPathViewController::makeListSection(const platform::LayoutEnvironment& environment) {
    auto root = view();
    const auto traits = root->traitCollection();
    const bool regular = traits.horizontalSizeClass == platform::SizeClass::Regular;
    platform::ListConfiguration configuration(regular ? platform::ListConfiguration::Appearance::InsetGrouped
                                                      : platform::ListConfiguration::Appearance::Grouped);
    configuration.headerMode = platform::ListConfiguration::HeaderMode::Supplementary;
    configuration.showsSeparators = false;
    // The congratulation shows exactly when nothing is left in the list.
    const bool empty = !dataSource || dataSource->snapshot().numberOfItems() == 0;
    // This choice decides whether the footer branch of supplementaryViewProvider is wanted. A
    // missing data source counts as empty here.
    configuration.footerMode = empty ? platform::ListConfiguration::FooterMode::Supplementary
                                     : platform::ListConfiguration::FooterMode::None;
    auto weak = weakSelf();
    configuration.leadingSwipeActionsProvider = [weak](const platform::IndexPath& path) -> std::shared_ptr<platform::SwipeActionsConfiguration> {
        auto screen = weak.lock();
        return screen ? screen->leadingSwipeActions(path) : nullptr;
    };
    configuration.trailingSwipeActionsProvider = [weak](const platform::IndexPath& path) -> std::shared_ptr<platform::SwipeActionsConfiguration> {
        auto screen = weak.lock();
        return screen ? screen->trailingSwipeActions(path) : nullptr;
    };
    // The configuration is moved from here, so every setting and both swipe providers have to be
    // in place before this line.
    auto section = platform::LayoutSection::makeList(std::move(configuration), environment);
    double side = 0;
    if (regular) {
        // The guide has a frame only once a constraint uses it; else its edge by the toolkit's rule.
        const auto guide = root->readableContentGuide()->layoutFrame();
        // Only the left edge is taken and then used on both sides, which presumes a centred
        // readable area: a guide starting at 84 gives insets of 84 left and right. Compact widths
        // keep 0.
        side = guide.width() > 0 ? guide.minX()
                                 : platform::LayoutGuide::readableContentInsets(root->bounds().width(), root->layoutMargins(),
                                                                                traits.preferredContentSizeCategory)
                                       .left;
    }
    section.contentInsets = {0, side, 0, side};
    return section;
}

}  // namespace zova
