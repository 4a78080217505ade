/*
 * Builds, fills, rearranges and measures the rows through free functions that keep no state of
 * their own between calls. buildRowLayout creates the side-by-side form and hands its parts to the
 * owner as outlets; adaptLayout later turns that same stack and rewrites those same constraints
 * for the text size. stackedHeight reads the stack's current axis and spacing, so it gives the
 * right form only after adaptLayout has run for the size in use. The text helpers supply the label
 * and accessibility strings.
 */
#include "Zova/discover/ui/ContentRowSupport.hpp"

#include <algorithm>

#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/kit/SwipeAction.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova::ContentRowSupport {

std::string localized(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// Numbers become plain decimal text without digit grouping, so 1200 fills its place as "1200".
std::string localizedWithNumbers(const char* key, const std::vector<long long>& numbers) {
    std::vector<std::string> texts;
    texts.reserve(numbers.size());
    for (auto number : numbers) texts.push_back(std::to_string(number));
    return platform::TextTemplate::fill(localized(key), texts);
}

// With "Completed" and "Required" the label shows "Completed • Required" and speaks "Completed,
// Required". An empty list clears both strings.
void setMarkerLine(platform::Label& label, const std::vector<std::string>& texts) {
    std::string line;
    for (const auto& text : texts) line += (line.empty() ? "" : " \u2022 ") + text;
    std::string spoken;
    // Leaves out the space after the bullet, so that space is copied and follows the comma. The
    // search works on bytes and replaces the whole sequence at once, leaving other multi-byte
    // characters intact. A spaced bullet inside one of the texts is replaced too.
    const std::string bullet = " \u2022";
    for (std::size_t at = 0; at < line.size();) {
        if (line.compare(at, bullet.size(), bullet) == 0) {
            spoken += ",";
            at += bullet.size();
        } else {
            spoken += line[at++];
        }
    }
    label.setText(line);
    label.setAccessibilityLabel(spoken);
}

std::optional<std::string> joinedLabel(const std::vector<std::optional<std::string>>& texts) {
    auto parts = StringListAdditions::nonBlankStrings(texts);
    if (parts.empty()) return std::nullopt;
    // Starting from the first part avoids a leading comma, and is valid only because the empty
    // list has already returned.
    std::string joined = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i) joined += ", " + parts[i];
    return joined;
}

bool isDark(const platform::TraitCollection& traits) { return traits.userInterfaceStyle == platform::UserInterfaceStyle::Dark; }

double stackedHeight(platform::StackView& root, const std::shared_ptr<platform::View>& thumbnail, double side, double width,
                     float, float) {
    // The label column's labels at the width they get (measuring the column inside the stack
    // would take the stack's current height with it).
    const bool vertical = root.axis() == platform::LayoutAxis::Vertical;
    // Side by side, the labels get what the thumbnail and gap leave: for width 343, side 80 and
    // spacing 16 that is 247. Stacked, they get the full 343.
    const double columnWidth = vertical ? width : width - side - root.spacing();
    double columnHeight = 0;
    for (const auto& view : root.arrangedSubviews()) {
        auto column = std::dynamic_pointer_cast<platform::StackView>(view);
        // The column is recognised by being a stack view, so the thumbnail is skipped explicitly
        // in case it is one as well.
        if (!column || view == thumbnail) continue;
        int shown = 0;
        for (const auto& label : column->arrangedSubviews()) {
            if (label->isHidden()) continue;
            const double height = label->sizeThatFits({columnWidth, 0}).height;
            if (height <= 0) continue;
            // Spacing is added from the second visible label on. Heights of 16, 22 and 18 with
            // spacing 4 give 64; a hidden or empty label adds neither height nor gap.
            columnHeight += height + (shown++ ? column->spacing() : 0);
        }
    }
    // With that 64 and root spacing 16, the stacked form at side 120 is 120 + 16 + 64 = 200, while
    // the horizontal form at side 80 stays at 80. The row's vertical margins are not included.
    return vertical ? side + root.spacing() + columnHeight : std::max(side, columnHeight);
}

bool isAccessibilitySize(const platform::TraitCollection& traits) {
    return platform::isAccessibilityCategory(traits.preferredContentSizeCategory);
}

// Each pointer may be null and is then skipped. Running it again for the same size leads to the
// same arrangement.
void adaptLayout(platform::StackView& root, const std::shared_ptr<platform::View>& thumbnail, platform::LayoutConstraint* width,
                 platform::LayoutConstraint* height, platform::LayoutConstraint* baseline, bool accessibilitySize) {
    const double side = accessibilitySize ? LargeThumbnailSide : CompactThumbnailSide;
    root.setAxis(accessibilitySize ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
    if (thumbnail) {
        // Taken out first so that it can be put back at the other end of the stack's order.
        root.removeArrangedSubview(thumbnail);
        if (accessibilitySize)
            root.insertArrangedSubview(thumbnail, 0);
        else
            root.addArrangedSubview(thumbnail);
    }
    if (width) width->setConstant(side);
    if (height) height->setConstant(side);
    // When stacked, the marker line lies below the thumbnail, so tying its baseline to the
    // thumbnail's bottom would work against the stack.
    if (baseline) baseline->setActive(!accessibilitySize);
}

// The caller supplies the thumbnail, so each kind of row can use its own view class. In the 375
// wide frame the root stack gets 375 - 2 * 16 = 343.
void buildRowLayout(platform::LayoutBuilder& build, const std::shared_ptr<platform::View>& thumbnail, const RowOutletNames& names) {
    auto content = build.makeTopLevel<platform::View>(platform::Rect{0, 0, 375, 120});

    auto type = build.make<platform::Label>();
    type->setFont(platform::Font::preferredFont(platform::TextStyle::Caption1));
    type->setTextColor(platform::SystemColor::secondaryLabel());
    type->setAdjustsFontForContentSizeCategory(true);
    auto title = build.make<platform::Label>();
    title->setFont(platform::Font::preferredFont(platform::TextStyle::Headline));
    title->setTextColor(platform::SystemColor::label());
    title->setNumberOfLines(3);
    title->setAdjustsFontForContentSizeCategory(true);
    auto marker = build.make<platform::Label>();
    marker->setFont(platform::Font::preferredFont(platform::TextStyle::Footnote));
    marker->setTextColor(platform::SystemColor::secondaryLabel());
    // Zero means no limit: the marker line wraps as far as it needs, while the title stops at
    // three lines.
    marker->setNumberOfLines(0);
    marker->setAdjustsFontForContentSizeCategory(true);

    auto column = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{type, title, marker});
    column->setAxis(platform::LayoutAxis::Vertical);
    column->setSpacing(4);
    column->setAlignment(platform::StackView::Alignment::Fill);

    thumbnail->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto root = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{column, thumbnail});
    root->setAxis(platform::LayoutAxis::Horizontal);
    root->setSpacing(16);
    root->setAlignment(platform::StackView::Alignment::Leading);
    root->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(root);

    auto width = thumbnail->widthAnchor().constraintEqualToConstant(CompactThumbnailSide);
    auto height = thumbnail->heightAnchor().constraintEqualToConstant(CompactThumbnailSide);
    // The marker line sits on the thumbnail's bottom edge when they are side by side; a long
    // title wins over it.
    auto baseline = thumbnail->bottomAnchor().constraintEqualTo(marker->lastBaselineAnchor());
    // Lowered before activation, so the tie is never active as a required constraint.
    baseline->setPriority(platform::LayoutPriority::DefaultLow);
    platform::LayoutConstraint::activate({root->topAnchor().constraintEqualTo(content->topAnchor(), VerticalMargin),
                                           root->leadingAnchor().constraintEqualTo(content->leadingAnchor(), SideMargin),
                                           content->trailingAnchor().constraintEqualTo(root->trailingAnchor(), SideMargin),
                                           content->bottomAnchor().constraintEqualTo(root->bottomAnchor(), VerticalMargin), width, height,
                                           baseline});

    // These two names are fixed, so every owner must declare them; the other six come from the
    // caller.
    build.outlet("rootStackView", root);
    build.outlet("typeLabel", type);
    build.outlet(names.title, title);
    build.outlet(names.marker, marker);
    build.outlet(names.thumbnail, thumbnail);
    build.outlet(names.width, width);
    build.outlet(names.height, height);
    build.outlet(names.baseline, baseline);
}

std::vector<platform::AccessibilityCustomAction> accessibilityActions(const std::vector<SwipeAction>& kinds,
                                                                      const std::function<bool(SwipeAction)>& perform) {
    std::vector<platform::AccessibilityCustomAction> actions;
    // Each closure keeps its own copy of perform and the kind, since the actions outlive this
    // call's arguments. The result of perform is passed back as the action's result.
    for (auto kind : kinds) actions.push_back({title(kind), [perform, kind] { return perform(kind); }});
    return actions;
}

}  // namespace zova::ContentRowSupport
