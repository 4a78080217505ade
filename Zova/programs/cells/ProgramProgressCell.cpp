/*
 * Builds a cell with a section header above one tappable block, and keeps the block's picture and
 * sizes in step with the traits. registerLayout must run before loadFromLayout can return a cell;
 * loading connects the outlets, and awakeFromNib then styles the labels. The owner sets the
 * program and calls loadProgramImage; trait changes call it too. Each load asks wantedPicture what
 * to show, tries the file, then fetches, and asks wantedPicture again on arrival so a late picture
 * cannot replace a newer choice. Pictures reach the image view through showPicture, which also
 * records them in shown_ for describeInto.
 */
#include "Zova/programs/cells/ProgramProgressCell.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "Zova/streaks/ui/StreakProgressView.hpp"

namespace zova {

namespace {

// The tappable block: one element, read as the title and the subtitle its owner filled (it hides
// the labels inside it, so it speaks for them).
class ProgramProgressBlockView : public platform::StackView {
public:
    using StackView::StackView;
    std::string_view className() const override { return "ProgramProgressBlockView"; }

    std::weak_ptr<platform::Label> title;
    std::weak_ptr<platform::Label> subtitle;

    std::optional<std::string> accessibilityLabel() const override {
        // A label set on the block itself wins over the text built from the two labels.
        if (auto own = StackView::accessibilityLabel()) return own;
        auto titleLabel = title.lock();
        auto subtitleLabel = subtitle.lock();
        auto parts = StringListAdditions::nonBlankStrings(
            {titleLabel ? titleLabel->text() : std::nullopt, subtitleLabel ? subtitleLabel->text() : std::nullopt});
        if (parts.empty()) return std::nullopt;
        std::string joined = parts.front();
        // Starts at the second part, the first being in already: "Level 2" and "3 days left" give
        // "Level 2, 3 days left", and a single part gets no comma.
        for (std::size_t i = 1; i < parts.size(); ++i) joined += ", " + parts[i];
        return joined;
    }
};

// A cell being measured is in no window: it takes the key window's appearance then.
bool progressCellIsDark(const platform::View& view) {
    auto style = view.traitCollection().userInterfaceStyle;
    if (style == platform::UserInterfaceStyle::Unspecified) style = platform::TraitCollection::current().userInterfaceStyle;
    return style == platform::UserInterfaceStyle::Dark;
}

}  // namespace

ProgramProgressCell::ProgramProgressCell() : ProgramProgressCell(platform::Rect{}) {}

ProgramProgressCell::ProgramProgressCell(platform::Rect frame) : GridCell(frame) {
    // These names are the keys registerLayout passes to build.outlet; rename one in both places,
    // or its accessor gives null.
    declareOutlet("programImageView", programImageView_);
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("subtitleLabel", subtitleLabel_);
    declareOutlet("chevronImageView", chevronImageView_);
    declareOutlet("progressView", progressView_);
    declareOutlet("progressViewWidthConstraint", progressViewWidthConstraint_);
    declareOutlet("programImageWidthConstraint", programImageWidthConstraint_);
    declareOutlet("contentStackView", contentStackView_);
    declareOutlet("headerTitleLabel", headerTitleLabel_);
    declareOutlet("separatorView", separatorView_);
    declareOutlet("programProgressStackView", programProgressStackView_);
}

void ProgramProgressCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<ProgramProgressCell>(platform::Rect{0, 0, 343, 124});
        auto content = cell->contentView();

        auto header = build.make<platform::Label>();
        header->setNumberOfLines(0);
        header->setTextColor(platform::SystemColor::label());
        header->setAdjustsFontForContentSizeCategory(true);
        // Needed for the views placed by the constraints below; those inside a stack are placed by
        // the stack.
        header->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(header);

        auto image = build.make<platform::ImageView>();
        image->setContentMode(platform::ContentMode::ScaleAspectFit);
        image->setClipsToBounds(true);
        image->setAccessibilityIgnoresInvertColors(true);

        auto title = build.make<platform::Label>();
        title->setNumberOfLines(0);
        title->setTextColor(platform::SystemColor::label());
        title->setAdjustsFontForContentSizeCategory(true);
        auto subtitle = build.make<platform::Label>();
        subtitle->setNumberOfLines(0);
        subtitle->setTextColor(platform::SystemColor::secondaryLabel());
        subtitle->setFont(platform::Font::preferredFont(platform::TextStyle::Footnote));
        subtitle->setAdjustsFontForContentSizeCategory(true);
        auto texts = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, subtitle});
        texts->setAxis(platform::LayoutAxis::Vertical);
        texts->setSpacing(2);
        // The texts hug and resist less (240 and 740) than the chevron (760 for both), so spare
        // width goes to them and, when width runs short, they wrap before the chevron is squeezed.
        texts->setContentHuggingPriority(240, platform::LayoutAxis::Horizontal);
        texts->setContentCompressionResistancePriority(740, platform::LayoutAxis::Horizontal);

        auto ring = build.make<StreakProgressView>();

        auto stack = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{image, texts, ring});
        stack->setAxis(platform::LayoutAxis::Horizontal);
        stack->setAlignment(platform::StackView::Alignment::Center);
        stack->setSpacing(12);
        stack->setContentHuggingPriority(240, platform::LayoutAxis::Horizontal);

        auto chevron = build.make<platform::ImageView>(
            platform::systemImageNamed("chevron.right", platform::SymbolConfiguration::withTextStyle(platform::TextStyle::Footnote)));
        chevron->setContentMode(platform::ContentMode::ScaleAspectFit);
        chevron->setTintColor(platform::SystemColor::tertiaryLabel());
        chevron->setContentHuggingPriority(760, platform::LayoutAxis::Horizontal);
        chevron->setContentCompressionResistancePriority(760, platform::LayoutAxis::Horizontal);

        auto block = build.make<ProgramProgressBlockView>(std::vector<std::shared_ptr<platform::View>>{stack, chevron});
        block->title = title;
        block->subtitle = subtitle;
        block->setAxis(platform::LayoutAxis::Horizontal);
        block->setAlignment(platform::StackView::Alignment::Center);
        block->setSpacing(8);
        block->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(block);

        auto separator = build.make<platform::View>(platform::Rect{});
        separator->setBackgroundColor(platform::SystemColor::separator());
        separator->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(separator);

        // Both widths are outlets, so updateLayoutForContentSize can change them; the heights are
        // tied to the widths, which keeps picture and ring square with one constant each to set.
        auto imageWidth = image->widthAnchor().constraintEqualToConstant(MinimumSideWidth);
        auto ringWidth = ring->widthAnchor().constraintEqualToConstant(MinimumSideWidth);
        // A cell held shorter than its stacked block overflows rather than squeezing the ring.
        auto bottom = content->bottomAnchor().constraintEqualTo(separator->bottomAnchor());
        bottom->setPriority(999);
        // Down the cell, a header of 22 and a block of 44 need 12 + 22 + 10 + 44 + 12 + 0.5 =
        // 100.5. Across, a width of 343 leaves 343 - 16 - 16 = 311 for the block, while the
        // separator is inset on the leading side only.
        platform::LayoutConstraint::activate({
            header->topAnchor().constraintEqualTo(content->topAnchor(), 12),
            header->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 16),
            content->trailingAnchor().constraintEqualTo(header->trailingAnchor(), 16),
            block->topAnchor().constraintEqualTo(header->bottomAnchor(), 10),
            block->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 16),
            content->trailingAnchor().constraintEqualTo(block->trailingAnchor(), 16),
            separator->topAnchor().constraintEqualTo(block->bottomAnchor(), 12),
            separator->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 16),
            content->trailingAnchor().constraintEqualTo(separator->trailingAnchor()),
            separator->heightAnchor().constraintEqualToConstant(0.5),
            bottom,
            imageWidth,
            image->heightAnchor().constraintEqualTo(image->widthAnchor()),
            ringWidth,
            ring->heightAnchor().constraintEqualTo(ring->widthAnchor()),
        });

        build.outlet(cell, "programImageView", image);
        build.outlet(cell, "titleLabel", title);
        build.outlet(cell, "subtitleLabel", subtitle);
        build.outlet(cell, "chevronImageView", chevron);
        build.outlet(cell, "progressView", ring);
        build.outlet(cell, "progressViewWidthConstraint", ringWidth);
        build.outlet(cell, "programImageWidthConstraint", imageWidth);
        build.outlet(cell, "contentStackView", stack);
        build.outlet(cell, "headerTitleLabel", header);
        build.outlet(cell, "separatorView", separator);
        build.outlet(cell, "programProgressStackView", block);
    });
}

std::shared_ptr<ProgramProgressCell> ProgramProgressCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    // The cell is the layout's only top-level object, so the last one loaded is taken; an object
    // of another type gives null, as does an unregistered layout.
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<ProgramProgressCell>(objects.back());
}

void ProgramProgressCell::awakeFromNib() {
    GridCell::awakeFromNib();
    setBackgroundColor(platform::Color::clear());
    // The title and the header get their fonts here, since the layout sets none for them.
    const auto category = ViewHelpers::contentSizeCategory(*this);
    if (auto title = titleLabel())
        title->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Subheadline, platform::FontWeight::Semibold, true, category));
    if (auto header = headerTitleLabel()) {
        header->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Headline, platform::FontWeight::Semibold, true, category));
        header->setText(NUVLocalization::sharedLocalizer().localizedValueForKey(SectionTitleKey));
        header->setAccessibilityTraits(header->accessibilityTraits() | platform::AccessibilityTrait::Header);
    }
    if (auto block = programProgressStackView()) {
        // Makes the whole block a single button for assistive technologies; what it says then
        // comes from ProgramProgressBlockView::accessibilityLabel.
        block->setIsAccessibilityElement(true);
        block->setAccessibilityTraits(block->accessibilityTraits() | platform::AccessibilityTrait::Button);
    }
}

// Sets axis, alignment and widths outright from the current category, so repeated calls give the
// same result and going back to a smaller text size undoes the stacking.
void ProgramProgressCell::updateLayoutForContentSize() {
    const auto category = ViewHelpers::contentSizeCategory(*this);
    if (auto stack = contentStackView()) {
        const bool stacked = category > platform::ContentSizeCategory::ExtraExtraLarge;
        stack->setAxis(stacked ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
        stack->setAlignment(stacked ? platform::StackView::Alignment::Leading : platform::StackView::Alignment::Center);
    }
    // A scaled value of 58 gives sides of 58; one of 40, at a small text size, is raised to 44.
    const double side =
        std::max(MinimumSideWidth, platform::FontMetrics(platform::TextStyle::Body).scaledValue(MinimumSideWidth, category));
    if (auto width = progressViewWidthConstraint()) width->setConstant(side);
    if (auto width = programImageWidthConstraint()) width->setConstant(side);
}

void ProgramProgressCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridCell::traitCollectionDidChange(previous);
    updateLayoutForContentSize();
    auto image = programImageView();
    // A default-built collection is taken to mean that there was no earlier one.
    const bool noPrevious = previous == platform::TraitCollection{};
    const bool appearanceChanged = traitCollection().userInterfaceStyle != previous.userInterfaceStyle;
    // Loads when the view is still empty, on the first traits and when light and dark swap. A
    // change of text size alone, with a picture in place, loads nothing.
    if ((image && !image->image()) || noPrevious || appearanceChanged) loadProgramImage();
}

std::optional<ProgramProgressCell::Picture> ProgramProgressCell::wantedPicture() const {
    if (!program) return std::nullopt;
    // An id of 0 with no address is also the answer for a program without a current level;
    // loadProgramImage then clears the view unless a file for that id can be read.
    Picture picture{NUVImageTypeProgramLevel, 0, std::nullopt};
    auto level = program->currentLevel();
    if (!level) return picture;
    picture.id = level->levelID().value_or(0);
    // A level without a dark picture keeps the light kind and address in a dark appearance too, so
    // turning dark leaves the wanted picture unchanged and a pending fetch for it stays valid.
    if (progressCellIsDark(*this) && level->darkModeImageURL()) {
        picture.kind = NUVImageTypeProgramLevelDark;
        picture.address = level->darkModeImageURL();
    } else {
        picture.address = level->imageURL();
    }
    return picture;
}

void ProgramProgressCell::loadProgramImage() {
    const auto wanted = wantedPicture();
    // Without a program nothing is loaded and the view is left as it is.
    if (!wanted) return;
    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    const std::string path = fetcher.imagePathForType(wanted->kind, wanted->id).value_or("");
    // No path, or a file that cannot be read as an image, falls through to the address below.
    if (!path.empty())
        if (auto image = platform::Image::imageWithContentsOfFile(path)) {
            showPicture(image, *wanted);
            return;
        }
    // With nothing to fetch from, the view is cleared so that an earlier level's picture does not
    // stay.
    if (!wanted->address) {
        showPicture(nullptr, *wanted);
        return;
    }
    // Weak, so a pending fetch does not keep the cell alive. The cell must already be owned by a
    // shared_ptr here, which rules out loading from the constructor.
    std::weak_ptr<ProgramProgressCell> weakCell = std::static_pointer_cast<ProgramProgressCell>(shared_from_this());
    fetcher.fetchImageURL(wanted->address, wanted->kind, wanted->id,
                          [weakCell, wanted = *wanted, path](const std::optional<std::int64_t>& itemID, const std::shared_ptr<platform::Image>&) {
                              // The checks and the display run together on the main queue, and the
                              // cell is locked only there, since it may be gone by then.
                              platform::DispatchQueue::main()->async([weakCell, wanted, path, itemID] {
                                  auto cell = weakCell.lock();
                                  if (!cell || !itemID || *itemID != wanted.id) return;
                                  // Given another program or turned to the other appearance meanwhile:
                                  // that picture is the one to show.
                                  if (cell->wantedPicture() != wanted) return;
                                  // Read from the path worked out before the fetch; the image
                                  // handed to the callback is not used. Example for the check
                                  // above: the light picture of level 7 is asked for, the cell
                                  // turns dark and level 7 has a dark one, so wantedPicture gives
                                  // another kind and the light picture is dropped.
                                  cell->showPicture(path.empty() ? nullptr : platform::Image::imageWithContentsOfFile(path), wanted);
                              });
                          });
}

// Keeps shown_ matched to the view: set along with an image, emptied with a null one. Setting the
// view's image elsewhere would leave shown_ out of date.
void ProgramProgressCell::showPicture(const std::shared_ptr<platform::Image>& image, const Picture& picture) {
    auto view = programImageView();
    if (!view) return;
    view->setImage(image);
    shown_ = image ? std::optional<Picture>(picture) : std::nullopt;
}

// The content view does the measuring: its constraints run unbroken from the header to the
// separator, so they give the height the texts need.
platform::Size ProgramProgressCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

void ProgramProgressCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    if (auto header = headerTitleLabel(); header && header->text()) node.addWord("header: " + *header->text());
    if (auto title = titleLabel(); title && title->text()) node.addWord("title: " + *title->text());
    if (auto subtitle = subtitleLabel(); subtitle && subtitle->text()) node.addWord("subtitle: " + *subtitle->text());
    // The image cannot tell which level it belongs to, so shown_ does: level 7's dark picture
    // gives "picture: level 7 dark".
    if (auto image = programImageView(); image && image->image() && shown_)
        node.addWord("picture: level " + std::to_string(shown_->id) + (shown_->kind == NUVImageTypeProgramLevelDark ? " dark" : ""));
    if (auto stack = contentStackView()) node.addWord(stack->axis() == platform::LayoutAxis::Vertical ? "stacked" : "side by side");
}

}  // namespace zova
