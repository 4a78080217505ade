/*
 * Shows one learning-path entry as a grid row: an eyebrow line over number and title, a picture,
 * and a column for a key or a lock. registerLayout builds the views and ties them to named
 * outlets, loadFromLayout makes a cell from that, and awakeFromNib sets fonts and spoken labels.
 * configure then runs the appearance pass, fills the row by the entry's kind and badge, and sets
 * the milestone and lock marks from the entry. A trait change repeats the size-dependent steps
 * from the state kept on the cell, while dimming is applied during layout. Outlets may be absent,
 * so steps check them before use.
 */
#include "Zova/programs/ui/journeys/LearningPathCell.hpp"

#include <cctype>
#include <utility>

#include "Platform/foundation/CapitalizedWords.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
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
#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/collections/data/ZOVAEntity.hpp"
#include "Zova/discover/ui/CollectionImageView.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/kit/CellFitting.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/ResourceImageView.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

constexpr double PathCellInset = 16;
constexpr double PathCellLeadingInset = 20;
constexpr double PathCellSeparatorInset = 20;
// Base side, before text scaling, of the lock, of the key's height and of the milestone star.
constexpr double PathCellMarkSide = 20;
// Base width of the key, and of the whole marks column, which has to hold it.
constexpr double PathCellKeyLength = 30;
// The attachment character, as UTF-8.
constexpr std::string_view MilestoneAttachmentText = "\xEF\xBF\xBC";

std::string pathCellText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

std::string pathCellUpper(const char* key) { return platform::Text::uppercased(pathCellText(key)); }

// Every word's first letter upper case, the rest lower case, the white space kept.
std::string pathCellCapitalized(std::string_view text) { return platform::Text::capitalizedWords(text); }

// A cell being made or measured is in no window: it takes the key window's traits then.
platform::ContentSizeCategory pathCellCategory(const platform::View& view) {
    // The order is the view's own category, then the current traits, then Large, so the font and
    // scaling calls that take the result get a definite size.
    auto category = view.traitCollection().preferredContentSizeCategory;
    if (category == platform::ContentSizeCategory::Unspecified)
        category = platform::TraitCollection::current().preferredContentSizeCategory;
    return category == platform::ContentSizeCategory::Unspecified ? platform::ContentSizeCategory::Large : category;
}

// Grows with the Body text style but does not go below the given value: if the metrics turn 20
// into 18 the result stays 20, and if they turn it into 31 the result is 31.
double bodyScaled(double value, platform::ContentSizeCategory category) {
    return std::max(platform::FontMetrics(platform::TextStyle::Body).scaledValue(value, category), value);
}

std::shared_ptr<platform::Image> pathCellSymbol(const char* name, double side) {
    return platform::systemImageNamed(name, platform::SymbolConfiguration::withPointSize(side));
}

// No font is set here, because fonts depend on the text size in force when a cell is made;
// awakeFromNib supplies them.
std::shared_ptr<platform::Label> pathCellLabel(platform::LayoutBuilder& build, platform::Color colour) {
    auto label = build.make<platform::Label>();
    label->setTextColor(colour);
    label->setAdjustsFontForContentSizeCategory(true);
    return label;
}

std::shared_ptr<platform::StackView> pathCellStack(platform::LayoutBuilder& build, std::vector<std::shared_ptr<platform::View>> views,
                                                   platform::LayoutAxis axis, double spacing) {
    auto stack = build.make<platform::StackView>(std::move(views));
    stack->setAxis(axis);
    stack->setSpacing(spacing);
    return stack;
}

// Pins the view to all four edges. The three pictures go into one container this way, so they lie
// on top of each other and the container's size does not depend on which of them is visible.
void pinInside(const std::shared_ptr<platform::View>& view, const std::shared_ptr<platform::View>& container) {
    // Must be off, or constraints generated from the view's frame would compete with the four
    // edges below.
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    container->addSubview(view);
    platform::LayoutConstraint::activate({
        view->topAnchor().constraintEqualTo(container->topAnchor()),
        view->leadingAnchor().constraintEqualTo(container->leadingAnchor()),
        container->trailingAnchor().constraintEqualTo(view->trailingAnchor()),
        container->bottomAnchor().constraintEqualTo(view->bottomAnchor()),
    });
}

}  // namespace

// Goes through the frame constructor so that the outlets are declared for a default-made cell too.
LearningPathCell::LearningPathCell() : LearningPathCell(platform::Rect{}) {}

// Each name here has to match the one given to build.outlet in registerLayout, so a rename or a
// new outlet needs both places changed.
LearningPathCell::LearningPathCell(platform::Rect frame) : GridCell(frame) {
    declareOutlet("primaryStackView", primaryStackView_);
    declareOutlet("secondaryStackView", secondaryStackView_);
    declareOutlet("numberLabel", numberLabel_);
    declareOutlet("typeLabel", typeLabel_);
    declareOutlet("learningPathTitle", learningPathTitle_);
    declareOutlet("collectionImageView", collectionImageView_);
    declareOutlet("separatorLine", separatorLine_);
    declareOutlet("updatedStatusButton", updatedStatusButton_);
    declareOutlet("keyImageView", keyImageView_);
    declareOutlet("lockImageView", lockImageView_);
    declareOutlet("resourceImageView", resourceImageView_);
    declareOutlet("imageView", imageView_);
    declareOutlet("imageViewWidthConstraint", imageViewWidthConstraint_);
    declareOutlet("eyebrowLabelStackView", eyebrowLabelStackView_);
    declareOutlet("titleStackView", titleStackView_);
    declareOutlet("lockHeightConstraint", lockHeightConstraint_);
    declareOutlet("lockWidthConstraint", lockWidthConstraint_);
    declareOutlet("keyHeightConstraint", keyHeightConstraint_);
    declareOutlet("keyWidthConstraint", keyWidthConstraint_);
    declareOutlet("marksWidthConstraint", marksWidthConstraint_);
    declareOutlet("separatorLeadingConstraint", separatorLeadingConstraint_);
    declareOutlet("badgeImageView", badgeImageView_);
    declareOutlet("numberLabelSpacer", numberLabelSpacer_);
    declareOutlet("primaryTitleStackView", primaryTitleStackView_);
}

LearningPathCell::~LearningPathCell() = default;

// The row: the texts (eyebrow line over number and title), the picture, and the key and lock at
// the trailing edge; at the accessibility sizes the picture goes above the texts.
void LearningPathCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<LearningPathCell>(platform::Rect{0, 0, 375, 96});
        auto content = cell->contentView();

        auto number = pathCellLabel(build, platform::SystemColor::secondaryLabel());
        // The number resists both stretching and squeezing, so its digits stay whole and the title
        // gets the remaining width, wrapping over as many lines as it needs.
        number->setContentHuggingPriority(750, platform::LayoutAxis::Horizontal);
        number->setContentCompressionResistancePriority(1000, platform::LayoutAxis::Horizontal);
        auto title = pathCellLabel(build, platform::SystemColor::label());
        title->setNumberOfLines(0);
        auto type = pathCellLabel(build, platform::SystemColor::secondaryLabel());
        // Stands in for the number in the eyebrow line: a constraint below gives it the number's
        // width and both lines use a spacing of 8. With a number 24 wide, the type text and the
        // title both start at 32.
        auto spacer = build.make<platform::View>();
        auto updated = build.make<platform::Button>(platform::Button::Type::Custom);
        updated->setTitleColor(platform::Color::white());
        updated->setBackgroundColor(platform::Color::named("Azul").value_or(platform::SystemColor::systemBlue()));
        updated->setContentEdgeInsets({2, 6, 2, 6});
        updated->layer()->setCornerRadius(4);
        // Keeps the coloured chip as narrow as its text; the view after it has the lowest hugging
        // priority and takes up the spare width instead.
        updated->setContentHuggingPriority(1000, platform::LayoutAxis::Horizontal);
        auto trailingRoom = build.make<platform::View>();
        trailingRoom->setContentHuggingPriority(1, platform::LayoutAxis::Horizontal);

        auto eyebrow = pathCellStack(build, {spacer, type, updated, trailingRoom}, platform::LayoutAxis::Horizontal, 8);
        eyebrow->setAlignment(platform::StackView::Alignment::Center);
        auto titleLine = pathCellStack(build, {number, title}, platform::LayoutAxis::Horizontal, 8);
        titleLine->setAlignment(platform::StackView::Alignment::FirstBaseline);
        auto texts = pathCellStack(build, {eyebrow, titleLine}, platform::LayoutAxis::Vertical, 4);

        // The stack arranges this container, not the pictures in it, so swapping the visible
        // picture leaves the row's arrangement alone.
        auto picture = build.make<platform::View>();
        auto collectionPicture = build.make<CollectionImageView>();
        auto resourcePicture = build.make<ResourceImageView>();
        auto badgePicture = build.make<platform::ImageView>();
        badgePicture->setContentMode(platform::ContentMode::ScaleAspectFit);
        for (const auto& view : std::vector<std::shared_ptr<platform::View>>{collectionPicture, resourcePicture, badgePicture})
            pinInside(view, picture);

        // Texts at index 0 and picture at index 1 is the normal order that adaptToContentSize
        // restores after the large sizes.
        auto row = pathCellStack(build, {texts, picture}, platform::LayoutAxis::Horizontal, 12);
        row->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(row);

        auto key = build.make<platform::ImageView>();
        key->setContentMode(platform::ContentMode::ScaleAspectFit);
        auto lock = build.make<platform::ImageView>();
        lock->setContentMode(platform::ContentMode::ScaleAspectFit);
        lock->setTintColor(platform::SystemColor::secondaryLabel());
        // The marks sit beside the row, not inside it, so their column keeps its place when the
        // row turns vertical. It also means that updateDimming has to set their alpha separately.
        auto marks = pathCellStack(build, {key, lock}, platform::LayoutAxis::Vertical, 4);
        marks->setAlignment(platform::StackView::Alignment::Center);
        marks->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(marks);

        auto separator = build.make<platform::View>();
        separator->setBackgroundColor(platform::SystemColor::separator());
        separator->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(separator);

        // The constraints held in variables are those handed out as outlets, because later code
        // changes their constants.
        auto width = picture->widthAnchor().constraintEqualToConstant(ImageWidth);
        auto lockHeight = lock->heightAnchor().constraintEqualToConstant(PathCellMarkSide);
        auto lockWidth = lock->widthAnchor().constraintEqualToConstant(PathCellMarkSide);
        auto keyHeight = key->heightAnchor().constraintEqualToConstant(PathCellMarkSide);
        auto keyWidth = key->widthAnchor().constraintEqualToConstant(PathCellKeyLength);
        // One width for the key and lock column whatever it shows, so every row's picture lines up
        // (an empty column had no width of its own and let a long title push the picture out).
        auto marksWidth = marks->widthAnchor().constraintEqualToConstant(PathCellKeyLength);
        auto separatorLeading = separator->leadingAnchor().constraintEqualTo(content->leadingAnchor(), PathCellSeparatorInset);
        // Across, the fixed parts are 20 before the row, 8 after it, 30 for the marks and 16 at
        // the end, so a content width of 375 leaves 301 for the row. Down, the row is tied to the
        // content's top and bottom with 16 each, which lets the row set the cell's height: a row
        // of 64 gives 96. The picture's height follows its width at 0.75, so only the width needs
        // changing; 120 wide gives 90 high.
        platform::LayoutConstraint::activate({
            width,
            picture->heightAnchor().constraintEqualTo(picture->widthAnchor(), 0.75, 0),
            spacer->widthAnchor().constraintEqualTo(number->widthAnchor()),
            lockHeight, lockWidth, keyHeight, keyWidth, marksWidth,
            row->topAnchor().constraintEqualTo(content->topAnchor(), PathCellInset),
            row->leadingAnchor().constraintEqualTo(content->leadingAnchor(), PathCellLeadingInset),
            marks->leadingAnchor().constraintEqualTo(row->trailingAnchor(), 8),
            content->trailingAnchor().constraintEqualTo(marks->trailingAnchor(), PathCellInset),
            marks->centerYAnchor().constraintEqualTo(row->centerYAnchor()),
            content->bottomAnchor().constraintEqualTo(row->bottomAnchor(), PathCellInset),
            separator->heightAnchor().constraintEqualToConstant(0.5),
            separatorLeading,
            separator->trailingAnchor().constraintEqualTo(content->trailingAnchor()),
            separator->bottomAnchor().constraintEqualTo(content->bottomAnchor()),
        });

        build.outlet(cell, "primaryStackView", row);
        build.outlet(cell, "secondaryStackView", marks);
        build.outlet(cell, "numberLabel", number);
        build.outlet(cell, "typeLabel", type);
        build.outlet(cell, "learningPathTitle", title);
        build.outlet(cell, "collectionImageView", collectionPicture);
        build.outlet(cell, "separatorLine", separator);
        build.outlet(cell, "updatedStatusButton", updated);
        build.outlet(cell, "keyImageView", key);
        build.outlet(cell, "lockImageView", lock);
        build.outlet(cell, "resourceImageView", resourcePicture);
        build.outlet(cell, "imageView", picture);
        build.outlet(cell, "imageViewWidthConstraint", width);
        build.outlet(cell, "eyebrowLabelStackView", eyebrow);
        // This is only the line with number and title; primaryTitleStackView, bound last, is the
        // whole text column that contains this line and the eyebrow.
        build.outlet(cell, "titleStackView", titleLine);
        build.outlet(cell, "lockHeightConstraint", lockHeight);
        build.outlet(cell, "lockWidthConstraint", lockWidth);
        build.outlet(cell, "keyHeightConstraint", keyHeight);
        build.outlet(cell, "keyWidthConstraint", keyWidth);
        build.outlet(cell, "marksWidthConstraint", marksWidth);
        build.outlet(cell, "separatorLeadingConstraint", separatorLeading);
        build.outlet(cell, "badgeImageView", badgePicture);
        build.outlet(cell, "numberLabelSpacer", spacer);
        build.outlet(cell, "primaryTitleStackView", texts);
    });
}

// Needs registerLayout to have run; without it the result is null. It is also null when loading
// yields nothing or when the last object loaded is not a LearningPathCell, so callers have to
// check.
std::shared_ptr<LearningPathCell> LearningPathCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<LearningPathCell>(objects.back());
}

// A holder of the result does not keep the cell alive and must lock it before use. The cell must
// already be owned by a shared pointer, so this cannot be called from the constructor.
std::weak_ptr<LearningPathCell> LearningPathCell::weakSelf() {
    return std::static_pointer_cast<LearningPathCell>(shared_from_this());
}

// Draws the symbols and sizes their boxes from the same two scaled values, so picture and
// constraint stay in step. At a scale of 1.5 the side becomes 30 and the length 45. It has to run
// again when the text size changes.
void LearningPathCell::setMarks() {
    const auto category = pathCellCategory(*this);
    const double side = bodyScaled(PathCellMarkSide, category);
    const double length = bodyScaled(PathCellKeyLength, category);
    if (auto lock = lockImageView()) lock->setImage(pathCellSymbol("lock.fill", side));
    if (auto key = keyImageView()) {
        const auto pumpkin = platform::Color::named("Pumpkin").value_or(platform::SystemColor::systemOrange());
        auto symbol = pathCellSymbol("key.fill", length);
        key->setImage(symbol ? symbol->withTintColor(pumpkin) : nullptr);
        // The transform is replaced, not added to, so repeated calls do not turn the key further.
        key->setTransform(platform::AffineTransform::makeRotation(KeyRotation));
    }
    for (const auto& constraint : {lockHeightConstraint(), lockWidthConstraint(), keyHeightConstraint()})
        if (constraint) constraint->setConstant(side);
    if (auto constraint = keyWidthConstraint()) constraint->setConstant(length);
    // The column widens with the key; left at its base width it would be narrower than a scaled
    // key.
    if (auto constraint = marksWidthConstraint_.lock()) constraint->setConstant(length);
}

void LearningPathCell::awakeFromNib() {
    GridCell::awakeFromNib();
    // The row is one element to assistive technology, so what its parts have to say must be
    // gathered in accessibilityLabel.
    setIsAccessibilityElement(true);
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
    const auto category = pathCellCategory(*this);
    if (auto type = typeLabel())
        type->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Caption1, platform::FontWeight::Regular, true, category));
    if (auto number = numberLabel())
        number->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Headline, platform::FontWeight::Semibold, true, category));
    if (auto title = learningPathTitle())
        title->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Body, platform::FontWeight::Regular, true, category));
    if (auto updated = updatedStatusButton()) {
        if (auto label = updated->titleLabel()) {
            label->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Caption2, platform::FontWeight::Semibold, true, category));
            label->setAdjustsFontForContentSizeCategory(true);
        }
        // The chip is a button only for its padding and background; without the trait it is not
        // announced as something to press.
        updated->setAccessibilityTraits(updated->accessibilityTraits() & ~platform::AccessibilityTrait::Button);
        updated->setClipsToBounds(true);
        updated->setTitle(pathCellText(UpdatedTitleKey));
        // Hidden until updateUpdatedStatus finds a reason to show it.
        updated->setHidden(true);
    }
    // The key, the lock and these two pictures stay out of sight until configure decides which of
    // them the entry needs.
    for (const auto& view : std::vector<std::shared_ptr<platform::View>>{keyImageView(), lockImageView(), collectionImageView(),
                                                                       resourceImageView()})
        if (view) view->setHidden(true);
    setMarks();
    // These labels are not heard on their own; accessibilityLabel reads them back when the mark is
    // visible.
    if (auto key = keyImageView()) key->setAccessibilityLabel(pathCellText(KeyTitleKey));
    if (auto lock = lockImageView()) lock->setAccessibilityLabel(pathCellText(LockedTitleKey));
}

// Fills the row in a fixed order: appearance, stored entry, kind-specific content, then milestone
// and lock marks. The kind-specific steps come after the appearance pass, so their choice of
// eyebrow visibility is the one that stands.
void LearningPathCell::configure(const std::shared_ptr<ZOVAEntity>& entry) {
    // Before the entry is kept: the eyebrow rule at its end sees the entry shown before.
    updateAppearance();
    entity_ = entry;
    badgeID_ = 0;
    // The chip and the type line are cleared first because the steps below may only show them, not
    // hide them again. A null entry ends right after this, with title, picture and marks not
    // touched.
    if (auto updated = updatedStatusButton()) updated->setHidden(true);
    if (auto type = typeLabel()) type->setHidden(true);
    if (!entry) return;
    // Takes either record type, as assets and collections both offer badges. The result is null
    // when the entry does not ask for a badge or the list is missing or empty; with several badges
    // the first one is used.
    auto firstBadge = [&](const auto& record) -> std::shared_ptr<NUVAchievementBadgeUserData> {
        if (!entry->showBadge) return nullptr;
        auto badges = record->badges();
        return badges && !badges->empty() ? badges->front() : nullptr;
    };
    // An entry whose record is missing gets no title or picture from this switch, but still
    // reaches the milestone and lock steps after it.
    switch (entry->entityType) {
        case AssetType::Resource:
            if (auto asset = entry->assetRecord()) {
                if (auto badge = firstBadge(asset))
                    configureBadge(badge);
                else
                    configureResource(asset);
            }
            break;
        case AssetType::Collection:
            if (auto collection = entry->collectionRecord()) {
                if (auto badge = firstBadge(collection)) {
                    configureBadge(badge);
                    // configureCollection does this itself; the badge branch bypasses it, so the
                    // chip has to be updated here.
                    updateUpdatedStatus(*collection);
                } else {
                    configureCollection(collection);
                }
            }
            break;
        case AssetType::Course:
            if (auto asset = entry->assetRecord()) {
                if (auto badge = firstBadge(asset)) {
                    configureBadge(badge);
                } else {
                    configureResource(asset);
                    // configureResource has just hidden the type line, and the eyebrow too at
                    // normal sizes, so a course must show them again after that call, not before
                    // it.
                    if (auto eyebrow = eyebrowLabelStackView()) eyebrow->setHidden(false);
                    if (auto type = typeLabel()) {
                        type->setHidden(false);
                        type->setText(pathCellUpper(CourseTitleKey));
                    }
                }
            }
            break;
        // These kinds bring no content of their own. Naming them instead of using a default lets
        // the compiler point here when a new kind is added.
        case AssetType::CollectionSection:
        case AssetType::ZovaPlus: break;
    }
    // Reads entity_ and not a parameter, so it must come after the entry has been stored.
    updateMilestone();
    updateLockState(*entry);
}

void LearningPathCell::configureResource(const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    // Stored before loadResourceImage is called, as that takes no arguments and has only the
    // cell's state to go by.
    resource_ = asset;
    auto meta = asset->metaData();
    // A missing title is written as empty text, so a reused cell does not keep the title of its
    // former entry.
    if (auto title = learningPathTitle()) title->setText(meta ? meta->title().value_or("") : std::string());
    assetID_ = asset->assetID().value_or(0);
    // A plain resource has no type text, so the eyebrow line would be blank at normal sizes. At
    // the accessibility sizes it is needed, because adaptToContentSize moves the number into it.
    if (auto eyebrow = eyebrowLabelStackView()) eyebrow->setHidden(!platform::isAccessibilityCategory(pathCellCategory(*this)));
    if (auto type = typeLabel()) type->setHidden(true);
    if (auto picture = resourceImageView()) picture->setHidden(false);
    if (auto picture = collectionImageView()) picture->setHidden(true);
    if (auto picture = badgeImageView()) picture->setHidden(true);
    loadResourceImage();
}

// Unlike a plain resource, a collection names its kind, so the eyebrow shows at every text size.
// The picture views are switched together to leave only the collection picture visible.
void LearningPathCell::configureCollection(const std::shared_ptr<NUVGuidedLearningUserData>& collection) {
    collection_ = collection;
    if (auto eyebrow = eyebrowLabelStackView()) eyebrow->setHidden(false);
    if (auto type = typeLabel()) {
        type->setHidden(false);
        type->setText(pathCellUpper(CollectionTitleKey));
    }
    auto meta = collection->guidedLearningMetaData();
    if (auto title = learningPathTitle()) title->setText(meta ? meta->title().value_or("") : std::string());
    guidedLearningID_ = collection->guidedLearningID().value_or(0);
    if (auto picture = resourceImageView()) picture->setHidden(true);
    if (auto picture = badgeImageView()) picture->setHidden(true);
    if (auto picture = collectionImageView()) {
        picture->setHidden(false);
        picture->setShouldShowImageShadow(true);
        picture->setupImageView();
    }
    loadCollectionImage();
    updateUpdatedStatus(*collection);
}

// The badge replaces the entry's own title, type and picture, but entity_ remains the entry, so
// number, milestone and lock still follow the entry.
void LearningPathCell::configureBadge(const std::shared_ptr<NUVAchievementBadgeUserData>& badge) {
    if (auto eyebrow = eyebrowLabelStackView()) eyebrow->setHidden(false);
    if (auto type = typeLabel()) {
        type->setHidden(false);
        type->setText(pathCellUpper(BadgeTitleKey));
    }
    auto meta = badge->metaData();
    if (auto title = learningPathTitle()) title->setText(meta ? meta->title().value_or("") : std::string());
    if (auto picture = collectionImageView()) picture->setHidden(true);
    if (auto picture = resourceImageView()) picture->setHidden(true);
    if (auto picture = badgeImageView()) picture->setHidden(false);
    loadBadgeImage(*badge);
}

// Only ever shows the chip. Hiding it is left to configure, which must therefore run first.
void LearningPathCell::updateUpdatedStatus(const NUVGuidedLearningUserData& collection) {
    const bool completed = collection.isCompleted().value_or(false);
    const auto changed = collection.completionChangeTime().value_or(0);
    // A missing change time becomes 0 and fails the test like any value below 1, so no chip
    // appears; nor does one for a collection the learner has completed.
    if (changed < 1 || completed) return;
    if (NUVDateAdditions::isWithinNextDays(platform::Date::fromMilliseconds(changed), UpdatedWithinDays))
        if (auto updated = updatedStatusButton()) updated->setHidden(false);
}

void LearningPathCell::updateMilestone() {
    auto number = numberLabel();
    if (!number) return;
    // A mandatory entry shows a star in place of its number. Size and colour are fixed into the
    // attachment when it is made, so a change of text size, appearance or lock state needs this
    // method again.
    if (entity_ && entity_->mandatory()) {
        const double side = bodyScaled(PathCellMarkSide, pathCellCategory(*this));
        const bool locked = entity_->isLocked.value_or(false);
        auto star = pathCellSymbol("star.fill", side);
        // An attachment's picture is drawn as it is: the tint is resolved for the cell's appearance.
        const auto tint = (locked ? platform::SystemColor::systemGray() : platform::SystemColor::label()).resolved(traitCollection());
        platform::TextAttachment attachment{star ? star->withTintColor(tint) : nullptr, platform::Rect{0, 0, side, side}};
        number->setAttributedText(platform::AttributedString::withAttachment(attachment));
        // The attachment has no words of its own, so the label gives the row something to say for
        // the star.
        number->setAccessibilityLabel(pathCellCapitalized(pathCellText(MilestoneTitleKey)));
    } else {
        // Only colour and spoken label change here; the digits are not written by this method.
        // Clearing the label matters on reuse, or a plain row after a milestone would still be
        // announced as one.
        number->setTextColor(platform::SystemColor::secondaryLabel());
        number->setAccessibilityLabel(std::nullopt);
    }
}

void LearningPathCell::updateLockState(const ZOVAEntity& entry) {
    isLocked_ = entry.isLocked.value_or(false);
    // The lock wins over the key. LearningDatasource can mark a later mandatory entry as gating
    // while it is also locked, and such a row shows only the lock, which leaves the key to the
    // entry that can be opened.
    if (auto key = keyImageView()) key->setHidden(!(entry.isGatingItem.value_or(false) && !isLocked_));
    if (auto lock = lockImageView()) lock->setHidden(!isLocked_);
}

void LearningPathCell::updateDimming() {
    auto primary = primaryStackView();
    auto secondary = secondaryStackView();
    if (!primary) return;
    const bool locked = entity_ && entity_->isLocked.value_or(false);
    const double alpha = locked ? LockedAlpha : 1.0;
    // Writes only when the drawn state and the lock state disagree: a locked row still at 1.0 is
    // dimmed, a dimmed row no longer locked is restored, and other passes change nothing. The
    // row's alpha stands for both stacks, so they have to be changed together.
    if (locked ? primary->alpha() == 1.0 : primary->alpha() != 1.0) {
        primary->setAlpha(alpha);
        if (secondary) secondary->setAlpha(alpha);
    }
}

void LearningPathCell::updateAppearance() {
    adaptToContentSize();
    auto separatorInset = separatorLeadingConstraint();
    // In For You the cell is transparent and keeps the inset separator whatever its position, so
    // the size class and isLastItem play no part.
    if (cellType == CellType::ForYou) {
        if (separatorInset) separatorInset->setConstant(PathCellSeparatorInset);
        setBackgroundColor(platform::Color::clear());
        return;
    }
    const bool regular = traitCollection().horizontalSizeClass == platform::SizeClass::Regular;
    if (regular)
        setBackgroundColor(platform::Color::named("Cell Content Background"));
    else
        setBackgroundColor(platform::SystemColor::systemBackground());
    // Only the last row at compact width gets a separator across the full width, with inset 0;
    // other rows, and the last one at regular width, keep 20.
    if (separatorInset) separatorInset->setConstant(!regular && isLastItem ? 0 : PathCellSeparatorInset);
}

// Switches between the side-by-side row and the stacked form of the accessibility sizes. It runs
// for each configure and trait change, so it sets the whole arrangement anew and does not rely on
// which form was in place before.
void LearningPathCell::adaptToContentSize() {
    const bool accessible = platform::isAccessibilityCategory(pathCellCategory(*this));
    auto primary = primaryStackView();
    auto eyebrow = eyebrowLabelStackView();
    auto texts = primaryTitleStackView();
    auto titleLine = titleStackView();
    auto picture = imageView();
    auto number = numberLabel();
    auto spacer = numberLabelSpacer();
    if (primary) {
        primary->setAxis(accessible ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
        if (accessible) primary->setAlignment(platform::StackView::Alignment::Leading);
        else primary->setAlignment(platform::StackView::Alignment::Fill);
    }
    if (eyebrow) {
        eyebrow->setAxis(accessible ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
        eyebrow->setAlignment(accessible ? platform::StackView::Alignment::Leading : platform::StackView::Alignment::Center);
    }
    if (texts) texts->setAlignment(accessible ? platform::StackView::Alignment::Leading : platform::StackView::Alignment::Fill);
    if (auto width = imageViewWidthConstraint()) width->setConstant(accessible ? AccessibilityImageWidth : ImageWidth);
    if (primary && picture) {
        // Taken out first so that the index counts the remaining views: 0 puts the picture above
        // the texts, 1 puts it after them.
        primary->removeArrangedSubview(picture);
        primary->insertArrangedSubview(picture, accessible ? 0 : 1);
    }
    // Number and spacer trade places: stacked, the number leads the eyebrow and the title gets the
    // full width; side by side, the number returns to the title line and the spacer holds its
    // width above. With the number hidden there is nothing to move.
    if (!shouldHideNumberLabel && number && eyebrow && titleLine && spacer) {
        if (accessible) {
            titleLine->removeArrangedSubview(number);
            // Taken out of the arrangement only: the outlets hold views weakly.
            eyebrow->removeArrangedSubview(spacer);
            eyebrow->insertArrangedSubview(number, 0);
        } else {
            eyebrow->removeArrangedSubview(number);
            eyebrow->insertArrangedSubview(spacer, 0);
            titleLine->insertArrangedSubview(number, 0);
        }
    }
    // Repeats the eyebrow rule of the configure steps for a text size that changes while an entry
    // is shown. A resource that asks for a badge is left alone, since its configure step has
    // already decided.
    if (entity_ && eyebrow) {
        if (entity_->entityType != AssetType::Resource)
            eyebrow->setHidden(false);
        else if (!entity_->showBadge)
            eyebrow->setHidden(!accessible);
    }
    if (number) number->setHidden(shouldHideNumberLabel);
}

void LearningPathCell::layoutSubviews() {
    GridCell::layoutSubviews();
    // Dimming is tied to layout, so a change of lock state shows in the alpha only after the next
    // layout pass.
    updateDimming();
}

// Empties the pictures so that the former entry's image is not seen in the next row. entity_ is
// kept on purpose: the appearance pass at the start of configure still reads it.
void LearningPathCell::prepareForReuse() {
    GridCell::prepareForReuse();
    if (auto picture = collectionImageView()) {
        picture->setHidden(true);
        picture->setShouldShowImageShadow(true);
        picture->setupImageView();
        picture->setImage(nullptr);
    }
    if (auto picture = resourceImageView()) {
        picture->setHidden(true);
        picture->setImage(nullptr);
    }
    if (auto picture = badgeImageView()) {
        picture->setHidden(true);
        picture->setImage(nullptr);
    }
}

void LearningPathCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridCell::traitCollectionDidChange(previous);
    updateAppearance();
    setMarks();
    // The star's size and resolved tint belong to the old traits, so it has to be made again.
    updateMilestone();
    loadCollectionImage();
    loadResourceImage();
}

// Builds one sentence for the row in a fixed order: number or milestone, title, type, marks,
// progress, then the states. Parts that depend on a visible view are skipped when it is hidden, so
// the speech follows what configure left on screen.
std::optional<std::string> LearningPathCell::accessibilityLabel() const {
    auto number = numberLabel();
    auto title = learningPathTitle();
    auto type = typeLabel();
    auto key = keyImageView();
    auto lock = lockImageView();
    auto collectionPicture = collectionImageView();
    auto resourcePicture = resourceImageView();
    auto updated = updatedStatusButton();
    auto primary = primaryStackView();
    auto visible = [](const auto& view) { return view && !view->isHidden(); };
    std::vector<std::optional<std::string>> parts;
    if (visible(number)) parts.push_back(number->accessibilityLabel());
    parts.push_back(title ? title->text() : std::nullopt);
    if (visible(type)) parts.push_back(type->accessibilityLabel());
    if (visible(key)) parts.push_back(key->accessibilityLabel());
    if (visible(lock)) parts.push_back(lock->accessibilityLabel());
    if (visible(collectionPicture) && collectionPicture->shouldShowProgress())
        parts.push_back(collectionPicture->progressAccessibilityLabel());
    if (visible(updated)) parts.push_back(pathCellText(UpdatedTitleKey));
    const bool completed = (collectionPicture && collectionPicture->completed()) || (resourcePicture && resourcePicture->completed());
    const bool saved = (collectionPicture && collectionPicture->saved()) || (resourcePicture && resourcePicture->isSaved());
    if (completed) parts.push_back(pathCellText(CompletedTitleKey));
    if (saved) parts.push_back(pathCellText(SavedTitleKey));
    // Asks the drawn alpha and not the entry, so the word is spoken only once updateDimming has
    // really dimmed the row.
    if (primary && primary->alpha() != 1.0) parts.push_back(pathCellText(DimmedTitleKey));
    std::string spoken;
    // Blank and missing parts drop out before joining, so no stray commas appear: a number "3", no
    // title and a type "COURSE" give "3, COURSE". With no parts left the result is an empty
    // string, not none.
    for (const auto& part : StringListAdditions::nonBlankStrings(parts)) {
        if (!spoken.empty()) spoken += ", ";
        spoken += part;
    }
    return spoken;
}

std::vector<std::string> LearningPathCell::accessibilityUserInputLabels() const {
    auto title = learningPathTitle();
    auto number = numberLabel();
    std::optional<std::string> digits;
    if (number) {
        // Leading zeros are cut so that the number can be said as people say it: "07" becomes "7".
        // For "00" no other digit is found, the cut stops at the text's length, and the resulting
        // empty string is dropped with the blank ones below.
        auto text = number->text();
        // The star is an attachment, not a number anyone would say.
        if (text && text->find(MilestoneAttachmentText) == std::string::npos)
            digits = text->substr(std::min(text->find_first_not_of('0'), text->size()));
    }
    return StringListAdditions::nonBlankStrings(
        {title ? title->text() : std::nullopt, number ? number->accessibilityLabel() : std::nullopt, digits});
}

platform::Size LearningPathCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return cellFittingSizeByContent(*this, target, horizontalPriority, verticalPriority);
}

// Writes the row's visible state as short words, such as key, lock or dimmed, for the description
// node. The words come from the views where possible, so the result tells what is shown and not
// just what the entry says.
void LearningPathCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    auto visible = [](const auto& view) { return view && !view->isHidden(); };
    auto number = numberLabel();
    if (visible(number)) {
        // Tested before the text, because a milestone's label holds an attachment and has no
        // number to quote.
        if (entity_ && entity_->mandatory())
            node.addWord(entity_->isLocked.value_or(false) ? "star=grey" : "star");
        else if (auto text = number->text())
            node.addWord("number=" + platform::DescribeNode::quoted(*text));
    }
    if (auto title = learningPathTitle()) node.addWord("title=" + platform::DescribeNode::quoted(title->text().value_or("")));
    if (auto type = typeLabel(); visible(type) && type->text()) node.addWord("type=" + platform::DescribeNode::quoted(*type->text()));
    if (visible(keyImageView())) node.addWord("key");
    if (visible(lockImageView())) node.addWord("lock");
    if (visible(updatedStatusButton())) node.addWord("updated");
    if (auto picture = collectionImageView(); visible(picture)) {
        node.addWord("picture=collection");
        // Adding 0.5 before the cut to a whole number rounds to the nearest percent: 0.666 becomes
        // 67.1 and is written as 67%.
        if (picture->shouldShowProgress()) node.addWord("progress=" + std::to_string(int(picture->progress() * 100 + 0.5)) + "%");
        if (picture->completed()) node.addWord("completed");
        if (picture->saved()) node.addWord("saved");
    }
    if (auto picture = resourceImageView(); visible(picture)) {
        node.addWord("picture=resource");
        if (picture->completed()) node.addWord("completed");
        if (picture->isSaved()) node.addWord("saved");
    }
    // Tells a badge row whose image has not arrived from one that has its picture.
    if (visible(badgeImageView())) node.addWord(badgeImageView()->image() ? "picture=badge" : "picture=badge(empty)");
    if (auto primary = primaryStackView(); primary && primary->alpha() != 1.0) node.addWord("dimmed");
    if (auto separator = separatorLine(); separator && separator->isHidden()) node.addWord("noSeparator");
}

}  // namespace zova
