/*
 * Builds the sort header from a layout described in code and fills in its texts. The layout is
 * registered by name, then loading it connects the label and the segments to weak outlets under
 * two names each. A header must come from make, since construction alone leaves it without its
 * content. The stored order and the shown text are separate: a caller sets the order first, then
 * calls updateSortLabel, which reads it for the chevron and the spoken direction.
 */
#include "Zova/collections/ui/SavedContentsHeaderView.hpp"

#include <optional>
#include <vector>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/collections/ui/SegmentedControl.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

using platform::View;

namespace {

std::string sortHeaderText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

}  // namespace

// The names declared here must match those passed to build.outlet in registerLayout, letter for
// letter; sortbyLabel and sortByLabel are two different outlets. The session's order replaces the
// member's default.
SavedContentsHeaderView::SavedContentsHeaderView() : selectedSortOption_(sessionSortByType()) {
    declareOutlet("sortbyLabel", sortbyLabel_);
    declareOutlet("sortBySegmentControl", sortBySegmentControl_);
    declareOutlet("contentView", contentViewOutlet_);
    declareOutlet("segmentedControl", segmentedControl_);
    declareOutlet("sortByLabel", sortByLabel_);
}

// Stores a closure under the layout's name. The views are created when the layout is loaded, so
// each header gets its own set.
void SavedContentsHeaderView::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto content = build.makeTopLevel<View>();
        content->setBackgroundColor(platform::SystemColor::systemBackground());

        auto label = build.make<platform::Label>();
        label->setFont(platform::Font::preferredFont(platform::TextStyle::Subheadline));
        label->setAdjustsFontForContentSizeCategory(true);
        label->setNumberOfLines(0);
        label->setTranslatesAutoresizingMaskIntoConstraints(false);

        // Three blank segments are enough here, since applySegmentTitles writes the localized
        // titles into them later.
        auto segments = build.make<SegmentedControl>(std::vector<std::string>{"", "", ""});
        segments->setTranslatesAutoresizingMaskIntoConstraints(false);

        // The one the screen hides takes no room.
        auto stack = build.make<platform::StackView>(std::vector<std::shared_ptr<View>>{label, segments});
        stack->setAxis(platform::LayoutAxis::Vertical);
        stack->setAlignment(platform::StackView::Alignment::Fill);
        stack->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(stack);
        // Each constant is a positive inset because the trailing and bottom constraints start from
        // the content's edge. The header's height is therefore the stack's plus 24, 12 above and
        // 12 below.
        platform::LayoutConstraint::activate({stack->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 16),
                                              content->trailingAnchor().constraintEqualTo(stack->trailingAnchor(), 16),
                                              stack->topAnchor().constraintEqualTo(content->topAnchor(), 12),
                                              content->bottomAnchor().constraintEqualTo(stack->bottomAnchor(), 12)});

        // The label and the segments are each published twice, so both spellings of the accessors
        // lead to the same object.
        build.outlet("contentView", content);
        build.outlet("sortbyLabel", label);
        build.outlet("sortByLabel", label);
        build.outlet("sortBySegmentControl", segments);
        build.outlet("segmentedControl", segments);
    });
}

// The loading step is kept out of the constructor because it calls shared_from_this, which needs a
// shared_ptr that already owns the object.
std::shared_ptr<SavedContentsHeaderView> SavedContentsHeaderView::make(const platform::Rect& frame) {
    auto header = std::make_shared<SavedContentsHeaderView>();
    header->setFrame(frame);
    header->commonInit();
    return header;
}

void SavedContentsHeaderView::commonInit() {
    // Lets a header be made whether or not registerLayout was called at startup, and avoids
    // registering the name a second time.
    if (!platform::LayoutResource::exists(LayoutName)) registerLayout();
    auto self = std::static_pointer_cast<SavedContentsHeaderView>(shared_from_this());
    (void)platform::LayoutResource::load(LayoutName, self);
    // The outlets are weak, so this strong member holds the content view, with the stack, label
    // and segments below it. If the outlet is empty, the header simply gets no content.
    contentView_ = contentViewOutlet_.lock();
    if (contentView_) ViewHelpers::addSubviewPinned(contentView_, self);
    // The label starts gray and ignores taps, as there is nothing to sort until the screen has
    // rows and enables it.
    if (auto label = sortbyLabel()) {
        label->setUserInteractionEnabled(false);
        label->setTextColor(platform::SystemColor::systemGray3());
    }
}

void SavedContentsHeaderView::awakeFromNib() { applySegmentTitles(); }

// The control is held weakly, so the caller must keep it alive, normally by having it in a view
// tree.
void SavedContentsHeaderView::setSortBySegmentControl(const std::shared_ptr<SegmentedControl>& control) {
    sortBySegmentControl_ = control;
    applySegmentTitles();
}

// Brings any control to the three titles, in the order the screen uses as segment index. The count
// is read again on each turn: a control with one segment has it retitled at 0, then gets new ones
// at 1 and 2. Without a control it does nothing.
void SavedContentsHeaderView::applySegmentTitles() {
    auto control = sortBySegmentControl();
    if (!control) return;
    const char* keys[] = {DateSavedTitleKey, TitleTitleKey, ContentTypeTitleKey};
    for (std::size_t i = 0; i < 3; ++i) {
        if (i < control->numberOfSegments()) control->setTitle(sortHeaderText(keys[i]), i);
        else control->insertSegment(sortHeaderText(keys[i]), i);
    }
}

// The title comes from the caller but the direction from the stored order, so
// setSelectedSortOption has to be called first or the chevron shows the old direction.
void SavedContentsHeaderView::updateSortLabel(const std::string& title) {
    auto label = sortbyLabel();
    if (!label) return;
    bool descending = isDescending(selectedSortOption_);
    auto image = platform::systemImageNamed(descending ? "chevron.down" : "chevron.up");
    // Stays empty when the chevron image can't be found; the label is then spoken as the title
    // alone.
    std::optional<std::string> direction;
    if (image) {
        // A template image is drawn in the surrounding colour, so the chevron can follow the label
        // between its gray and its enabled colour.
        image = image->withRenderingMode(platform::ImageRenderingMode::AlwaysTemplate);
        direction = sortHeaderText(descending ? DescendingKey : AscendingKey);
    }
    platform::AttributedString text(title);
    text.append(platform::AttributedString(" "));
    platform::TextAttachment chevron;
    chevron.image = image;
    if (image) chevron.bounds = platform::Rect{0, 0, image->size().width, image->size().height};
    text.append(platform::AttributedString::withAttachment(chevron));
    label->setAttributedText(text);
    std::string spoken;
    // Blank parts are dropped before joining, so no stray comma is spoken. "Title" and "Ascending"
    // give "Title, Ascending"; an empty title gives just "Ascending".
    for (const auto& part : StringListAdditions::nonBlankStrings({title, direction})) spoken += (spoken.empty() ? "" : ", ") + part;
    label->setAccessibilityLabel(spoken);
}

// Adds the stored order to the description, which tells apart headers whose visible title is the
// same but whose direction differs.
void SavedContentsHeaderView::describeInto(platform::DescribeNode& node) const {
    View::describeInto(node);
    node.addWord("order=" + std::string(sortByTypeName(selectedSortOption_)));
}

}  // namespace zova
