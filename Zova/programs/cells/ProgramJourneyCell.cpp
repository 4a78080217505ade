/*
 * Builds a grid cell in code, registers it as a named layout and fills it for one program level.
 * Loading the layout joins the views to the cell's outlets, and awakeFromNib then sets fonts,
 * corners and bar colours; configureWithLevel can follow for each use of the cell. Colour values
 * given before waking are only stored and reach the bar on waking. An unlocked level takes its
 * picture from a local file if it can and otherwise from a fetch, with wanted_ deciding whether
 * the answer still belongs here. The accessibility label and the test description are read back
 * from the views.
 */
#include "Zova/programs/cells/ProgramJourneyCell.hpp"

#include <numbers>

#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/geometry/AffineTransform.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/kit/ColorHelpers.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/GradientProgressView.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/store/NUVImageType.hpp"

namespace zova {

namespace {

// Both are looked up by name at run time and may be missing: applyBarColours then leaves the bar's
// colours alone, and the constructor starts the second colour as clear.
constexpr const char* JourneyLightBlue = "GradientBlueLight";
constexpr const char* JourneyDarkBlue = "GradientBlueDark";

// The gradient's picture is made at the bar's size when a colour is set: the colours set as the
// cell wakes (before any layout) or a thicker bar after a text-size change draw it again once the
// bar has its new size.
class JourneyGradientBar : public GradientProgressView {
public:
    // The redraw happens only for a size that is new and not empty. An empty size is not
    // remembered, so the first real one still counts as new. When a bar goes from 36 by 10 to 43.2
    // by 12, that pass redraws it, and a further pass at the same size does nothing.
    void layoutSubviews() override {
        GradientProgressView::layoutSubviews();
        const auto size = bounds().size;
        if (size.width <= 0 || size.height <= 0 || size == drawnSize_) return;
        // Stored before the colour is set again, so that a layout pass set off by that call finds
        // the size unchanged and ends early.
        drawnSize_ = size;
        // The colour stays the same; setting it is what makes the gradient's picture again at the
        // new size.
        setFirstColor(firstColor());
    }

private:
    platform::Size drawnSize_;
};

}  // namespace

ProgramJourneyCell::ProgramJourneyCell() : ProgramJourneyCell(platform::Rect{}) {}

// The second colour starts as the dark blue, so the bar has both its colours even when the owner
// never calls setSecondColor.
ProgramJourneyCell::ProgramJourneyCell(platform::Rect frame)
    : GridCell(frame), secondColor_(platform::Color::named(JourneyDarkBlue).value_or(platform::Color::clear())) {
    // These names must match the ones given to build.outlet in registerLayout, as views and fields
    // are joined by name. The fields are weak, so each accessor can return null and the methods
    // below test for that before use.
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("subtitleLabel", subtitleLabel_);
    declareOutlet("journeyImageView", journeyImageView_);
    declareOutlet("levelImageView", levelImageView_);
    declareOutlet("imageViewHolder", imageViewHolder_);
    declareOutlet("imageStackView", imageStackView_);
    declareOutlet("textStackView", textStackView_);
    declareOutlet("wholeStackView", wholeStackView_);
    declareOutlet("progressViewHolder", progressViewHolder_);
    declareOutlet("gradientProgressView", gradientProgressView_);
    declareOutlet("progressViewHeightConstraint", progressViewHeightConstraint_);
    declareOutlet("imageStackViewSpacer", imageStackViewSpacer_);
}

// Has to run before loadFromLayout, which returns null while no layout of this name exists.
void ProgramJourneyCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        // At the standard text size the picture column fits the height of 120: 8 above, a tile of
        // 56, 6 of spacing, a bar of 36 and 8 below make 114. Only one tile counts, as
        // configureWithLevel hides the other.
        constexpr double width = 375, height = 120, picture = 56, lock = 22;
        // The bar's length against its thickness: it stays a bar at every text size.
        constexpr double barLength = 3.6;
        auto cell = build.makeTopLevel<ProgramJourneyCell>(platform::Rect{0, 0, width, height});
        auto content = cell->contentView();
        using Views = std::vector<std::shared_ptr<platform::View>>;

        auto levelImage = build.make<platform::ImageView>();
        levelImage->setContentMode(platform::ContentMode::ScaleAspectFill);
        // The lock tile. It is the same 56 square as the level picture, so swapping the two does
        // not move the bar below them.
        auto holder = build.make<platform::View>(platform::Rect{});
        auto lockImage = build.make<platform::ImageView>();
        lockImage->setContentMode(platform::ContentMode::ScaleAspectFit);
        lockImage->setTranslatesAutoresizingMaskIntoConstraints(false);
        holder->addSubview(lockImage);

        // The bar lies along its holder's height and is turned upright as the cell wakes.
        auto barHolder = build.make<platform::View>(platform::Rect{});
        // The subclass is needed here: awakeFromNib sets the colours before the bar has its size,
        // and the gradient has to be drawn again after layout.
        auto bar = build.make<JourneyGradientBar>();
        bar->setTranslatesAutoresizingMaskIntoConstraints(false);
        barHolder->addSubview(bar);
        // Stands in for the bar holder when the owner hides that one. It has the same height, so
        // the column stays as tall and the texts of neighbouring cells still line up.
        auto spacer = build.make<platform::View>(platform::Rect{});
        spacer->setHidden(true);

        auto images = build.make<platform::StackView>(Views{levelImage, holder, barHolder, spacer});
        images->setAxis(platform::LayoutAxis::Vertical);
        images->setAlignment(platform::StackView::Alignment::Center);
        images->setSpacing(6);

        // The title gets no font here. awakeFromNib sets it, because the scaled font depends on
        // the content size category of the cell itself.
        auto title = build.make<platform::Label>();
        title->setNumberOfLines(0);
        auto subtitle = build.make<platform::Label>();
        subtitle->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Subheadline));
        subtitle->setAdjustsFontForContentSizeCategory(true);
        subtitle->setNumberOfLines(0);
        auto texts = build.make<platform::StackView>(Views{title, subtitle});
        texts->setAxis(platform::LayoutAxis::Vertical);
        texts->setSpacing(4);

        auto whole = build.make<platform::StackView>(Views{images, texts});
        whole->setAxis(platform::LayoutAxis::Horizontal);
        whole->setAlignment(platform::StackView::Alignment::Leading);
        whole->setSpacing(14);
        whole->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(whole);

        // This one constraint drives the whole bar: applyBarThickness changes its constant, and
        // the bar's length, its holder and the spacer follow through the multiples below. A
        // thickness of 10 gives a length of 36, and 15 gives 54.
        auto thickness = bar->heightAnchor().constraintEqualToConstant(BarThickness);
        // Gives way while the cell is shorter than its content, until the list sizes it.
        auto bottom = content->bottomAnchor().constraintGreaterThanOrEqualTo(whole->bottomAnchor(), 8);
        bottom->setPriority(999);
        // The holder has the upright shape while the bar keeps its lying one. With a thickness of
        // 10 the holder is 10 wide and 36 high, and the bar is 36 wide and 10 high about the same
        // centre. The transform turns what is drawn but not what the constraints measure, so after
        // the quarter turn the bar fills its holder exactly.
        platform::LayoutConstraint::activate({
            whole->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 16),
            content->trailingAnchor().constraintEqualTo(whole->trailingAnchor(), 16),
            whole->topAnchor().constraintEqualTo(content->topAnchor(), 8),
            bottom,
            images->widthAnchor().constraintEqualToConstant(picture),
            levelImage->widthAnchor().constraintEqualToConstant(picture),
            levelImage->heightAnchor().constraintEqualToConstant(picture),
            holder->widthAnchor().constraintEqualToConstant(picture),
            holder->heightAnchor().constraintEqualToConstant(picture),
            lockImage->centerXAnchor().constraintEqualTo(holder->centerXAnchor()),
            lockImage->centerYAnchor().constraintEqualTo(holder->centerYAnchor()),
            lockImage->widthAnchor().constraintEqualToConstant(lock),
            lockImage->heightAnchor().constraintEqualToConstant(lock),
            barHolder->heightAnchor().constraintEqualTo(bar->heightAnchor(), barLength, 0),
            barHolder->widthAnchor().constraintEqualTo(bar->heightAnchor()),
            bar->centerXAnchor().constraintEqualTo(barHolder->centerXAnchor()),
            bar->centerYAnchor().constraintEqualTo(barHolder->centerYAnchor()),
            bar->widthAnchor().constraintEqualTo(barHolder->heightAnchor()),
            thickness,
            spacer->heightAnchor().constraintEqualTo(bar->heightAnchor(), barLength, 0),
            spacer->widthAnchor().constraintEqualToConstant(1),
        });

        build.outlet(cell, "titleLabel", title);
        build.outlet(cell, "subtitleLabel", subtitle);
        build.outlet(cell, "journeyImageView", lockImage);
        build.outlet(cell, "levelImageView", levelImage);
        build.outlet(cell, "imageViewHolder", holder);
        build.outlet(cell, "imageStackView", images);
        build.outlet(cell, "textStackView", texts);
        build.outlet(cell, "wholeStackView", whole);
        build.outlet(cell, "progressViewHolder", barHolder);
        build.outlet(cell, "gradientProgressView", bar);
        build.outlet(cell, "progressViewHeightConstraint", thickness);
        build.outlet(cell, "imageStackViewSpacer", spacer);
    });
}

// The cell is taken from the end of the loaded objects. The result is null when the layout is not
// registered, when it loads nothing, or when the last object is of another type.
std::shared_ptr<ProgramJourneyCell> ProgramJourneyCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<ProgramJourneyCell>(objects.back());
}

void ProgramJourneyCell::awakeFromNib() {
    GridCell::awakeFromNib();
    if (auto title = titleLabel()) {
        title->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Body, platform::FontWeight::Semibold, true,
                                                     ViewHelpers::contentSizeCategory(*this)));
        title->setAdjustsFontForContentSizeCategory(true);
    }
    if (auto bar = gradientProgressView()) {
        bar->setTranslatesAutoresizingMaskIntoConstraints(false);
        bar->setClipsToBounds(true);
        bar->layer()->setMasksToBounds(true);
        applyBarThickness();
        // A percentage or second colour set before this point was only stored; here it reaches the
        // bar for the first time.
        applyBarColours();
        // Upright, filling from the bottom.
        bar->setTransform(platform::AffineTransform::makeRotation(-std::numbers::pi / 2));
    }
    if (auto image = levelImageView()) {
        image->layer()->setCornerRadius(CornerRadius);
        image->layer()->setMasksToBounds(true);
    }
    setIsAccessibilityElement(true);
    std::vector<std::weak_ptr<platform::View>> order{titleLabel_.lock(), subtitleLabel_.lock(), gradientProgressView_.lock()};
    setAccessibilityElements(std::move(order));
    // Set last, so that the colour setters and trait changes touch the bar only after the steps
    // above have prepared it.
    awake_ = true;
}

// Scales the bar with caption text and keeps its ends round, as the radius is half the thickness:
// 10 gives 5, and 14 gives 7. It runs on waking and again when the text size changes.
void ProgramJourneyCell::applyBarThickness() {
    auto bar = gradientProgressView();
    if (!bar) return;
    const double thickness =
        platform::FontMetrics(platform::TextStyle::Caption1).scaledValue(BarThickness, ViewHelpers::contentSizeCategory(*this));
    if (auto constraint = progressViewHeightConstraint()) constraint->setConstant(thickness);
    bar->layer()->setCornerRadius(thickness / 2);
}

// All or nothing: without the bar, or with either blue missing, neither colour is changed, so the
// gradient never mixes a new colour with an old one.
void ProgramJourneyCell::applyBarColours() {
    auto bar = gradientProgressView();
    auto light = platform::Color::named(JourneyLightBlue);
    auto dark = platform::Color::named(JourneyDarkBlue);
    if (!bar || !light || !dark) return;
    // Only the first colour depends on the percentage, which is a fraction: 0.25 asks for a
    // quarter of the way from the light blue to the dark one.
    bar->setFirstColor(ColorHelpers::interpolate(*light, *dark, percentage_));
    bar->setSecondColor(secondColor_);
}

void ProgramJourneyCell::setPercentage(double percentage) {
    percentage_ = percentage;
    if (awake_) applyBarColours();
}

void ProgramJourneyCell::setSecondColor(const platform::Color& colour) {
    secondColor_ = colour;
    if (awake_) applyBarColours();
}

// Text colours, tile visibility and progress are set in both branches, so a reused cell does not
// carry them over from its last level. The progress is overwritten with 0 or 1, so an owner that
// wants a partly filled bar has to set it after this call. A null level clears both texts.
void ProgramJourneyCell::configureWithLevel(const std::shared_ptr<NUVProgramLevel>& level, bool locked) {
    auto title = titleLabel();
    auto subtitle = subtitleLabel();
    if (title) title->setText(level ? std::optional<std::string>(level->title()) : std::nullopt);
    if (subtitle) subtitle->setText(level ? std::optional<std::string>(level->levelMessageJourney()) : std::nullopt);
    auto bar = gradientProgressView();
    auto holder = imageViewHolder();
    auto levelImage = levelImageView();

    if (locked) {
        // Forgets the awaited picture, so a fetch begun for an earlier level cannot change the
        // level view while the lock is showing.
        wanted_.reset();
        for (const auto& label : {title, subtitle})
            if (label) label->setTextColor(platform::SystemColor::secondaryLabel());
        if (auto lock = journeyImageView()) {
            auto symbol = platform::systemImageNamed("lock.fill");
            // If the symbol cannot be found, the tile is shown as plain grey.
            lock->setImage(symbol ? symbol->withTintColor(platform::SystemColor::systemGray()) : nullptr);
            lock->setTintColor(platform::SystemColor::systemGray());
        }
        if (holder) {
            holder->setBackgroundColor(platform::SystemColor::systemGray5());
            holder->layer()->setCornerRadius(CornerRadius);
            holder->layer()->setMasksToBounds(true);
            holder->setHidden(false);
        }
        if (levelImage) levelImage->setHidden(true);
        if (bar) bar->setProgress(0);
        return;
    }

    for (const auto& label : {title, subtitle})
        if (label) label->setTextColor(platform::SystemColor::label());
    if (levelImage) levelImage->setHidden(false);
    if (holder) holder->setHidden(true);
    if (bar) bar->setProgress(1);
    // With no level there is nothing to wait for, and an answer still under way for the previous
    // level is dropped.
    if (level) loadLevelImage(*level);
    else wanted_.reset();
}

// Tries the file for this kind and id first, and goes to the fetcher when it is missing or gives
// no image. wanted_ is replaced before either, so even a picture found locally makes the cell
// refuse answers to its earlier requests.
void ProgramJourneyCell::loadLevelImage(const NUVProgramLevel& level) {
    auto style = traitCollection().userInterfaceStyle;
    // The cell may have no style of its own yet, for example before it is in a window; the current
    // traits then decide between dark and light.
    if (style == platform::UserInterfaceStyle::Unspecified) style = platform::TraitCollection::current().userInterfaceStyle;
    const bool dark = style == platform::UserInterfaceStyle::Dark;
    // Without a dark address the light picture is kept under the dark kind.
    const std::int64_t kind = dark ? NUVImageTypeProgramLevelDark : NUVImageTypeProgramLevel;
    const std::optional<std::string> darkAddress = level.darkModeImageURL();
    // The dark address is used only in dark style and only when there is one; the other cases use
    // the ordinary address. With no address at all an empty string goes to the fetcher.
    const std::string address = (dark && darkAddress ? darkAddress : std::optional<std::string>(level.imageURL())).value_or("");
    // A level without an id counts as 0. The kind is part of the identity, so if the cell is
    // filled again after a switch from light to dark, the light picture of the same level no
    // longer matches.
    const WantedPicture wanted{kind, level.levelID().value_or(0)};
    wanted_ = wanted;

    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    const std::string path = fetcher.imagePathForType(kind, wanted.id).value_or("");
    if (!path.empty() && NUVImageAdditions::existsAtPath(path, LevelImageCache))
        if (auto image = NUVImageAdditions::cachedImageOrContentsOfFile(path, LevelImageCache)) {
            if (auto view = levelImageView()) view->setImage(std::make_shared<platform::Image>(*image));
            return;
        }
    // Held weakly, so that a slow request does not keep a discarded cell alive. shared_from_this
    // needs the cell to be owned by a shared_ptr already, so this method must not be reached from
    // the constructor.
    std::weak_ptr<ProgramJourneyCell> weakCell = std::static_pointer_cast<ProgramJourneyCell>(shared_from_this());
    fetcher.fetchImageURL(address, kind, wanted.id,
                          [weakCell, wanted](const std::optional<std::int64_t>& itemID, const std::shared_ptr<platform::Image>& image) {
                              // The check and the picture change run together on the main queue,
                              // so the cell cannot be reused between them, whichever thread the
                              // fetcher answers on.
                              platform::DispatchQueue::main()->async([weakCell, wanted, itemID, image] {
                                  // Say the request was for id 4 and the cell has since moved on
                                  // to id 9. The answer carries 4 and matches its own request, but
                                  // wanted_ now holds 9, so the picture is dropped. The comparison
                                  // with wanted_ is the one that catches reuse.
                                  auto cell = weakCell.lock();
                                  // Reused for another level meanwhile: the picture is not this level's.
                                  if (!cell || !image || !itemID || *itemID != wanted.id || cell->wanted_ != wanted) return;
                                  if (auto view = cell->levelImageView()) view->setImage(image);
                              });
                          });
}

// Joins the title, the subtitle and the progress phrase, leaving out blank ones, and gives nothing
// when all are blank. The phrase is added only while the bar's holder is visible, so a cell
// showing the spacer reads out no percentage.
std::optional<std::string> ProgramJourneyCell::accessibilityLabel() const {
    auto title = titleLabel_.lock();
    auto subtitle = subtitleLabel_.lock();
    std::optional<std::string> progress;
    auto holder = progressViewHolder_.lock();
    auto bar = gradientProgressView_.lock();
    if (holder && !holder->isHidden()) {
        // The cast cuts off and does not round: a progress of 0.756 is read as 75. A missing bar
        // counts as 0.
        const int percent = static_cast<int>((bar ? bar->progress() : 0.0f) * 100);
        // The localized format relies on the order of these values: an empty one, the percentage,
        // then the title.
        progress = platform::TextTemplate::fill(NUVLocalization::sharedLocalizer().localizedValueForKey(AccessibilityFormatKey),
                                                {"", std::to_string(percent), title ? title->text().value_or("") : ""});
    }
    auto parts = StringListAdditions::nonBlankStrings({title ? title->text() : std::nullopt, subtitle ? subtitle->text() : std::nullopt, progress});
    if (parts.empty()) return std::nullopt;
    std::string joined = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i) joined += ", " + parts[i];
    return joined;
}

// Only the title is offered as the spoken name, so a user of voice input need not say the whole
// joined label. Without a title the list still holds one entry, an empty string.
std::vector<std::string> ProgramJourneyCell::accessibilityUserInputLabels() const {
    auto title = titleLabel_.lock();
    return {title ? title->text().value_or("") : ""};
}

// Changes that come before waking are skipped, as awakeFromNib works out the thickness itself.
// Later ones alter the constraint, and the bar draws its gradient again when layout gives it the
// new size.
void ProgramJourneyCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridCell::traitCollectionDidChange(previous);
    // A thin bar beside text grown larger would look broken; the colours stay as set.
    if (awake_ && previous.preferredContentSizeCategory != traitCollection().preferredContentSizeCategory) applyBarThickness();
}

// The constraints run between the stack views and the content view, so measuring that view gives a
// height that follows the wrapped texts.
platform::Size ProgramJourneyCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

// The state is read from the views themselves. The lock tile is tested first, because the hidden
// level view may still hold a picture from an earlier level.
void ProgramJourneyCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    if (auto title = titleLabel_.lock(); title && title->text()) node.addWord("level: " + *title->text());
    auto holder = imageViewHolder_.lock();
    auto image = levelImageView_.lock();
    if (holder && !holder->isHidden()) node.addWord("locked");
    else if (image && image->image())
        node.addWord("picture " + std::to_string(image->image()->width()) + "x" + std::to_string(image->image()->height()));
    else node.addWord("no picture");
    if (auto bar = progressViewHolder_.lock(); bar && !bar->isHidden()) node.addWord("bar");
}

}  // namespace zova
