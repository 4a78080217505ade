/*
 * Lays out, fills and restyles a reusable task row. The constructor declares named outlets, the
 * registered layout builds the views and connects them under the same names, and awakeFromNib then
 * sets the fonts and the row's direction. Each configure call sets the texts and badge and ends in
 * loadPicture, which records the wanted item in shown_ before it looks for a file or starts a
 * download. That record ties the asynchronous part together: a finished download is dropped unless
 * shown_ still equals the item it was started for, and prepareForReuse empties it. The outlets are
 * weak, so each use checks for null.
 */
#include "Zova/programs/ui/journeys/ProgramTaskCell.hpp"

#include <utility>
#include <vector>

#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/kit/CellFitting.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/ResourceImageView.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/store/NUVImageType.hpp"

namespace zova {

namespace {

// Picture and inset together set the row's least height: 12 + 64 + 12 = 88, the height the layout
// gives its cell.
constexpr double TaskCellPictureSize = 64;
constexpr double TaskCellInset = 12;

// A cell being made or measured is in no window: it takes the key window's text size then.
platform::ContentSizeCategory taskCellCategory(const platform::View& view) {
    auto category = view.traitCollection().preferredContentSizeCategory;
    // The fallback is read at each call and never stored, so a cell that later joins a window
    // follows that window's own category.
    if (category == platform::ContentSizeCategory::Unspecified)
        category = platform::TraitCollection::current().preferredContentSizeCategory;
    return category;
}

// Uppercased after the lookup, so it is the translated text that changes case and not the key.
std::string taskCellUpperText(const char* key) {
    return platform::Text::uppercased(NUVLocalization::sharedLocalizer().localizedValueForKey(key));
}

// Missing, empty and whitespace-only texts all count as blank: for an empty string or " \n" the
// search finds no other character and gives npos, while " a" gives 1 and is kept.
bool taskCellBlank(const std::optional<std::string>& text) {
    return !text || text->find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

ProgramTaskCell::ProgramTaskCell() : ProgramTaskCell(platform::Rect{}) {}

ProgramTaskCell::ProgramTaskCell(platform::Rect frame) : GridCell(frame) {
    // These names must match the ones registerLayout passes to build.outlet. The members are weak
    // and start empty, so a cell made without the layout has getters that return null.
    declareOutlet("taskImageView", taskImageView_);
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("statusButton", statusButton_);
    declareOutlet("separatorView", separatorView_);
    declareOutlet("dueDateLabel", dueDateLabel_);
    declareOutlet("stackView", stackView_);
    declareOutlet("dateTaskStackView", dateTaskStackView_);
}

void ProgramTaskCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        // In this 335 point wide row the texts get 335 - 12 - 64 - 12 - 12 = 235 points.
        auto cell = build.makeTopLevel<ProgramTaskCell>(platform::Rect{0, 0, 335, 88});
        auto content = cell->contentView();

        auto picture = build.make<ResourceImageView>(platform::Rect{0, 0, TaskCellPictureSize, TaskCellPictureSize});
        picture->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The title gets no font here: awakeFromNib sets it, since it depends on the text size in
        // force when the cell is loaded.
        auto title = build.make<platform::Label>();
        title->setTextColor(platform::SystemColor::label());
        auto badge = build.make<platform::Button>(platform::Button::Type::Custom);
        badge->setTitleColor(platform::Color::white());
        badge->setContentEdgeInsets({2, 6, 2, 6});
        badge->layer()->setCornerRadius(4);
        auto date = build.make<platform::Label>();
        date->setFont(platform::Font::preferredFont(platform::TextStyle::Footnote));
        date->setAdjustsFontForContentSizeCategory(true);
        date->setTextColor(platform::SystemColor::secondaryLabel());

        // Axis, alignment and spacing of this stack are left to updateFonts, which awakeFromNib
        // calls.
        auto dateStack = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{badge, date});
        auto textStack = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, dateStack});
        textStack->setAxis(platform::LayoutAxis::Vertical);
        textStack->setAlignment(platform::StackView::Alignment::Leading);
        textStack->setSpacing(6);
        // The picture keeps its size at the top of a holder that the row may stretch to the texts' height.
        auto pictureHolder = build.make<platform::View>();
        pictureHolder->setTranslatesAutoresizingMaskIntoConstraints(false);
        pictureHolder->addSubview(picture);
        // The row: the picture, then the texts; the two swap places at the accessibility sizes.
        auto row = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{pictureHolder, textStack});
        // Horizontal by default with the picture first. updateFonts relies on this pairing of axis
        // and order to know when the two must be swapped.
        row->setSpacing(TaskCellInset);
        row->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(row);

        auto separator = build.make<platform::View>();
        separator->setBackgroundColor(platform::SystemColor::separator());
        separator->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(separator);

        // The holder's bottom is only at least the picture's, so tall texts stretch the holder and
        // not the picture: beside texts 90 high the holder is 90 and the picture keeps 64 at its
        // top. The separator starts at the title's leading edge, 12 + 64 + 12 = 88 points in while
        // the row is horizontal and 12 once it is stacked.
        platform::LayoutConstraint::activate({
            picture->widthAnchor().constraintEqualToConstant(TaskCellPictureSize),
            picture->heightAnchor().constraintEqualToConstant(TaskCellPictureSize),
            picture->topAnchor().constraintEqualTo(pictureHolder->topAnchor()),
            picture->leadingAnchor().constraintEqualTo(pictureHolder->leadingAnchor()),
            pictureHolder->trailingAnchor().constraintEqualTo(picture->trailingAnchor()),
            pictureHolder->bottomAnchor().constraintGreaterThanOrEqualTo(picture->bottomAnchor()),
            row->topAnchor().constraintEqualTo(content->topAnchor(), TaskCellInset),
            row->leadingAnchor().constraintEqualTo(content->leadingAnchor(), TaskCellInset),
            content->trailingAnchor().constraintEqualTo(row->trailingAnchor(), TaskCellInset),
            content->bottomAnchor().constraintEqualTo(row->bottomAnchor(), TaskCellInset),
            separator->heightAnchor().constraintEqualToConstant(0.5),
            separator->leadingAnchor().constraintEqualTo(title->leadingAnchor()),
            separator->trailingAnchor().constraintEqualTo(content->trailingAnchor()),
            separator->bottomAnchor().constraintEqualTo(content->bottomAnchor()),
        });

        build.outlet(cell, "taskImageView", picture);
        build.outlet(cell, "titleLabel", title);
        build.outlet(cell, "statusButton", badge);
        build.outlet(cell, "separatorView", separator);
        build.outlet(cell, "dueDateLabel", date);
        build.outlet(cell, "stackView", row);
        build.outlet(cell, "dateTaskStackView", dateStack);
    });
}

std::shared_ptr<ProgramTaskCell> ProgramTaskCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    // The cell is taken as the last top-level object. The cast turns an object of another type
    // into null, so callers have one failure value to check.
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<ProgramTaskCell>(objects.back());
}

void ProgramTaskCell::awakeFromNib() {
    GridCell::awakeFromNib();
    setIsAccessibilityElement(true);
    // The trait is added to those already present. The cell is a single element, so the texts and
    // badge inside it are not separate stops and accessibilityLabel has to speak for them.
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
    if (auto title = titleLabel()) {
        title->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Headline, platform::FontWeight::Semibold, true,
                                                     taskCellCategory(*this)));
        title->setAdjustsFontForContentSizeCategory(true);
    }
    // The badge starts hidden because showBadge is the one place that reveals it.
    if (auto badge = statusButton()) badge->setHidden(true);
    updateFonts();
}

void ProgramTaskCell::prepareForReuse() {
    GridCell::prepareForReuse();
    // Emptied so that a download still under way for the old item compares unequal when it returns
    // and leaves the recycled cell alone.
    shown_.reset();
    if (auto title = titleLabel()) title->setText(std::nullopt);
    if (auto date = dueDateLabel()) date->setText(std::nullopt);
    if (auto badge = statusButton()) badge->setHidden(true);
    if (auto picture = taskImageView()) {
        picture->setImage(nullptr);
        // The completed mark belongs to the image view and not to the image, so clearing the image
        // alone would leave it on.
        picture->setCompleted(false);
    }
}

// Sets title, spoken label and color before revealing the badge. It never hides one, so a caller
// that may need no badge must hide it first, as configureTask does.
void ProgramTaskCell::showBadge(const char* key, const char* colorName) {
    auto badge = statusButton();
    if (!badge) return;
    const std::string text = taskCellUpperText(key);
    badge->setTitle(text);
    badge->setAccessibilityLabel(text);
    badge->setBackgroundColor(NUVColorAdditions::namedColor(colorName));
    badge->setHidden(false);
}

void ProgramTaskCell::configureTask(const NUVProgramTask& task) {
    if (auto title = titleLabel()) title->setText(task.title());
    if (auto date = dueDateLabel()) {
        // configureNextSteps hides the date label, and a row reused from it for a task needs the
        // label back.
        date->setHidden(false);
        auto end = task.endDate();
        // A task without an end date clears the text instead of keeping the former one; the label
        // stays visible but empty, and accessibilityLabel skips it as blank.
        date->setText(end ? std::optional<std::string>(NUVDateAdditions::epochDateStringFromTimestamp(double(*end), DueDateTemplate))
                          : std::nullopt);
    }
    if (auto badge = statusButton()) badge->setHidden(true);
    if (auto dates = dateTaskStackView()) dates->setHidden(false);
    // An unknown completion state counts as not completed, so such a task can still get the
    // due-soon badge.
    const bool completed = task.completed().value_or(false);
    if (task.isNew()) showBadge(NewTitleKey, "Azul");
    // There is one badge, and this call comes second on purpose of order: a task both new and due
    // soon ends with the due-soon title. If that task is completed, the new badge stays.
    if (task.isDueSoon() && !completed) showBadge(DueSoonTitleKey, "Purply");
    loadPicture(NUVImageTypeProgramTask, task.recommendationID().value_or(0), task.portraitImageURL(), completed, true);
}

void ProgramTaskCell::configureNextSteps(const NUVProgramSublevel& sublevel) {
    if (auto title = titleLabel()) title->setText(sublevel.title().value_or(std::string()));
    showBadge(NextStepsTitleKey, "Azul");
    // The old date text is only hidden, not cleared. That is enough here because
    // accessibilityLabel and describeInto both skip a hidden date.
    if (auto date = dueDateLabel()) date->setHidden(true);
    if (auto dates = dateTaskStackView()) dates->setHidden(false);
    // A reused row shows no earlier item's picture: cleared like a task row's.
    loadPicture(NUVImageTypeProgramSublevel, sublevel.recommendationID().value_or(0), sublevel.portraitImageURL(),
                sublevel.completed().value_or(false), true);
}

void ProgramTaskCell::loadPicture(std::int64_t kind, std::int64_t id, const std::optional<std::string>& address, bool completed,
                                  bool clearWithout) {
    const ShownPicture wanted{kind, id};
    // Recorded before any lookup, so that a download for an earlier item is already outdated even
    // when this picture comes straight from a file. The kind is part of the record because a task
    // 5 and a sublevel 5 are different pictures.
    shown_ = wanted;
    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    // A cached file that cannot be read as an image does not end the search: the code goes on to
    // the address as if there were no file.
    const std::optional<std::string> path = fetcher.imagePathForType(kind, id);
    if (path)
        if (auto image = platform::Image::imageWithContentsOfFile(*path)) return setPicture(std::move(image), completed);
    if (!address) {
        // Goes through setPicture even with no image, so the frame and the completed mark still
        // match the new item.
        if (clearWithout) setPicture(nullptr, completed);
        return;
    }
    // The old item's picture would stay while the new one downloads.
    if (clearWithout) setPicture(nullptr, completed);
    // Weak, so that a slow download does not keep a discarded cell alive.
    std::weak_ptr<ProgramTaskCell> weakCell = std::static_pointer_cast<ProgramTaskCell>(shared_from_this());
    fetcher.fetchImageURL(address, kind, id,
                          [weakCell, wanted, completed](const std::optional<std::int64_t>& itemID, const std::shared_ptr<platform::Image>&) {
                              // The delivered image is ignored. The id only confirms which item
                              // the answer is for, and the picture is read from the cached file
                              // afterwards.
                              if (!itemID || *itemID != wanted.id) return;
                              // The view work and the check of shown_ are moved to the main queue,
                              // the thread on which the cell is configured and reused, so the
                              // check cannot race with a reuse.
                              platform::DispatchQueue::main()->async([weakCell, wanted, completed] {
                                  auto cell = weakCell.lock();
                                  // Reused for another item meanwhile: what it shows now stays.
                                  if (!cell || cell->shown_ != wanted) return;
                                  // The path is looked up again because the one found before the
                                  // download may have been missing. If there is still no file, the
                                  // picture is cleared.
                                  const auto file = NUVNetworkImageFetcher::sharedInstance().imagePathForType(wanted.kind, wanted.id);
                                  cell->setPicture(file ? platform::Image::imageWithContentsOfFile(*file) : nullptr, completed);
                              });
                          });
}

void ProgramTaskCell::setPicture(std::shared_ptr<platform::Image> image, bool completed) {
    if (auto picture = taskImageView()) picture->setImage(std::move(image));
    // A freshly loaded picture carries no saved mark; a caller that wants one calls
    // applyImageStyle afterwards, since each later setPicture turns it off again.
    applyImageStyle(completed, false);
}

void ProgramTaskCell::applyImageStyle(bool completed, bool saved) {
    auto picture = taskImageView();
    if (!picture) return;
    if (auto inner = picture->resourceImageView()) inner->setBackgroundColor(platform::Color::clear());
    auto layer = picture->layer();
    layer->setBorderWidth(0.5);
    layer->setCornerRadius(6.0);
    // Without masking, the rounded corners would shape the border but let the image's square
    // corners show.
    layer->setMasksToBounds(true);
    layer->setBorderColor(NUVColorAdditions::namedColor("imageBorder"));
    picture->setAccessibilityIgnoresInvertColors(true);
    picture->setCompleted(completed);
    picture->setIsSaved(saved);
}

void ProgramTaskCell::updateFonts() {
    // One category is used for the whole pass, so badge font, order, axis and line limits cannot
    // disagree with each other.
    const auto category = taskCellCategory(*this);
    if (auto badge = statusButton())
        if (auto label = badge->titleLabel())
            label->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Caption2, platform::FontWeight::Semibold, true, category));
    auto row = stackView();
    auto dates = dateTaskStackView();
    auto title = titleLabel();
    const bool accessible = platform::isAccessibilityCategory(category);
    if (row && row->arrangedSubviews().size() >= 2) {
        // Read before setAxis below, because the present axis tells which order the views are in.
        // Horizontal means picture first, vertical means texts first.
        const bool horizontal = row->axis() == platform::LayoutAxis::Horizontal;
        // The texts go first when the row stacks, and back behind the picture after.
        if (accessible == horizontal) {
            auto moved = row->arrangedSubviews()[accessible ? 1 : 0];
            row->removeArrangedSubview(moved);
            row->insertArrangedSubview(moved, accessible ? 0 : 1);
        }
    }
    // Large text wraps sooner, but the stacked title has the full row width and may use more
    // lines.
    if (title) title->setNumberOfLines(accessible ? 5 : 3);
    if (row) {
        row->setAxis(accessible ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
        row->setAlignment(accessible ? platform::StackView::Alignment::Leading : platform::StackView::Alignment::Fill);
    }
    if (dates) {
        dates->setAxis(accessible ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
        dates->setAlignment(accessible ? platform::StackView::Alignment::Leading : platform::StackView::Alignment::Center);
        dates->setSpacing(accessible ? 5 : 15);
    }
}

void ProgramTaskCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridCell::traitCollectionDidChange(previous);
    // Runs on every trait change without comparing against the previous traits, which works
    // because updateFonts gives the same result when repeated.
    updateFonts();
}

std::optional<std::string> ProgramTaskCell::accessibilityLabel() const {
    std::vector<std::optional<std::string>> parts;
    if (auto title = titleLabel()) parts.push_back(title->text());
    // Hidden badge and date are left out here because both may still hold the text of an earlier
    // item.
    if (auto badge = statusButton(); badge && !badge->isHidden()) parts.push_back(badge->currentTitle());
    if (auto date = dueDateLabel(); date && !date->isHidden()) parts.push_back(date->text());
    std::string spoken;
    for (const auto& part : parts) {
        if (taskCellBlank(part)) continue;
        // The separator goes in only once something has been spoken, so blanks leave no stray
        // commas: title "Read", no badge and date "May 3, 2024" give "Read, May 3, 2024".
        if (!spoken.empty()) spoken += ", ";
        spoken += *part;
    }
    return spoken;
}

std::vector<std::string> ProgramTaskCell::accessibilityUserInputLabels() const {
    auto title = titleLabel();
    // These are the names a user can say to pick the row by voice, so the badge and date that
    // accessibilityLabel adds are kept out.
    return {title ? title->text().value_or(std::string()) : std::string()};
}

platform::Size ProgramTaskCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    // Measuring is handed to the shared helper instead of the base class, and may happen outside a
    // window, which is why taskCellCategory has a fallback.
    return cellFittingSizeByContent(*this, target, horizontalPriority, verticalPriority);
}

void ProgramTaskCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    if (auto title = titleLabel()) node.addWord("title=" + platform::DescribeNode::quoted(title->text().value_or("")));
    // Badge and date are written only while visible, so the description follows what the row shows
    // and not leftover text.
    if (auto badge = statusButton(); badge && !badge->isHidden())
        node.addWord("badge=" + platform::DescribeNode::quoted(badge->currentTitle().value_or("")));
    if (auto date = dueDateLabel(); date && !date->isHidden() && date->text())
        node.addWord("due=" + platform::DescribeNode::quoted(*date->text()));
    if (auto separator = separatorView(); separator && separator->isHidden()) node.addWord("noSeparator");
}

}  // namespace zova
