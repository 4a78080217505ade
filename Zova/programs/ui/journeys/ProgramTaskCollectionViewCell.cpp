/*
 * Lays out and fills a task card that sits as a row in wide surroundings and stacks its picture
 * above the texts in compact ones. The layout function builds the views and connects the outlets
 * the constructor declared; awakeFromNib then calls updateLayout, which supplies the axis, the
 * picture's width and the chevron image that the layout leaves open. A configure call fills the
 * texts, and for a featured task goes on to showTaskImage. Three fields keep pictures straight:
 * the task whose picture is wanted, the path of the file on show, and the ids already being
 * downloaded.
 */
#include "Zova/programs/ui/journeys/ProgramTaskCollectionViewCell.hpp"

#include <utility>

#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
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
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/collections/ui/StatusLabel.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/kit/CellFitting.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVImageType.hpp"

namespace zova {

namespace {

constexpr double TaskCardInset = 20;
constexpr double TaskCardVerticalInset = 14;
// Used only when the picture stands beside the texts; at a ratio of 9 to 16 it is then 160 by 90.
constexpr double TaskCardImageWidth = 160;
// The chevron's size before updateLayout scales it with the text size.
constexpr double TaskCardChevronBase = 15;

// A card being made or measured is in no window: it takes the key window's traits then.
platform::ContentSizeCategory taskCardCategory(const platform::TraitCollection& traits) {
    auto category = traits.preferredContentSizeCategory;
    if (category == platform::ContentSizeCategory::Unspecified)
        category = platform::TraitCollection::current().preferredContentSizeCategory;
    // The fallback applies to an unset category alone, so traits handed to updateLayout with a
    // category keep it.
    return category;
}
// If the current traits leave the class unspecified too, that value is returned, and updateLayout
// treats it as not compact and picks the row.
platform::SizeClass taskCardWidthClass(const platform::TraitCollection& traits) {
    auto sizeClass = traits.horizontalSizeClass;
    if (sizeClass == platform::SizeClass::Unspecified) sizeClass = platform::TraitCollection::current().horizontalSizeClass;
    return sizeClass;
}

std::string taskCardUpperText(const char* key) {
    return platform::Text::uppercased(NUVLocalization::sharedLocalizer().localizedValueForKey(key));
}

void buildTaskCardLayout(platform::LayoutBuilder& build) {
    // The names connected at the end of this function must match those declared in the
    // constructor.
    auto cell = build.makeTopLevel<ProgramTaskCollectionViewCell>(platform::Rect{0, 0, 375, 120});
    auto content = cell->contentView();

    auto picture = build.make<platform::ImageView>();
    // The image fills its frame and may overflow it when its shape differs from 16 by 9, so the
    // clipping on the next line is needed too.
    picture->setContentMode(platform::ContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    picture->setTranslatesAutoresizingMaskIntoConstraints(false);

    auto title = build.make<platform::Label>();
    title->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Headline, platform::FontWeight::Semibold));
    title->setAdjustsFontForContentSizeCategory(true);
    title->setTextColor(platform::SystemColor::label());
    title->setNumberOfLines(0);
    auto program = build.make<platform::Label>();
    program->setFont(platform::Font::preferredFont(platform::TextStyle::Subheadline));
    program->setAdjustsFontForContentSizeCategory(true);
    program->setTextColor(platform::SystemColor::secondaryLabel());
    program->setNumberOfLines(0);

    auto tag = build.make<StatusLabel>();
    tag->setTextColor(platform::Color::white());
    auto date = build.make<platform::Label>();
    date->setFont(platform::Font::preferredFont(platform::TextStyle::Footnote));
    date->setAdjustsFontForContentSizeCategory(true);
    date->setTextColor(platform::SystemColor::secondaryLabel());
    date->setNumberOfLines(0);
    // The spacer takes up the leftover width. Its hugging priority of 1 makes it the first to
    // stretch, so tag and date keep their natural widths at the leading side.
    auto spacer = build.make<platform::View>();
    spacer->setContentHuggingPriority(1, platform::LayoutAxis::Horizontal);
    auto status = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{tag, date, spacer});
    status->setSpacing(10);
    // A date that wraps lines up with the tag on its last line.
    status->setAlignment(platform::StackView::Alignment::LastBaseline);

    auto texts = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, program, status});
    texts->setAxis(platform::LayoutAxis::Vertical);
    // Fill gives each line the full width, which is what lets the spacer inside the status line
    // push tag and date to the leading side.
    texts->setAlignment(platform::StackView::Alignment::Fill);
    texts->setSpacing(6);

    auto stack = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{picture, texts});
    stack->setSpacing(14);
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(stack);

    // No image is set here: updateLayout creates the symbol, since its size depends on the text
    // size.
    auto chevron = build.make<platform::ImageView>();
    chevron->setContentMode(platform::ContentMode::ScaleAspectFit);
    chevron->setTintColor(platform::SystemColor::tertiaryLabel());
    chevron->setTranslatesAutoresizingMaskIntoConstraints(false);
    // At 1000 both priorities are required, so the chevron neither stretches nor shrinks and the
    // stack beside it takes any change in width.
    chevron->setContentHuggingPriority(1000, platform::LayoutAxis::Horizontal);
    chevron->setContentCompressionResistancePriority(1000, platform::LayoutAxis::Horizontal);
    content->addSubview(chevron);

    auto separator = build.make<platform::View>();
    separator->setBackgroundColor(platform::SystemColor::separator());
    separator->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(separator);

    // Made here but left out of the activation below. updateLayout turns it on for the row and off
    // for the stacked card, where a fixed 160 would conflict with filling the width.
    auto imageWidth = picture->widthAnchor().constraintEqualToConstant(TaskCardImageWidth);
    // The stack's trailing edge is set through the chevron: in a card 375 wide with a chevron 10
    // wide it gets 375 - 20 - 12 - 10 - 20 = 313. A stacked picture is then 313 wide and about 176
    // high. The chevron centers on the texts and not on the stack, so it stays beside them when
    // the picture is above.
    platform::LayoutConstraint::activate({
        picture->heightAnchor().constraintEqualTo(picture->widthAnchor(), 9.0 / 16.0, 0),
        stack->topAnchor().constraintEqualTo(content->topAnchor(), TaskCardVerticalInset),
        stack->leadingAnchor().constraintEqualTo(content->leadingAnchor(), TaskCardInset),
        content->bottomAnchor().constraintEqualTo(stack->bottomAnchor(), TaskCardVerticalInset),
        chevron->leadingAnchor().constraintEqualTo(stack->trailingAnchor(), 12),
        content->trailingAnchor().constraintEqualTo(chevron->trailingAnchor(), TaskCardInset),
        chevron->centerYAnchor().constraintEqualTo(texts->centerYAnchor()),
        separator->heightAnchor().constraintEqualToConstant(0.5),
        separator->leadingAnchor().constraintEqualTo(content->leadingAnchor(), TaskCardInset),
        separator->trailingAnchor().constraintEqualTo(content->trailingAnchor()),
        separator->bottomAnchor().constraintEqualTo(content->bottomAnchor()),
    });

    build.outlet(cell, "imageView", picture);
    build.outlet(cell, "titleLabel", title);
    build.outlet(cell, "programLabel", program);
    build.outlet(cell, "statusLabel", tag);
    build.outlet(cell, "dateLabel", date);
    build.outlet(cell, "statusStackView", status);
    build.outlet(cell, "spacerView", spacer);
    build.outlet(cell, "chevronImageView", chevron);
    build.outlet(cell, "contentStackView", stack);
    build.outlet(cell, "separatorView", separator);
    build.outlet(cell, "imageWidthConstraint", imageWidth);
}

}  // namespace

ProgramTaskCollectionViewCell::ProgramTaskCollectionViewCell() : ProgramTaskCollectionViewCell(platform::Rect{}) {}

ProgramTaskCollectionViewCell::ProgramTaskCollectionViewCell(platform::Rect frame) : GridCell(frame) {
    // The accessors return null until a layout connects these names, which is why the methods
    // below test each view before use.
    declareOutlet("imageView", imageView_);
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("programLabel", programLabel_);
    declareOutlet("statusLabel", statusLabel_);
    declareOutlet("dateLabel", dateLabel_);
    declareOutlet("statusStackView", statusStackView_);
    declareOutlet("spacerView", spacerView_);
    declareOutlet("chevronImageView", chevronImageView_);
    declareOutlet("contentStackView", contentStackView_);
    declareOutlet("separatorView", separatorView_);
    declareOutlet("imageWidthConstraint", imageWidthConstraint_);
}

void ProgramTaskCollectionViewCell::registerLayout() { platform::LayoutResource::registerLayout(LayoutName, buildTaskCardLayout); }

std::shared_ptr<ProgramTaskCollectionViewCell> ProgramTaskCollectionViewCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    // The last top-level object is taken as the cell; an empty result or an object of another type
    // gives null.
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<ProgramTaskCollectionViewCell>(objects.back());
}

void ProgramTaskCollectionViewCell::awakeFromNib() {
    GridCell::awakeFromNib();
    // One element for the whole card, so its labels are not separate stops and accessibilityLabel
    // must carry their texts.
    setIsAccessibilityElement(true);
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
    // Date and tag are emptied because accessibilityLabel reads their texts even while they are
    // hidden.
    if (auto date = dateLabel()) date->setText(std::nullopt);
    if (auto tag = statusLabel()) tag->setText(std::nullopt);
    if (auto picture = imageView()) {
        picture->layer()->setCornerRadius(ImageCornerRadius);
        picture->layer()->setBorderWidth(ImageBorderWidth);
        picture->layer()->setBorderColor(platform::Color::named("imageBorder"));
    }
    // Needed once at load: until it runs, the picture has no width constraint in force and the
    // chevron no image.
    updateLayout();
}

// ---- Filling --------------------------------------------------------------------------------------

void ProgramTaskCollectionViewCell::showProgramLine(const std::shared_ptr<NUVProgram>& program) {
    auto label = programLabel();
    if (!label) return;
    // The text is set even if the line is then hidden, and accessibilityLabel still speaks it. No
    // program gives an empty text, which is left out of the spoken label.
    label->setText(program ? program->title().value_or(std::string()) : std::string());
    // The name tells programs apart: a learner of exactly one program does not need it.
    auto details = NUVAppSession::sharedSession().learnerDetails();
    // Hidden for exactly one program. Unknown learner details, a missing list, an empty list or
    // two programs all leave the line visible.
    const bool single = details && details->learnerPrograms && details->learnerPrograms->size() == 1;
    label->setHidden(single);
}

void ProgramTaskCollectionViewCell::showTag(const char* key, const char* colorName) {
    auto tag = statusLabel();
    // Reveals the tag as its last step, so a caller that wants the text without the view has to
    // hide it afterwards, as configureDueSoon does.
    if (!tag) return;
    tag->setText(taskCardUpperText(key));
    tag->setBackgroundColor(NUVColorAdditions::namedColor(colorName));
    tag->setHidden(false);
}

void ProgramTaskCollectionViewCell::configureTask(const std::shared_ptr<NUVProgramTask>& task) {
    // A missing task leaves the card as it was, texts and picture included.
    if (!task) return;
    if (auto title = titleLabel()) title->setText(task->title().value_or(std::string()));
    showProgramLine(task->program());
    if (auto date = dateLabel()) {
        date->setHidden(false);
        auto end = task->endDate();
        // Without an end date the text is cleared, so a reused card neither shows nor speaks the
        // date before.
        date->setText(end ? std::optional<std::string>(NUVDateAdditions::epochDateStringFromTimestamp(double(*end), DueDateTemplate))
                          : std::nullopt);
    }
    if (auto tag = statusLabel()) {
        // A reused card shows no tag of the task before.
        tag->setText(std::nullopt);
        tag->setHidden(true);
    }
    // The spacer and the status line are shown again here because configureDueSoon hides both on a
    // card that may be reused for a task.
    if (auto spacer = spacerView()) spacer->setHidden(false);
    if (auto status = statusStackView()) status->setHidden(false);
    if (task->isNew()) showTag(NewTitleKey, "Azul");
    // The tag holds one text and this call comes last, so a task both new and due soon shows the
    // due-soon one. An unknown completion state counts as not completed.
    if (task->isDueSoon() && !task->completed().value_or(false)) showTag(DueSoonTitleKey, "Purply");

    if (task->featured().value_or(false)) {
        showTaskImage(*task);
    } else {
        // Reset so that a download arriving later finds no wanted task; imageArrived would
        // otherwise unhide the picture of a card that should have none. The image itself is kept,
        // along with its path, for a possible return to the same task.
        pictureTaskID_.reset();
        if (auto picture = imageView()) picture->setHidden(true);
    }
}

void ProgramTaskCollectionViewCell::configureDueSoon(const std::shared_ptr<NUVProgramSublevel>& sublevel) {
    if (!sublevel) return;
    if (auto title = titleLabel()) title->setText(sublevel->title().value_or(std::string()));
    // A sublevel reaches its program through its level, and either link may be missing; the
    // program line is then empty.
    auto level = sublevel->level();
    showProgramLine(level ? level->program() : nullptr);
    if (auto date = dateLabel()) {
        // Spoken with the card, so a task's date must not linger behind the hidden label.
        date->setText(std::nullopt);
        date->setHidden(true);
    }
    // Called for its text, which accessibilityLabel speaks. It also reveals the tag, so the hiding
    // has to come after it.
    showTag(NextStepsTitleKey, "Azul");
    if (auto tag = statusLabel()) tag->setHidden(true);
    // As for a task without a picture, a late download must not bring the view back.
    pictureTaskID_.reset();
    if (auto picture = imageView()) picture->setHidden(true);
    if (auto spacer = spacerView()) spacer->setHidden(true);
    // Nothing of the line shows: a line of hidden views only would still claim its place.
    if (auto status = statusStackView()) status->setHidden(true);
}

// ---- Picture --------------------------------------------------------------------------------------

void ProgramTaskCollectionViewCell::clearImage() {
    // The image and imagePath_ are cleared together, because showTaskImage takes a matching path
    // with an image present as proof that the right picture is up.
    if (auto picture = imageView()) picture->setImage(nullptr);
    // Nothing shows, so no later configure may take the empty view for the right picture.
    imagePath_.reset();
}

void ProgramTaskCollectionViewCell::showTaskImage(const NUVProgramTask& task) {
    auto picture = imageView();
    if (!picture) return;
    picture->setHidden(false);
    const std::int64_t taskID = task.recommendationID().value_or(0);
    // Set before the early returns below, so that imageArrived compares against the newest task
    // whichever way this call ends.
    pictureTaskID_ = taskID;
    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    const std::string path = fetcher.imagePathForType(NUVImageTypeProgramTask, taskID).value_or("");
    // The same file is already on show, so configuring the card again for the same task neither
    // reloads it nor makes it flicker.
    if (!path.empty() && imagePath_ == path && picture->image()) return;
    // From here on the picture on show is another one or none, and it goes before anything slower
    // starts.
    clearImage();
    if (!path.empty())
        if (auto image = platform::Image::imageWithContentsOfFile(path)) {
            picture->setImage(image);
            imagePath_ = path;
            return;
        }
    auto address = task.portraitImageURL();
    // With no address the view stays visible and empty. An id already in the set has a request
    // under way, so a card going from task 7 to 8 and back to 7 does not ask for 7 twice.
    if (!address || outstandingImageIDs_.count(taskID)) return;
    outstandingImageIDs_.insert(taskID);
    // Weak, so that a pending request does not keep the card alive.
    std::weak_ptr<ProgramTaskCollectionViewCell> weakCell = std::static_pointer_cast<ProgramTaskCollectionViewCell>(shared_from_this());
    fetcher.fetchImageURL(address, NUVImageTypeProgramTask, taskID,
                          [weakCell, taskID, path](const std::optional<std::int64_t>& itemID, const std::shared_ptr<platform::Image>&) {
                              if (!itemID || *itemID != taskID) return;
                              // Moved to the main queue because imageArrived changes views and the
                              // same fields that showTaskImage uses.
                              platform::DispatchQueue::main()->async([weakCell, taskID, path] {
                                  if (auto cell = weakCell.lock()) cell->imageArrived(taskID, path);
                              });
                          });
}

void ProgramTaskCollectionViewCell::imageArrived(std::int64_t taskID, const std::string& path) {
    // Erased before the check below, so the id becomes free for a new request even when the card
    // has moved on to another task.
    outstandingImageIDs_.erase(taskID);
    // The card may show another task by now: that one's picture, not this, belongs in it.
    if (pictureTaskID_ != taskID || path.empty()) return;
    auto picture = imageView();
    auto image = platform::Image::imageWithContentsOfFile(path);
    // An unreadable file changes nothing: the view keeps its state and imagePath_ is not set.
    if (!picture || !image) return;
    picture->setHidden(false);
    picture->setImage(image);
    // Recorded only once the image is in place, so the shortcut in showTaskImage can trust it.
    imagePath_ = path;
}

// ---- Layout ---------------------------------------------------------------------------------------

void ProgramTaskCollectionViewCell::updateLayout(const std::optional<platform::TraitCollection>& traits) {
    // Traits passed in win over the card's own, so a caller can lay the card out for traits it
    // does not have yet.
    const platform::TraitCollection shown = traits.value_or(traitCollection());
    const bool compact = taskCardWidthClass(shown) == platform::SizeClass::Compact;
    const auto category = taskCardCategory(shown);
    if (auto stack = contentStackView()) {
        // Stacked, the picture and texts fill the width; side by side they are centered on each
        // other, so short texts sit at the middle of the 90 point high picture.
        stack->setAxis(compact ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
        stack->setAlignment(compact ? platform::StackView::Alignment::Fill : platform::StackView::Alignment::Center);
    }
    // Above the texts the picture takes the card's width; beside them a width of its own.
    if (auto width = imageWidthConstraint_.lock()) width->setActive(!compact);
    if (auto status = statusStackView()) {
        // The tag and date go one above the other only when both conditions hold: a wide card
        // keeps them on one line even at the largest text sizes. The comparison depends on the
        // categories being ordered by size.
        const bool stacked = compact && category >= platform::ContentSizeCategory::AccessibilityMedium;
        status->setAxis(stacked ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
        status->setAlignment(stacked ? platform::StackView::Alignment::Leading : platform::StackView::Alignment::LastBaseline);
    }
    if (auto chevron = chevronImageView()) {
        const double size = platform::FontMetrics(platform::TextStyle::Subheadline).scaledValue(TaskCardChevronBase, category);
        // When no symbol comes back the chevron keeps the image it has.
        if (auto symbol = platform::systemImageNamed(ChevronSymbol, platform::SymbolConfiguration::withPointSize(size, platform::FontWeight::Semibold)))
            chevron->setImage(symbol);
    }
}

void ProgramTaskCollectionViewCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridCell::traitCollectionDidChange(previous);
    // Called without traits, so the card's own new ones are read; the previous traits are not
    // compared, and a repeated run gives the same result.
    updateLayout();
}

// ---- Accessibility and measuring ------------------------------------------------------------------

std::optional<std::string> ProgramTaskCollectionViewCell::accessibilityLabel() const {
    auto title = titleLabel();
    auto program = programLabel();
    auto tag = statusLabel();
    auto date = dateLabel();
    // Hidden texts too: a sublevel card speaks its next-steps tag.
    const auto parts = StringListAdditions::nonBlankStrings({title ? title->text() : std::nullopt, program ? program->text() : std::nullopt,
                                                             tag ? tag->text() : std::nullopt, date ? date->text() : std::nullopt});
    std::string spoken;
    // The separator is chosen by whether anything was added before: "Week 2", "Sleep" and "NEXT
    // STEPS" become "Week 2, Sleep, NEXT STEPS".
    for (const auto& part : parts) spoken += (spoken.empty() ? "" : ", ") + part;
    return spoken;
}

std::vector<std::string> ProgramTaskCollectionViewCell::accessibilityUserInputLabels() const {
    auto title = titleLabel();
    // The names a user can say to pick the card by voice, so program, tag and date stay out;
    // without a title the list holds one empty string.
    return {title ? title->text().value_or(std::string()) : std::string()};
}

platform::Size ProgramTaskCollectionViewCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority,
                                                                      float verticalPriority) {
    // The size comes from the shared helper, and a card may be measured before it is in a window;
    // the trait fallbacks at the top serve that case.
    return cellFittingSizeByContent(*this, target, horizontalPriority, verticalPriority);
}

void ProgramTaskCollectionViewCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    if (auto title = titleLabel()) node.addWord("title=" + platform::DescribeNode::quoted(title->text().value_or("")));
    // Unlike the spoken label, the description leaves out a hidden program, tag or date.
    if (auto program = programLabel(); program && !program->isHidden())
        node.addWord("program=" + platform::DescribeNode::quoted(program->text().value_or("")));
    if (auto tag = statusLabel(); tag && !tag->isHidden()) node.addWord("tag=" + platform::DescribeNode::quoted(tag->text().value_or("")));
    if (auto date = dateLabel(); date && !date->isHidden() && date->text()) node.addWord("due=" + platform::DescribeNode::quoted(*date->text()));
    // A visible view without an image is told apart from a hidden one: the first gives noPicture,
    // the second no word at all.
    if (auto picture = imageView(); picture && !picture->isHidden()) node.addWord(picture->image() ? "picture" : "noPicture");
    if (auto stack = contentStackView()) node.addWord(stack->axis() == platform::LayoutAxis::Vertical ? "stacked" : "row");
    if (auto separator = separatorView(); separator && separator->isHidden()) node.addWord("noSeparator");
}

}  // namespace zova
