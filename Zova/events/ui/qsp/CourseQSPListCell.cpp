/*
 * Builds the row's layout in code and fills its three labels from an item. The layout connects the
 * labels by outlet name to the fields the constructor declares; waking clears their texts,
 * configure writes them, and prepareForReuse empties them before the next item. The cell keeps no
 * copy of the item: the spoken label and the test description are read back from the labels, so
 * their texts and hidden flags are the row's whole state.
 */
#include "Zova/events/ui/qsp/CourseQSPListCell.hpp"

#include <vector>

#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

std::string qspRowText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// What the screen reader says for a status: each " •" read as a pause.
std::optional<std::string> qspRowSpokenStatus(const std::optional<std::string>& text) {
    // No text stays no text, so the label then gets no spoken override.
    if (!text) return std::nullopt;
    std::string spoken = *text;
    const std::string bullet = " \xE2\x80\xA2";
    // "Completed • Passed" becomes "Completed, Passed". The match, with its leading space, shrinks
    // to one comma at the same position, so the search goes on at the character after it.
    for (auto at = spoken.find(bullet); at != std::string::npos; at = spoken.find(bullet, at + 1)) spoken.replace(at, bullet.size(), ",");
    return spoken;
}

void buildQSPRowLayout(platform::LayoutBuilder& build) {
    auto cell = build.makeTopLevel<CourseQSPListCell>();
    cell->setFrame({0, 0, 375, 64});
    auto content = cell->contentView();

    auto title = build.make<platform::Label>();
    title->setTextColor(platform::SystemColor::label());
    // Zero lines means no limit, so long titles wrap and the row grows.
    title->setNumberOfLines(0);
    auto status = build.make<platform::Label>();
    status->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Subheadline));
    status->setAdjustsFontForContentSizeCategory(true);
    status->setTextColor(platform::SystemColor::secondaryLabel());
    status->setNumberOfLines(0);
    auto texts = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, status});
    texts->setAxis(platform::LayoutAxis::Vertical);
    texts->setSpacing(3);
    texts->setTranslatesAutoresizingMaskIntoConstraints(false);

    auto percentage = build.make<platform::Label>();
    percentage->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Subheadline, platform::FontWeight::Semibold));
    percentage->setAdjustsFontForContentSizeCategory(true);
    percentage->setTextColor(platform::SystemColor::label());
    percentage->setTextAlignment(platform::TextAlignment::Right);
    percentage->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Both priorities are at the required level, so the score keeps its natural width and a long
    // title wraps instead of squeezing the number.
    percentage->setContentHuggingPriority(1000, platform::LayoutAxis::Horizontal);
    percentage->setContentCompressionResistancePriority(1000, platform::LayoutAxis::Horizontal);

    content->addSubview(texts);
    content->addSubview(percentage);
    auto margins = content->layoutMarginsGuide();
    // The text stack is pinned 12 points from the top and the bottom, so it sets the row's height:
    // 40 points of text make a row of 64. The score is only centred and does not add to the
    // height.
    platform::LayoutConstraint::activate({
        texts->leadingAnchor().constraintEqualTo(margins->leadingAnchor()),
        texts->topAnchor().constraintEqualTo(content->topAnchor(), 12),
        content->bottomAnchor().constraintEqualTo(texts->bottomAnchor(), 12),
        percentage->leadingAnchor().constraintGreaterThanOrEqualTo(texts->trailingAnchor(), 12),
        margins->trailingAnchor().constraintEqualTo(percentage->trailingAnchor()),
        percentage->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
    });

    // The names must match those declared in the constructor, or the label fields stay empty.
    build.outlet(cell, "quizTitleLabel", title);
    build.outlet(cell, "quizCompletionStatus", status);
    build.outlet(cell, "quizPercentageLabel", percentage);
}

}  // namespace

// The fields are weak references, as the view tree holds the labels. A getter can therefore give
// null, which is why each use in this class checks first.
CourseQSPListCell::CourseQSPListCell() : ListCell(Style::Default) {
    declareOutlet("quizTitleLabel", quizTitleLabel_);
    declareOutlet("quizCompletionStatus", quizCompletionStatus_);
    declareOutlet("quizPercentageLabel", quizPercentageLabel_);
}

void CourseQSPListCell::registerLayout() { platform::LayoutResource::registerLayout(LayoutName, buildQSPRowLayout); }

std::shared_ptr<CourseQSPListCell> CourseQSPListCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    // The cell is taken as the last top-level object of the layout. An empty result or an object
    // of another class gives null.
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<CourseQSPListCell>(objects.back());
}

void CourseQSPListCell::awakeFromNib() {
    ListCell::awakeFromNib();
    for (const auto& label : {quizTitleLabel(), quizCompletionStatus(), quizPercentageLabel()})
        if (label) label->setText(std::nullopt);
    if (auto title = quizTitleLabel()) {
        // The title's font is set here and not in the layout, unlike those of the other two
        // labels.
        title->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Headline, platform::FontWeight::Semibold));
        title->setAdjustsFontForContentSizeCategory(true);
    }
    setIsAccessibilityElement(true);
    // Adds the button trait to the ones the base already set instead of replacing them.
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
}

void CourseQSPListCell::prepareForReuse() {
    ListCell::prepareForReuse();
    // An item without a completion flag keeps the status as it is: empty, never the last item's.
    for (const auto& label : {quizTitleLabel(), quizCompletionStatus(), quizPercentageLabel()})
        if (label) label->setText(std::nullopt);
    // configure gives the status a spoken text of its own, apart from the shown one, so emptying
    // the shown text is not enough.
    if (auto status = quizCompletionStatus()) status->setAccessibilityLabel(std::nullopt);
}

void CourseQSPListCell::configure(const platform::Dictionary& item) {
    if (auto title = quizTitleLabel()) title->setText(item["title"].textValue());

    auto status = quizCompletionStatus();
    // Three cases: a missing flag leaves the status untouched, true writes and shows it, and false
    // hides it without emptying its text. Readers of the label must therefore check whether it is
    // hidden.
    if (auto completed = item["isCompleted"].boolValue(); completed && status) {
        if (*completed) {
            std::string text = qspRowText(CompletedKey);
            const bool quiz = item["type"].textValue() == std::optional<std::string>("QUIZ");
            // Only a quiz with a result changes the text. A pass joins both texts with a bullet,
            // as in "Completed • Passed"; a fail replaces the completed text altogether. A survey
            // keeps the plain completed text even if it carries isPassed.
            if (auto passed = item["isPassed"].boolValue(); quiz && passed)
                text = *passed ? platform::TextTemplate::fill("%@ \xE2\x80\xA2 %@", {text, qspRowText(PassedKey)}) : qspRowText(FailedKey);
            status->setText(text);
            status->setHidden(false);
        } else {
            status->setHidden(true);
        }
    }
    // Runs in all three cases, so the spoken text follows whatever the label holds now.
    if (status) status->setAccessibilityLabel(qspRowSpokenStatus(status->text()));

    if (auto score = quizPercentageLabel()) {
        // Tests whether there is a number, not its value, so a score of 0 is shown. The per cent
        // sign is added after the filled template: 80 goes in as "80" and the sign follows.
        if (auto percentage = item["percentage"].wholeNumberValue()) {
            score->setText(platform::TextTemplate::fill(qspRowText(PercentageKey), {std::to_string(*percentage)}) + "%");
            score->setHidden(false);
        } else {
            score->setHidden(true);
        }
    }
}

// A hidden score or status is left out, and the status is given in its spoken form, so a passed
// quiz can read "Fire safety, 80%, Completed, Passed". With no parts at all the answer is an empty
// string, not nullopt.
std::optional<std::string> CourseQSPListCell::accessibilityLabel() const {
    auto title = quizTitleLabel();
    auto score = quizPercentageLabel();
    auto status = quizCompletionStatus();
    const auto parts = StringListAdditions::nonBlankStrings({
        title ? title->text() : std::nullopt,
        score && !score->isHidden() ? score->text() : std::nullopt,
        status && !status->isHidden() ? status->accessibilityLabel() : std::nullopt,
    });
    std::string joined;
    for (const auto& part : parts) joined += (joined.empty() ? "" : ", ") + part;
    return joined;
}

// The title is written even when empty, the other two only when shown and set. The status appears
// as displayed, with its bullet, not in its spoken form.
void CourseQSPListCell::describeInto(platform::DescribeNode& node) const {
    ListCell::describeInto(node);
    if (auto title = quizTitleLabel()) node.addWord("title=" + platform::DescribeNode::quoted(title->text().value_or("")));
    if (auto status = quizCompletionStatus(); status && !status->isHidden() && status->text())
        node.addWord("status=" + platform::DescribeNode::quoted(*status->text()));
    if (auto score = quizPercentageLabel(); score && !score->isHidden() && score->text())
        node.addWord("score=" + platform::DescribeNode::quoted(*score->text()));
}

}  // namespace zova
