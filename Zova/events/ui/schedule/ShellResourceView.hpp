#pragma once
// What a training shell item shows instead of playing (layout "ShellResourceView"): a large
// heading over two statements, the checked one for a learner who attended the training and the
// unchecked one for one who did not, both always shown. One accessibility element, read as the
// attended or the unattended statement by `completed`. The heading follows the text size from
// its 34-point base; so does the semibold phrase inside the attended statement. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"

namespace platform {
class ImageView;
class Label;
class StackView;
}  // namespace platform

namespace zova {

class ShellResourceView : public platform::View, public platform::OutletHolder {
public:
    static constexpr const char* LayoutName = "ShellResourceView";
    static constexpr const char* HeaderKey = "VST.TESHELLRESOURCE.HEADER.TITLE";
    static constexpr const char* AttendedKey = "VST.TESHELLRESOURCE.ATTENDED.TITLE";
    static constexpr const char* CompletedBeforeKey = "VST.TESHELLRESORUCE.COMPLETEDBEOFRE.TITLE";
    static constexpr const char* UnattendedKey = "VST.TESHELLRESOURCE.UNATTENDED.TITLE";
    static constexpr const char* AttendedAccessibilityKey = "VST.TESHELLRESOURCE.ATTENDED.ACCESSIBILITY.TITLE";
    static constexpr const char* UnattendedAccessibilityKey = "VST.TESHELLRESOURCE.UNATTENDED.ACCESSIBILITY.TITLE";
    static constexpr double HeaderPointSize = 34;

    ShellResourceView();
    std::string_view className() const override { return "ShellResourceView"; }

    static void registerLayout();

    std::shared_ptr<platform::Label> headerLabel() const { return headerLabel_.lock(); }
    std::shared_ptr<platform::Label> checkedResourceLabel() const { return checkedResourceLabel_.lock(); }
    std::shared_ptr<platform::Label> uncheckedResourceLabel() const { return uncheckedResourceLabel_.lock(); }
    std::shared_ptr<platform::StackView> mainStackView() const { return mainStackView_.lock(); }
    bool completed = false;

    // Fonts and texts; the layout's load runs it once.
    void configure();
    // The attended or unattended statement by `completed`.
    std::string accessibilityText() const;
    std::optional<std::string> accessibilityLabel() const override;

    void awakeFromNib() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    platform::ContentSizeCategory category() const;
    void applyHeaderFont();
    void applyAttendedStatement();
    void setUpAccessibility();

    std::weak_ptr<platform::Label> headerLabel_, checkedResourceLabel_, uncheckedResourceLabel_;
    std::weak_ptr<platform::StackView> mainStackView_;
};

}  // namespace zova
