#pragma once
// The knowledge boost's header (its own layout resource "KnowledgeBoostHeaderView"): the fixed
// title and the week's date range side by side (stacked above the extra-extra-large text size)
// over an optional note. Placed in another layout it loads its contents when it wakes; made in
// code its outlets stay empty until then. One accessibility element that reads title, date and
// note. Shared by the boost card and the boost detail's overview. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"

namespace platform {
class Label;
class StackView;
}  // namespace platform

namespace zova {

class KnowledgeBoostHeaderView : public platform::View, public platform::OutletHolder {
public:
    static constexpr const char* LayoutName = "KnowledgeBoostHeaderView";
    static constexpr const char* TitleKey = "VST.STREAK.BOOST.TITLE";
    static constexpr const char* OptionalTextKey = "VST.BOOST.OPTIONAL.TEXT";

    KnowledgeBoostHeaderView();
    explicit KnowledgeBoostHeaderView(platform::Rect frame);
    std::string_view className() const override { return "KnowledgeBoostHeaderView"; }

    static void registerLayout();
    // A header made in code and woken as a layout would wake it (its contents loaded).
    static std::shared_ptr<KnowledgeBoostHeaderView> make();

    std::shared_ptr<platform::View> contentView() const { return contentView_; }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<platform::Label> dateLabel() const { return dateLabel_; }
    std::shared_ptr<platform::Label> optionalLabel() const { return optionalLabel_; }
    std::shared_ptr<platform::StackView> titleStackView() const { return titleStackView_.lock(); }
    std::shared_ptr<platform::StackView> fullStackView() const { return fullStackView_.lock(); }

    // Sets the date line, restacks the title for the text size and reads the texts out again.
    void configure(const std::string& dateText);
    // Vertical and filling above extra-extra-large, else horizontal and centred.
    void adaptTitleStack();
    // The header itself takes no accessibility interaction; its stack is the element.
    bool accessibilityRespondsToUserInteraction() const { return accessibilityRespondsToUserInteraction_; }

    void awakeFromNib() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    // title, date and note as quoted words.
    void describeInto(platform::DescribeNode& node) const override;

private:
    void updateAccessibilityLabel();

    // Owned once loaded (the layout's outlets are weak); the two stacks stay weak.
    std::shared_ptr<platform::View> contentView_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Label> dateLabel_;
    std::shared_ptr<platform::Label> optionalLabel_;
    std::weak_ptr<platform::View> contentOutlet_;
    std::weak_ptr<platform::Label> titleOutlet_;
    std::weak_ptr<platform::Label> dateOutlet_;
    std::weak_ptr<platform::Label> optionalOutlet_;
    std::weak_ptr<platform::StackView> titleStackView_;
    std::weak_ptr<platform::StackView> fullStackView_;
    bool accessibilityRespondsToUserInteraction_ = true;
};

}  // namespace zova
