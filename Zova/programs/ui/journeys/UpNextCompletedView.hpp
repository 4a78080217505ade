#pragma once
// The footer of the learning path list once nothing is left to show (layout resource
// "UpNextCompletedView"): a bold congratulation over a line saying the path is done, centred in a
// stack, on a clear background. Loading sets the texts and fonts; the title keeps the size of the
// text setting in effect when it was loaded. Main thread only.

#include <memory>

#include "Platform/ui/lists/core/ReusableView.hpp"

namespace platform {
class Label;
class StackView;
}

namespace zova {

class UpNextCompletedView : public platform::ReusableView {
public:
    static constexpr const char* LayoutName = "UpNextCompletedView";
    static constexpr const char* ReuseIdentifier = "upnext-completed-supplementary-reuse-identifier";
    static constexpr const char* TitleKey = "VST.LEARNINGPATH.COMPLETED.CONGRATS.TEXT";
    static constexpr const char* DescriptionKey = "VST.LEARNINGPATH.ALLCOMPLETED.TEXT";

    UpNextCompletedView();
    explicit UpNextCompletedView(platform::Rect frame);
    std::string_view className() const override { return "UpNextCompletedView"; }

    static void registerLayout();
    static std::shared_ptr<UpNextCompletedView> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<platform::StackView> rootStackView() const { return rootStackView_.lock(); }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::Label> descriptionLabel() const { return descriptionLabel_.lock(); }

    void awakeFromNib() override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::StackView> rootStackView_;
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::Label> descriptionLabel_;
};

}  // namespace zova
