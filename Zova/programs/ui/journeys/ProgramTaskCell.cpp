#include "Zova/programs/ui/journeys/ProgramTaskCell.hpp"

#include <utility>
#include <vector>

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/kit/CellFitting.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/ResourceImageView.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"

namespace zova {

namespace {

constexpr double TaskCellPictureSize = 64;
constexpr double TaskCellInset = 12;

// A cell being made or measured is in no window: it takes the key window's text size then.
platform::ContentSizeCategory taskCellCategory(const platform::View& view) {
    auto category = view.traitCollection().preferredContentSizeCategory;
    if (category == platform::ContentSizeCategory::Unspecified)
        category = platform::TraitCollection::current().preferredContentSizeCategory;
    return category;
}

std::string taskCellUpperText(const char* key) {
    return platform::Text::uppercased(NUVLocalization::sharedLocalizer().localizedValueForKey(key));
}

bool taskCellBlank(const std::optional<std::string>& text) {
    return !text || text->find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

ProgramTaskCell::ProgramTaskCell() : ProgramTaskCell(platform::Rect{}) {}

ProgramTaskCell::ProgramTaskCell(platform::Rect frame) : GridCell(frame) {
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
        auto cell = build.makeTopLevel<ProgramTaskCell>(platform::Rect{0, 0, 335, 88});
        auto content = cell->contentView();

        auto picture = build.make<ResourceImageView>(platform::Rect{0, 0, TaskCellPictureSize, TaskCellPictureSize});
        picture->setTranslatesAutoresizingMaskIntoConstraints(false);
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

        auto dateStack = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{badge, date});
        auto textStack = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, dateStack});
        textStack->setAxis(platform::LayoutAxis::Vertical);
        textStack->setAlignment(platform::StackView::Alignment::Leading);
        textStack->setSpacing(6);
        // The row: the picture, then the texts; the two swap places at the accessibility sizes.
        auto row = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{picture, textStack});
        row->setSpacing(TaskCellInset);
        row->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(row);

        auto separator = build.make<platform::View>();
        separator->setBackgroundColor(platform::SystemColor::separator());
        separator->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(separator);

        platform::LayoutConstraint::activate({
            picture->widthAnchor().constraintEqualToConstant(TaskCellPictureSize),
            picture->heightAnchor().constraintEqualToConstant(TaskCellPictureSize),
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
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<ProgramTaskCell>(objects.back());
}

void ProgramTaskCell::awakeFromNib() {
    GridCell::awakeFromNib();
    setIsAccessibilityElement(true);
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
    if (auto title = titleLabel()) {
        title->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Headline, platform::FontWeight::Semibold, true,
                                                     taskCellCategory(*this)));
        title->setAdjustsFontForContentSizeCategory(true);
    }
    if (auto badge = statusButton()) badge->setHidden(true);
    updateFonts();
}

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
        date->setHidden(false);
        auto end = task.endDate();
        date->setText(end ? std::optional<std::string>(NUVDateAdditions::epochDateStringFromTimestamp(double(*end), DueDateTemplate))
                          : std::nullopt);
    }
    if (auto badge = statusButton()) badge->setHidden(true);
    if (auto dates = dateTaskStackView()) dates->setHidden(false);
    if (task.isNew()) showBadge(NewTitleKey, "Azul");
    if (task.isDueSoon() && !task.completed().value_or(false)) showBadge(DueSoonTitleKey, "Purply");
}

void ProgramTaskCell::configureNextSteps(const NUVProgramSublevel& sublevel) {
    if (auto title = titleLabel()) title->setText(sublevel.title().value_or(std::string()));
    showBadge(NextStepsTitleKey, "Azul");
    if (auto date = dueDateLabel()) date->setHidden(true);
    if (auto dates = dateTaskStackView()) dates->setHidden(false);
}

void ProgramTaskCell::updateFonts() {
    const auto category = taskCellCategory(*this);
    if (auto badge = statusButton())
        if (auto label = badge->titleLabel())
            label->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Caption2, platform::FontWeight::Semibold, true, category));
    auto row = stackView();
    auto dates = dateTaskStackView();
    auto title = titleLabel();
    const bool accessible = platform::isAccessibilityCategory(category);
    if (row && row->arrangedSubviews().size() >= 2) {
        const bool horizontal = row->axis() == platform::LayoutAxis::Horizontal;
        // The texts go first when the row stacks, and back behind the picture after.
        if (accessible == horizontal) {
            auto moved = row->arrangedSubviews()[accessible ? 1 : 0];
            row->removeArrangedSubview(moved);
            row->insertArrangedSubview(moved, accessible ? 0 : 1);
        }
    }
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
    updateFonts();
}

std::optional<std::string> ProgramTaskCell::accessibilityLabel() const {
    std::vector<std::optional<std::string>> parts;
    if (auto title = titleLabel()) parts.push_back(title->text());
    if (auto badge = statusButton(); badge && !badge->isHidden()) parts.push_back(badge->currentTitle());
    if (auto date = dueDateLabel(); date && !date->isHidden()) parts.push_back(date->text());
    std::string spoken;
    for (const auto& part : parts) {
        if (taskCellBlank(part)) continue;
        if (!spoken.empty()) spoken += ", ";
        spoken += *part;
    }
    return spoken;
}

platform::Size ProgramTaskCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return cellFittingSizeByContent(*this, target, horizontalPriority, verticalPriority);
}

void ProgramTaskCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    if (auto title = titleLabel()) node.addWord("title=" + platform::DescribeNode::quoted(title->text().value_or("")));
    if (auto badge = statusButton(); badge && !badge->isHidden())
        node.addWord("badge=" + platform::DescribeNode::quoted(badge->currentTitle().value_or("")));
    if (auto date = dueDateLabel(); date && !date->isHidden() && date->text())
        node.addWord("due=" + platform::DescribeNode::quoted(*date->text()));
    if (auto separator = separatorView(); separator && separator->isHidden()) node.addWord("noSeparator");
}

}  // namespace zova
