/*
 * Builds an overview card in code, with a picture above a level title and a program name, and
 * keeps the picture in step with the program and the light or dark appearance. The constructor
 * makes the views and setupViews places them; configure then stores the program and fills them.
 * updateImage asks currentPicture which picture is due and takes it from the cache, a placeholder
 * or a fetch. A fetch ends later on the main queue, where currentPicture is asked again before
 * anything is shown. Until configure has run, a trait change leaves the picture alone.
 */
#include "Zova/programs/ui/dashboard/ProgramDashboardOverviewCellV2.hpp"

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
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/store/NUVImageType.hpp"

namespace zova {

namespace {

constexpr double overviewCellMargin = 12;
constexpr double overviewCellMinimumPictureHeight = 80;

// A card being measured is in no window: it takes the key window's appearance then.
platform::UserInterfaceStyle overviewCellStyle(const platform::View& view) {
    const auto style = view.traitCollection().userInterfaceStyle;
    return style == platform::UserInterfaceStyle::Unspecified ? platform::TraitCollection::current().userInterfaceStyle : style;
}

// Called from the constructor; the check makes calls after the first leave the registry as it is.
void registerOverviewCellClass() {
    auto& registry = platform::ClassRegistry::shared();
    if (!registry.contains("ProgramDashboardOverviewCellV2")) registry.registerClass("ProgramDashboardOverviewCellV2", "GridCell");
}

}  // namespace

ProgramDashboardOverviewCellV2::ProgramDashboardOverviewCellV2() : ProgramDashboardOverviewCellV2(platform::Rect{}) {}

// The views are created here and held by the card, which is why later methods use them without
// null checks. setupViews comes last because it adds these views to the hierarchy.
ProgramDashboardOverviewCellV2::ProgramDashboardOverviewCellV2(platform::Rect frame) : GridCell(frame) {
    registerOverviewCellClass();
    // Only sets the starting fonts; both labels are told to follow later text size changes
    // themselves.
    const auto category = ViewHelpers::contentSizeCategory(*this);

    mainStackView_ = std::make_shared<platform::StackView>();
    mainStackView_->setAxis(platform::LayoutAxis::Vertical);
    mainStackView_->setAlignment(platform::StackView::Alignment::Center);
    mainStackView_->setSpacing(8);
    mainStackView_->setTranslatesAutoresizingMaskIntoConstraints(false);

    imageView_ = std::make_shared<platform::ImageView>();
    imageView_->setContentMode(platform::ContentMode::ScaleAspectFill);
    imageView_->layer()->setCornerRadius(12);
    imageView_->setClipsToBounds(true);
    // Below the square's own size when the card is narrow: the square wins.
    auto minimumHeight = imageView_->heightAnchor().constraintGreaterThanOrEqualToConstant(overviewCellMinimumPictureHeight);
    // The picture is a quarter of the content width and square. At 400 wide it is 100 high and
    // meets the minimum of 80; at 300 it is 75, and this lower priority lets the minimum give way
    // instead of conflicting with the square.
    minimumHeight->setPriority(999);
    minimumHeight->setActive(true);

    title_ = std::make_shared<platform::Label>();
    title_->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Title2, platform::FontWeight::Bold, true, category));
    title_->setAdjustsFontForContentSizeCategory(true);
    title_->setTextAlignment(platform::TextAlignment::Center);

    subTitle_ = std::make_shared<platform::Label>();
    subTitle_->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Subheadline, platform::FontWeight::Regular, true, category));
    subTitle_->setAdjustsFontForContentSizeCategory(true);
    subTitle_->setTextColor(platform::SystemColor::secondaryLabel());
    subTitle_->setNumberOfLines(0);
    subTitle_->setTextAlignment(platform::TextAlignment::Center);

    setAccessibilityTraits(platform::AccessibilityTrait::StaticText | platform::AccessibilityTrait::Header);
    setupViews();
}

// Needs the stack, picture and labels to exist already. The order in the list below is the order
// from top to bottom.
void ProgramDashboardOverviewCellV2::setupViews() {
    auto content = contentView();
    content->addSubview(mainStackView_);
    for (const std::shared_ptr<platform::View>& view :
         std::vector<std::shared_ptr<platform::View>>{imageView_, title_, subTitle_})
        mainStackView_->addArrangedSubview(view);
    // Made with no frame and held at the list's estimate before it is measured, the card
    // overflows rather than fighting the frame the list gives it.
    auto trailing = content->trailingAnchor().constraintEqualTo(mainStackView_->trailingAnchor(), overviewCellMargin);
    // Only the trailing and bottom edges are weakened; leading and top stay required, so the
    // content keeps its place at the top leading corner when the frame is too small.
    trailing->setPriority(999);
    auto bottom = content->bottomAnchor().constraintEqualTo(mainStackView_->bottomAnchor(), overviewCellMargin);
    bottom->setPriority(999);
    platform::LayoutConstraint::activate({
        mainStackView_->leadingAnchor().constraintEqualTo(content->leadingAnchor(), overviewCellMargin),
        mainStackView_->topAnchor().constraintEqualTo(content->topAnchor(), overviewCellMargin),
        trailing,
        bottom,
        imageView_->widthAnchor().constraintEqualTo(content->widthAnchor(), 0.25, 0),
        imageView_->heightAnchor().constraintEqualTo(imageView_->widthAnchor()),
    });
}

// The program is stored first because updateImage and currentPicture read it from the member. The
// level becomes the title and the program's name the line below.
void ProgramDashboardOverviewCellV2::configure(const ProgramOverview& program) {
    program_ = program;
    updateImage();
    title_->setText(program.currentLevel);
    subTitle_->setText(program.name);
}

// Names the picture due right now by id and kind, without loading anything. Without a program it
// is a default value, so callers check program_ themselves; a missing level id counts as 0.
ProgramDashboardOverviewCellV2::ShownPicture ProgramDashboardOverviewCellV2::currentPicture() const {
    ShownPicture picture;
    if (!program_) return picture;
    picture.id = program_->currentLevelId.value_or(0);
    // Dark needs both the dark style and a dark address: a dark card whose program has only the
    // normal address asks for the normal kind.
    const bool dark = overviewCellStyle(*this) == platform::UserInterfaceStyle::Dark && program_->darkModeImageURL;
    picture.kind = dark ? NUVImageTypeProgramLevelDark : NUVImageTypeProgramLevel;
    return picture;
}

void ProgramDashboardOverviewCellV2::updateImage() {
    if (!program_) return;
    const auto wanted = currentPicture();
    // Follows the kind that currentPicture chose, so address, kind and id describe the same
    // picture.
    const auto& address = wanted.kind == NUVImageTypeProgramLevelDark ? program_->darkModeImageURL : program_->imageURL;

    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    // An empty path means there is no file location for this picture: the cache lookup is skipped
    // and the fetch callback below drops its result.
    const std::string path = fetcher.imagePathForType(wanted.kind, wanted.id).value_or("");
    // The memory cache first: every layout pass configures fresh sizing cards.
    if (!path.empty())
        if (auto image = NUVImageAdditions::cachedImageOrContentsOfFile(path, NUVImageAdditions::ContentImageCache)) {
            imageView_->setImage(std::make_shared<platform::Image>(*image));
            return;
        }
    // Checked after the cache, so a picture already stored is shown even when the program has no
    // address for it.
    if (!address) {
        imageView_->setImage(platform::systemImageNamed(PlaceholderSymbolName));
        return;
    }
    // The weak pointer lets the card go away during a fetch. shared_from_this needs a card owned
    // by a shared_ptr, so configure must not be called on one that isn't.
    std::weak_ptr<ProgramDashboardOverviewCellV2> weakCell =
        std::static_pointer_cast<ProgramDashboardOverviewCellV2>(shared_from_this());
    fetcher.fetchImageURL(address, wanted.kind, wanted.id,
                          [weakCell, wanted, path](const std::optional<std::int64_t>& itemID, const std::shared_ptr<platform::Image>&) {
                              // Answers for another id, or with none, are ignored. The image
                              // handed over is unused; the picture is read from path further down.
                              if (!itemID || *itemID != wanted.id || path.empty()) return;
                              // The view is touched only on the main queue, and the card is looked
                              // up there because it may be gone by the time the block runs.
                              platform::DispatchQueue::main()->async([weakCell, wanted, path] {
                                  auto cell = weakCell.lock();
                                  if (!cell) return;
                                  // Reused or turned to the other appearance meanwhile: what it
                                  // shows now is not this picture's.
                                  const auto shown = cell->currentPicture();
                                  // If the card was set to level 3 while the picture for level 2
                                  // was loading, the ids differ and the late picture is dropped.
                                  if (!cell->program_ || shown.kind != wanted.kind || shown.id != wanted.id) return;
                                  // A file that can't be read leaves the present picture in place.
                                  if (auto image = platform::Image::imageWithContentsOfFile(path)) cell->imageView_->setImage(image);
                              });
                          });
}

// The appearance may have changed, and with it the kind that currentPicture picks. The labels need
// nothing here.
void ProgramDashboardOverviewCellV2::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridCell::traitCollectionDidChange(previous);
    updateImage();
}

// The margins and the stack are constrained to the content view, so the fitting size is asked of
// it.
platform::Size ProgramDashboardOverviewCellV2::systemLayoutSizeFitting(platform::Size target, float horizontalPriority,
                                                                       float verticalPriority) {
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

// A label without text adds no word, so an unconfigured card is described by the base class alone.
void ProgramDashboardOverviewCellV2::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    if (title_->text()) node.addWord("title: " + *title_->text());
    if (subTitle_->text()) node.addWord("subtitle: " + *subTitle_->text());
}

}  // namespace zova
