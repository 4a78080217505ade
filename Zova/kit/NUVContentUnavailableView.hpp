#pragma once
// The panel shown where content cannot be opened: the layout file "NUVContentUnavailableView"
// (registered by registerKitLayouts) fills the view's bounds on the content-unavailable colour.
// Main thread only.

#include <memory>
#include <string>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"

namespace platform {
class Label;
}

namespace zova {

class NUVContentUnavailableView : public platform::View, public platform::OutletHolder {
public:
    static constexpr const char* LayoutName = "NUVContentUnavailableView";
    static constexpr const char* TitleKey = "VST.CONTENT.UNAVAILABLE.ALERT.TITLE";
    static constexpr const char* MessageKey = "VST.CONTENT.UNAVAILABLE.ALERT.MESSAGE";

    // Made and filled; one a layout file makes fills itself when it wakes.
    static std::shared_ptr<NUVContentUnavailableView> make(platform::Rect frame = {});
    NUVContentUnavailableView();
    explicit NUVContentUnavailableView(platform::Rect frame);
    std::string_view className() const override { return "NUVContentUnavailableView"; }

    static void registerLayout();

    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    const std::shared_ptr<platform::View>& contentView() const { return contentView_; }
    void setTitle(const std::string& title);

    void awakeFromNib() override;

private:
    void fill();

    std::weak_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::View> contentView_;
    bool filled_ = false;
};

}  // namespace zova
