/*
 * Shows a program as one list row: the title and description of its current sublevel's level, and
 * the picture of the first badge found for its current level. The layout is registered first,
 * loadFromLayout builds the cell from it, and configureWithProgram fills the texts before
 * configureBadge looks for the picture in a file and then by fetching. badgeID_ holds the badge
 * the row now stands for, and a fetched picture is shown only if it still matches. Fonts, line
 * limit and chevron width come from applyTextSize, run on waking, on measuring and on layout.
 */
#include "Zova/programs/cells/ProgramSummaryCell.hpp"

#include <utility>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/kit/AttributedText.hpp"
#include "Zova/kit/CellFitting.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/String.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/programs/cells/ProgramChevronWidth.hpp"
#include "Zova/programs/cells/ProgramDetailRowParts.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/store/NUVImageType.hpp"

namespace zova {

namespace {

constexpr double SummaryCellBadgeSide = 56;

// Called by every constructor, so the contains check keeps the name from being registered twice.
void registerSummaryCellClass() {
    auto& registry = platform::ClassRegistry::shared();
    if (!registry.contains("ProgramSummaryCell")) registry.registerClass("ProgramSummaryCell", "ListCell");
}

// Keeps the stored order, which decides the badge shown, and skips entries without a whole-number
// value: 12, null, 7 gives 12, 7. Nothing stored, or something other than an array, gives an empty
// list.
std::vector<std::int64_t> summaryBadgeIDs(const NUVProgramLevel& level) {
    std::vector<std::int64_t> ids;
    const auto stored = level.badgeIDs();
    if (!stored || !stored->array()) return ids;
    for (const auto& value : *stored->array())
        if (auto id = value.wholeNumberValue()) ids.push_back(*id);
    return ids;
}

}  // namespace

ProgramSummaryCell::ProgramSummaryCell(Style style, std::string reuseIdentifier) : ListCell(style, std::move(reuseIdentifier)) {
    registerSummaryCellClass();
    declareOutlet("imageview", imageview_);
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("descriptionLabel", descriptionLabel_);
    declareOutlet("chevronWidthConstraint", chevronWidthConstraint_);
}

void ProgramSummaryCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<ProgramSummaryCell>(Style::Default, std::string(ReuseIdentifier));
        cell->setFrame({0, 0, 375, 96});
        cell->setSelectionStyle(SelectionStyle::None);
        auto content = cell->contentView();

        auto badge = build.make<platform::ImageView>();
        badge->setContentMode(platform::ContentMode::ScaleAspectFit);
        auto title = build.make<platform::Label>();
        title->setNumberOfLines(0);
        title->setTextColor(platform::SystemColor::label());
        auto description = build.make<platform::Label>();
        description->setTextColor(platform::SystemColor::systemGray());
        auto texts = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, description});
        texts->setAxis(platform::LayoutAxis::Vertical);
        texts->setSpacing(4);
        texts->setContentHuggingPriority(240, platform::LayoutAxis::Horizontal);
        texts->setContentCompressionResistancePriority(740, platform::LayoutAxis::Horizontal);

        // The width constraint comes back separately because it becomes an outlet, which
        // applyTextSize adjusts to the text size.
        auto [chevron, chevronWidth, chevronHeight] = makeProgramRowChevron(build);

        auto row = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{badge, texts, chevron});
        row->setAlignment(platform::StackView::Alignment::Center);
        row->setSpacing(14);
        row->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(row);

        auto bottom = content->bottomAnchor().constraintEqualTo(row->bottomAnchor(), 14);
        // Just below required, so a height imposed on the cell wins over this inset instead of
        // conflicting with it.
        bottom->setPriority(999);
        // With short texts the badge sets the height: 14 + 56 + 14 = 84. At a width of 375 the row
        // gets 375 - 16 - 16 = 343, of which the texts have 343 - 56 - 14 - 14 = 259 less the
        // chevron's width.
        platform::LayoutConstraint::activate({
            row->topAnchor().constraintEqualTo(content->topAnchor(), 14),
            row->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 16),
            content->trailingAnchor().constraintEqualTo(row->trailingAnchor(), 16),
            bottom,
            badge->widthAnchor().constraintEqualToConstant(SummaryCellBadgeSide),
            badge->heightAnchor().constraintEqualTo(badge->widthAnchor()),
            chevronWidth,
            chevronHeight,
        });

        build.outlet(cell, "imageview", badge);
        build.outlet(cell, "titleLabel", title);
        build.outlet(cell, "descriptionLabel", description);
        build.outlet(cell, "chevronWidthConstraint", chevronWidth);
    });
}

std::shared_ptr<ProgramSummaryCell> ProgramSummaryCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    // The layout makes one top-level object, the cell, so the last is taken; null if it is of
    // another type.
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<ProgramSummaryCell>(objects.back());
}

void ProgramSummaryCell::awakeFromNib() {
    ListCell::awakeFromNib();
    setIsAccessibilityElement(true);
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
    auto badge = imageview();
    badge->layer()->setMinificationFilter("trilinear");
    badge->layer()->setShouldRasterize(true);
    // A rasterized layer is drawn into a bitmap first; without the screen's scale that bitmap
    // would look blurred on a dense screen.
    badge->layer()->setRasterizationScale(platform::Device::current().mainScreenScale());
    // Stays hidden until configureBadge has a picture to show.
    badge->setHidden(true);
    applyTextSize();
}

// Needs the outlets connected, so it is for cells built from the layout. What it sets depends on
// the text size category alone, so running it on each layout pass settles on the same values.
void ProgramSummaryCell::applyTextSize() {
    const auto category = ViewHelpers::contentSizeCategory(*this);
    titleLabel()->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Headline, platform::FontWeight::Semibold, true, category));
    auto description = descriptionLabel();
    description->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Subheadline, platform::FontWeight::Semibold, true, category));
    description->setNumberOfLines(platform::isAccessibilityCategory(category) ? 4 : 3);
    chevronWidthConstraint()->setConstant(programChevronWidth(category));
}

void ProgramSummaryCell::configureWithProgram(const std::shared_ptr<NUVProgram>& program) {
    // A null program leaves the row as it was.
    if (!program) return;
    if (auto sublevel = program->currentSublevel()) {
        auto level = sublevel->level();
        // A sublevel without a level clears the title.
        titleLabel()->setText(level ? std::optional<std::string>(level->title()) : std::nullopt);
        const auto html = level ? std::optional<std::string>(level->additionalText()) : std::nullopt;
        auto description = descriptionLabel();
        if (html && html->empty()) {
            description->setHidden(true);
        } else if (html) {
            if (auto converted = String::htmlAttributedString(*html)) {
                // A copy, because the fonts and colour are rewritten for the cell's text size
                // before the text is shown.
                platform::AttributedString text = *converted;
                AttributedText::applyingDynamicTypeFonts(text, platform::TextStyle::Subheadline, platform::SystemColor::systemGray(),
                                                         ViewHelpers::contentSizeCategory(*this));
                description->setAttributedText(std::move(text));
            }
        }
    }
    // Runs with or without a current sublevel, as the badge is looked up through the program's
    // current level.
    configureBadge(*program);
}

void ProgramSummaryCell::configureBadge(const NUVProgram& program) {
    std::shared_ptr<NUVAchievementBadgeUserData> badge;
    if (auto level = program.currentLevel())
        if (auto ids = summaryBadgeIDs(*level); !ids.empty())
            if (auto found = NUVAchievementPersistentService::programBadgesWithIDs(ids); found && !found->empty()) badge = found->front();
    // A badge without metadata counts as no badge: the picture's address comes from there.
    const auto definition = badge ? badge->metaData() : nullptr;
    const std::optional<std::int64_t> badgeID = definition ? badge->badgeID() : std::nullopt;
    auto view = imageview();
    // Another badge, or none: the earlier program's picture must not stay on this row.
    if (badgeID != badgeID_) {
        view->setImage(nullptr);
        view->setHidden(true);
    }
    // Recorded before any loading, because the fetch below compares against it. Example: badge 5
    // is being fetched when the row is configured for badge 9; badgeID_ is now 9, so the arrival
    // for 5 is dropped. Configuring again for the same badge keeps its picture on view meanwhile.
    badgeID_ = badgeID;
    if (!badgeID) return;

    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    const auto path = fetcher.imagePathForType(NUVImageTypeProgramLevel, *badgeID);
    // A readable file is shown at once and nothing is fetched.
    if (path)
        if (auto image = platform::Image::imageWithContentsOfFile(*path)) {
            view->setImage(image);
            view->setHidden(false);
            return;
        }
    auto url = definition->programBadgeImageURL();
    if (!url || url->empty()) return;
    // Weak, so a row released during the fetch is not kept alive by it.
    std::weak_ptr<ProgramSummaryCell> weakCell = std::static_pointer_cast<ProgramSummaryCell>(shared_from_this());
    const std::int64_t id = *badgeID;
    fetcher.fetchImageURL(url, NUVImageTypeProgramLevel, id,
                          [weakCell, id, path](const std::optional<std::int64_t>& reported, const std::shared_ptr<platform::Image>&) {
                              // A report without an id also differs from id and ends here. Without
                              // a path there is no file to read the picture from.
                              if (reported != id || !path) return;
                              platform::DispatchQueue::main()->async([weakCell, id, path] {
                                  auto cell = weakCell.lock();
                                  // Configured for another badge meanwhile: that one's picture stays.
                                  if (!cell || cell->badgeID_ != id) return;
                                  if (auto image = platform::Image::imageWithContentsOfFile(*path)) {
                                      auto view = cell->imageview();
                                      view->setImage(image);
                                      view->setHidden(false);
                                  }
                              });
                          });
}

void ProgramSummaryCell::layoutSubviews() {
    ListCell::layoutSubviews();
    // Picks up a text size changed since the last pass.
    applyTextSize();
}

platform::Size ProgramSummaryCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    // Measured at the text size it will be laid out at.
    applyTextSize();
    return cellFittingSizeByContent(*this, target, horizontalPriority, verticalPriority);
}

// The cell is a single element, so it has to speak for its labels.
std::optional<std::string> ProgramSummaryCell::accessibilityLabel() const {
    std::vector<std::optional<std::string>> parts;
    if (auto title = titleLabel_.lock()) parts.push_back(title->text());
    // A hidden description is not read.
    if (auto description = descriptionLabel_.lock(); description && !description->isHidden()) parts.push_back(description->text());
    return programRowSpokenLabel(parts);
}

// Spoken commands match the title alone, not the description; without a title the list holds one
// empty string.
std::vector<std::string> ProgramSummaryCell::accessibilityUserInputLabels() const {
    auto title = titleLabel_.lock();
    return {title ? title->text().value_or(std::string()) : std::string()};
}

void ProgramSummaryCell::describeInto(platform::DescribeNode& node) const {
    ListCell::describeInto(node);
    if (auto title = titleLabel_.lock()) node.addWord("title=" + platform::DescribeNode::quoted(title->text().value_or("")));
    if (auto description = descriptionLabel_.lock(); description && !description->isHidden() && description->text())
        node.addWord("description=" + platform::DescribeNode::quoted(*description->text()));
    // Named only while a picture is visible, so a badge still being fetched does not appear.
    if (auto badge = imageview_.lock(); badge && !badge->isHidden() && badge->image())
        node.addWord("badge=" + std::to_string(badgeID_.value_or(0)));
}

}  // namespace zova
