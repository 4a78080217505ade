/*
 * Builds a header of three labels in two nested stacks and loads it into the view that asks for
 * it. The constructor only declares outlet names; awakeFromNib then loads the registered layout
 * with this view as owner, takes hold of the labels and fills in the fixed texts. registerLayout
 * therefore has to run before a header wakes, and configure has a visible effect only afterwards.
 * Each change of the date rebuilds the spoken text from what the labels hold at that moment.
 */
#include "Zova/streaks/ui/boost/KnowledgeBoostHeaderView.hpp"

#include <vector>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

// The contains check lets every constructor call this: the first header registers the class and
// later ones find it there.
void registerBoostHeaderClass() {
    auto& registry = platform::ClassRegistry::shared();
    if (!registry.contains("KnowledgeBoostHeaderView")) registry.registerClass("KnowledgeBoostHeaderView", "View");
}

std::optional<std::string> boostHeaderText(const std::shared_ptr<platform::Label>& label) {
    return label ? label->text() : std::nullopt;
}

}  // namespace

KnowledgeBoostHeaderView::KnowledgeBoostHeaderView() : KnowledgeBoostHeaderView(platform::Rect{}) {}

KnowledgeBoostHeaderView::KnowledgeBoostHeaderView(platform::Rect frame) : View(frame) {
    registerBoostHeaderClass();
    // These names are the link to registerLayout, whose build.outlet calls use the same six
    // strings. A name changed on one side only would leave its weak pointer empty after loading.
    declareOutlet("contentView", contentOutlet_);
    declareOutlet("titleLabel", titleOutlet_);
    declareOutlet("dateLabel", dateOutlet_);
    declareOutlet("optionalLabel", optionalOutlet_);
    declareOutlet("titleStackView", titleStackView_);
    declareOutlet("fullStackView", fullStackView_);
}

void KnowledgeBoostHeaderView::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto content = build.makeTopLevel<platform::View>(platform::Rect{0, 0, 343, 60});
        content->setBackgroundColor(platform::Color::clear());
        auto title = build.make<platform::Label>();
        title->setNumberOfLines(0);
        title->setTextColor(platform::SystemColor::label());
        // The title hugs at 240 and the date at 260, so spare width in the row goes to the title
        // while the date keeps to its text.
        title->setContentHuggingPriority(240, platform::LayoutAxis::Horizontal);
        auto date = build.make<platform::Label>();
        date->setNumberOfLines(0);
        date->setTextColor(platform::SystemColor::secondaryLabel());
        date->setTextAlignment(platform::TextAlignment::Natural);
        date->setContentHuggingPriority(260, platform::LayoutAxis::Horizontal);
        date->setContentCompressionResistancePriority(760, platform::LayoutAxis::Horizontal);
        auto titles = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, date});
        titles->setAxis(platform::LayoutAxis::Horizontal);
        titles->setAlignment(platform::StackView::Alignment::Center);
        titles->setSpacing(8);
        auto optional = build.make<platform::Label>();
        optional->setNumberOfLines(0);
        auto full = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{titles, optional});
        full->setAxis(platform::LayoutAxis::Vertical);
        full->setAlignment(platform::StackView::Alignment::Fill);
        full->setSpacing(2);
        full->setTranslatesAutoresizingMaskIntoConstraints(false);
        ViewHelpers::addSubviewPinned(full, content);

        build.outlet("contentView", content);
        build.outlet("titleLabel", title);
        build.outlet("dateLabel", date);
        build.outlet("optionalLabel", optional);
        build.outlet("titleStackView", titles);
        build.outlet("fullStackView", full);
    });
}

std::shared_ptr<KnowledgeBoostHeaderView> KnowledgeBoostHeaderView::make() {
    auto header = std::make_shared<KnowledgeBoostHeaderView>(platform::Rect{0, 0, 343, 60});
    // Waking is a separate step after make_shared because awakeFromNib calls shared_from_this,
    // which needs a shared owner and so cannot work inside the constructor.
    header->awakeFromNib();
    return header;
}

void KnowledgeBoostHeaderView::awakeFromNib() {
    OutletHolder::awakeFromNib();
    // Its contents come from its own layout, with itself as the owner.
    // The outlets are weak: hold the loaded views before reading them.
    const auto loaded = platform::LayoutResource::load(LayoutName, shared_from_this());
    // A label whose outlet was not connected locks to null here, which is why the uses below test
    // each one first.
    contentView_ = contentOutlet_.lock();
    titleLabel_ = titleOutlet_.lock();
    dateLabel_ = dateOutlet_.lock();
    optionalLabel_ = optionalOutlet_.lock();
    adaptTitleStack();
    // The loaded content becomes a subview of this header. The shared_ptr members alone would keep
    // it alive but not show it.
    if (contentView_) ViewHelpers::addSubviewPinned(contentView_, std::static_pointer_cast<platform::View>(shared_from_this()));
    auto& localizer = NUVLocalization::sharedLocalizer();
    if (titleLabel_) {
        titleLabel_->setText(localizer.localizedValueForKey(TitleKey));
        titleLabel_->setFont(platform::Font::preferredFont(platform::TextStyle::Headline));
    }
    if (dateLabel_)
        dateLabel_->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Caption1, platform::FontWeight::Semibold, true,
                                                          ViewHelpers::contentSizeCategory(*this)));
    if (optionalLabel_) {
        optionalLabel_->setFont(platform::Font::preferredFont(platform::TextStyle::Footnote));
        optionalLabel_->setTextColor(platform::SystemColor::secondaryLabel());
        optionalLabel_->setText(localizer.localizedValueForKey(OptionalTextKey));
    }
    if (auto full = fullStackView()) full->setIsAccessibilityElement(true);
    accessibilityRespondsToUserInteraction_ = false;
    // Comes after the texts are set, since the spoken text is read back from the labels. The code
    // here gives the date no text; configure supplies it and rebuilds the label.
    updateAccessibilityLabel();
}

void KnowledgeBoostHeaderView::configure(const std::string& dateText) {
    if (dateLabel_) dateLabel_->setText(dateText);
    adaptTitleStack();
    updateAccessibilityLabel();
}

void KnowledgeBoostHeaderView::updateAccessibilityLabel() {
    // Before loading, or once the stack is gone, the weak pointer gives null and there is no
    // element to label.
    auto full = fullStackView();
    if (!full) return;
    const auto parts =
        StringListAdditions::nonBlankStrings({boostHeaderText(titleLabel_), boostHeaderText(dateLabel_), boostHeaderText(optionalLabel_)});
    std::string joined;
    // The separator is added only once something has been joined, so parts A, B and C give "A, B,
    // C" and a single part stands without a comma.
    for (const auto& part : parts) joined += (joined.empty() ? "" : ", ") + part;
    full->setAccessibilityLabel(joined);
}

void KnowledgeBoostHeaderView::adaptTitleStack() {
    auto titles = titleStackView();
    if (!titles) return;
    // The comparison is strict: ExtraExtraLarge itself still keeps title and date side by side,
    // and the next larger category stacks them. It relies on the categories being ordered by size.
    if (ViewHelpers::contentSizeCategory(*this) > platform::ContentSizeCategory::ExtraExtraLarge) {
        titles->setAxis(platform::LayoutAxis::Vertical);
        titles->setAlignment(platform::StackView::Alignment::Fill);
    } else {
        titles->setAxis(platform::LayoutAxis::Horizontal);
        titles->setAlignment(platform::StackView::Alignment::Center);
    }
}

void KnowledgeBoostHeaderView::traitCollectionDidChange(const platform::TraitCollection& previous) {
    View::traitCollectionDidChange(previous);
    // Only the arrangement is redone. The label texts do not change here, so the accessibility
    // label stays valid.
    adaptTitleStack();
}

void KnowledgeBoostHeaderView::describeInto(platform::DescribeNode& node) const {
    View::describeInto(node);
    // A label that is not loaded or has no text prints as an empty quoted word, so title, date and
    // note are present in every description.
    node.addWord("title=" + platform::DescribeNode::quoted(boostHeaderText(titleLabel_).value_or("")));
    node.addWord("date=" + platform::DescribeNode::quoted(boostHeaderText(dateLabel_).value_or("")));
    node.addWord("note=" + platform::DescribeNode::quoted(boostHeaderText(optionalLabel_).value_or("")));
}

}  // namespace zova
