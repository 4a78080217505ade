/*
 * Shows how much of a boost the learner has completed, as a ring with a count under a header with
 * the week's dates. The layout block builds the views and connects them to weak outlets; configure
 * then works out the share, the count text and the boost's count and stores them in the cell. Only
 * after that does it ask for the streak level, and applyStreakLevel draws from the stored values
 * when the answer comes. The ring's width constraint is shared state too: text scaling sets it,
 * and the height measurement reads it.
 */
#include "Zova/streaks/ui/boostdetail/KnowledgeBoostOverviewCell.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/discover/ui/ContentRowSupport.hpp"
#include "Zova/foundation/NUVCommonContent.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/streaks/data/NUVBoost.hpp"
#include "Zova/streaks/data/NUVStreakLevel.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "Zova/streaks/ui/StreakProgressView.hpp"
#include "Zova/streaks/ui/boost/KnowledgeBoostHeaderView.hpp"

namespace zova {

namespace {

std::string overviewText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// Runs for each cell constructed; the contains check lets only the first one register the class
// name.
void registerOverviewCellClass() {
    auto& registry = platform::ClassRegistry::shared();
    if (!registry.contains("KnowledgeBoostOverviewCell")) registry.registerClass("KnowledgeBoostOverviewCell", "GridCell");
}

// The boost's resources the learner still can open.
std::size_t unexpiredResourceCount(const NUVBoost& boost) {
    // A missing list, or one that does not convert to integers, becomes an empty list of IDs
    // instead of an error.
    const auto listed = boost.principalAssetIds();
    const auto principalIDs = listed ? NUVJSONFields::integersOf(*listed).value_or(std::vector<std::int64_t>{})
                                     : std::vector<std::int64_t>{};
    auto records = NUVLearnPersistentService::fetchAssetsForPrincipalAssetIDs(principalIDs);
    // Holds raw pointers only to spot the same record twice; they stay valid because `records`
    // owns the objects until the function returns. With records A, null, A and an expired B, the
    // result is 1.
    std::vector<const NUVLearnAssetUserData*> open;
    for (const auto& record : records) {
        if (!record) continue;
        auto meta = record->metaData();
        if (NUVCommonContent::isExpired(meta ? meta->expirationTimestamp() : std::nullopt)) continue;
        if (std::find(open.begin(), open.end(), record.get()) == open.end()) open.push_back(record.get());
    }
    return open.size();
}

// A missing value or one that is not an array counts as 0. Entries are counted as they stand, with
// no check for expiry or duplicates, unlike the open resources above.
std::size_t entryCount(const std::optional<platform::Value>& list) {
    const auto* entries = list ? list->array() : nullptr;
    return entries ? entries->size() : 0;
}

}  // namespace

KnowledgeBoostOverviewCell::KnowledgeBoostOverviewCell() : KnowledgeBoostOverviewCell(platform::Rect{}) {}

KnowledgeBoostOverviewCell::KnowledgeBoostOverviewCell(platform::Rect frame) : GridCell(frame) {
    // The outlet names declared below must match the ones registerLayout connects, or the views
    // would not reach these members.
    registerOverviewCellClass();
    declareOutlet("knowledgeBoostHeaderView", knowledgeBoostHeaderView_);
    declareOutlet("progressView", progressView_);
    declareOutlet("progressViewWidthConstraint", progressViewWidthConstraint_);
}

void KnowledgeBoostOverviewCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<KnowledgeBoostOverviewCell>(platform::Rect{0, 0, 343, 220});
        auto content = cell->contentView();

        // From top to bottom the content is 16 points, the header, 16 of spacing, the ring and at
        // least 20 below. With a 60 point header and a 100 point ring that makes 212. The header's
        // width is tied to the stack because centre alignment alone would leave it at its own
        // width.
        auto header = build.make<KnowledgeBoostHeaderView>();
        header->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto ring = build.make<StreakProgressView>();
        ring->setTranslatesAutoresizingMaskIntoConstraints(false);

        auto stack = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{header, ring});
        stack->setAxis(platform::LayoutAxis::Vertical);
        stack->setAlignment(platform::StackView::Alignment::Center);
        stack->setSpacing(16);
        stack->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(stack);

        // The ring's only fixed dimension. Its height is tied to its width, so changing this one
        // constant through the outlet resizes the whole square.
        auto width = ring->widthAnchor().constraintEqualToConstant(ProgressViewWidth);
        // At least: room the cell adds for the ring's text goes under the stack, not into it.
        auto bottom = content->bottomAnchor().constraintGreaterThanOrEqualTo(stack->bottomAnchor(), 20);
        platform::LayoutConstraint::activate({
            stack->topAnchor().constraintEqualTo(content->topAnchor(), 16),
            stack->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 16),
            content->trailingAnchor().constraintEqualTo(stack->trailingAnchor(), 16),
            bottom,
            header->widthAnchor().constraintEqualTo(stack->widthAnchor()),
            width,
            ring->heightAnchor().constraintEqualTo(ring->widthAnchor()),
        });

        build.outlet(cell, "knowledgeBoostHeaderView", header);
        build.outlet(cell, "progressView", ring);
        build.outlet(cell, "progressViewWidthConstraint", width);
    });
}

// Returns null when the layout is not registered, when it loads no objects, or when the last
// object is not this cell type, so callers must check the result.
std::shared_ptr<KnowledgeBoostOverviewCell> KnowledgeBoostOverviewCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<KnowledgeBoostOverviewCell>(objects.back());
}

void KnowledgeBoostOverviewCell::awakeFromNib() {
    GridCell::awakeFromNib();
    setIsAccessibilityElement(true);
    // The width outlet is connected by now; in the constructor it would still be empty and the
    // scaling would do nothing.
    updateProgressViewWidth();
}

// May be called again for another boost. A null boost gives 0 completed, 0 open, an empty ring and
// a boost count of 0.
void KnowledgeBoostOverviewCell::configure(const std::shared_ptr<NUVBoost>& boost) {
    setIsAccessibilityElement(true);
    const std::size_t open = boost ? unexpiredResourceCount(*boost) : 0;
    const std::size_t completed = boost ? entryCount(boost->completedPrincipalAssetIds()) : 0;
    // Nothing left to open: an empty ring rather than a share of nothing.
    boostProgress = open == 0 ? 0.0 : static_cast<double>(static_cast<float>(completed) / static_cast<float>(open));
    boostProgressText = platform::TextTemplate::fill(overviewText(CompletedCountKey), {std::to_string(completed), std::to_string(open)});
    boostCount_ = boost ? boost->count().value_or(0) : 0;
    updateProgressViewWidth();
    // The answer may come after the cell is gone, so the callback holds it weakly. It carries no
    // boost of its own: if the cell was configured again meanwhile, the answer draws the newer
    // values. shared_from_this requires the cell to be owned by a shared_ptr.
    std::weak_ptr<KnowledgeBoostOverviewCell> weak = std::static_pointer_cast<KnowledgeBoostOverviewCell>(shared_from_this());
    NUVStreaksPersistentService::loadStreakLevels([weak](const std::shared_ptr<NUVStreakLevel>& level) {
        if (auto cell = weak.lock()) cell->applyStreakLevel(level);
    });
}

// Uses whatever configure stored last, so configure must have run first. Ring and header are
// handled separately, and a missing one does not stop the other.
void KnowledgeBoostOverviewCell::applyStreakLevel(const std::shared_ptr<NUVStreakLevel>& level) {
    if (auto ring = progressView()) {
        ring->configure(StreakProgressView::ProgressType::detailedCell, boostProgressText, true, boostCount_,
                        level ? level->level().value_or(0) : 0);
        ring->animateProgress(true, boostProgress);
    }
    if (auto header = knowledgeBoostHeaderView()) header->configure(NUVBoost::weekDateRangeText());
}

// The exact comparison with 0 works because configure assigns 0 or a quotient whose numerator is
// 0. Shares above 1 also read as completed. For 2 of 3 the share is about 0.667 and the text gets
// "67".
std::string KnowledgeBoostOverviewCell::progressStatusText() const {
    if (boostProgress == 0) return overviewText(NotStartedKey);
    if (boostProgress >= 1) return overviewText(CompletedKey);
    char percent[32];
    std::snprintf(percent, sizeof percent, "%.0f", boostProgress * 100);
    return platform::TextTemplate::fill(overviewText(PercentKey), {percent});
}

// Built anew on each call, so it follows the labels' current texts. The count comes from the
// stored text and not from the ring, so it is available before the streak level arrives.
std::optional<std::string> KnowledgeBoostOverviewCell::accessibilityLabel() const {
    auto header = knowledgeBoostHeaderView();
    auto textOf = [](const std::shared_ptr<platform::Label>& label) { return label ? label->text() : std::nullopt; };
    return ContentRowSupport::joinedLabel({header ? textOf(header->titleLabel()) : std::nullopt,
                                           header ? textOf(header->dateLabel()) : std::nullopt,
                                           header ? textOf(header->optionalLabel()) : std::nullopt, boostProgressText,
                                           progressStatusText()});
}

void KnowledgeBoostOverviewCell::updateProgressViewWidth() {
    auto width = progressViewWidthConstraint();
    if (!width) return;
    // Scaling may also shrink the value for small text sizes, hence the floor: a scaled 90 stays
    // at 100, while 130 is used as it is.
    const double scaled = platform::FontMetrics(platform::TextStyle::Body).scaledValue(ProgressViewWidth, ViewHelpers::contentSizeCategory(*this));
    width->setConstant(std::max(ProgressViewWidth, scaled));
}

void KnowledgeBoostOverviewCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridCell::traitCollectionDidChange(previous);
    // The text size may be what changed, so the ring's width is worked out again.
    updateProgressViewWidth();
}

// Measures the content first and then adds the overhang. The layout's bottom constraint is a
// minimum, so the added height can be taken up below the stack: 240 with an overhang of 12 gives
// 252.
platform::Size KnowledgeBoostOverviewCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    auto size = contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
    // The ring may set its text below its own square: the cell makes room for what hangs out.
    return {size.width, size.height + progressTextOverhang()};
}

// Although const, this may resize the ring and does lay it out, since the label's position is only
// known after layout. A missing view or constraint, or a hidden or empty label, adds nothing.
double KnowledgeBoostOverviewCell::progressTextOverhang() const {
    auto ring = progressView();
    auto width = progressViewWidthConstraint();
    auto text = ring ? ring->progressLabel() : nullptr;
    if (!ring || !width || !text || text->isHidden() || text->text().value_or("").empty()) return 0;
    // The ring is square at the constraint's width whatever the cell's size.
    const double side = width->constant();
    // Measuring can come before the cell's own layout, when the ring may still have an old size.
    // It is given the size it will get, and the forced layout then places the label for that size.
    if (ring->bounds().width() != side || ring->bounds().height() != side) ring->setBounds({0, 0, side, side});
    ring->setNeedsLayout();
    ring->layoutIfNeeded();
    // Converted to the ring's coordinates, the label's bottom edge can be compared with the side:
    // 112 in a ring of 100 gives 12, while 80 would give -20 and is raised to 0.
    const auto frame = text->convertRect(text->bounds(), ring.get());
    return std::max(0.0, frame.maxY() - side);
}

void KnowledgeBoostOverviewCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    // Before the first configure the count text is empty and left out, but the progress word is
    // still written, as "progress=0.00".
    if (!boostProgressText.empty()) node.addWord("completed: " + boostProgressText);
    char progress[32];
    std::snprintf(progress, sizeof progress, "progress=%.2f", boostProgress);
    node.addWord(progress);
}

}  // namespace zova
