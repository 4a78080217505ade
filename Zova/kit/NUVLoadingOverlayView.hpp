#pragma once
// A title and a spinner from the layout file "NUVLoadingOverlayView", kept the standard spacing
// from every edge, shown in place of a screen's content while it loads. Stopping takes the spinner
// out for good: the outlet is weak, so a later start finds none. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"

namespace platform {
class ActivityIndicatorView;
class Label;
}  // namespace platform

namespace zova {

class NUVLoadingOverlayView : public platform::View, public platform::OutletHolder {
public:
    static constexpr const char* LayoutName = "NUVLoadingOverlayView";

    // Made with the frame and set up; one a layout file makes sets itself up when it wakes.
    static std::shared_ptr<NUVLoadingOverlayView> initWithFrame(platform::Rect frame);
    NUVLoadingOverlayView();
    explicit NUVLoadingOverlayView(platform::Rect frame);
    std::string_view className() const override { return "NUVLoadingOverlayView"; }

    static void registerLayout();

    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::ActivityIndicatorView> loadingIndicator() const { return loadingIndicator_.lock(); }

    void initialize();
    void setTitle(std::optional<std::string> title);
    void startAnimating();
    void stopAnimating();

    void awakeFromNib() override { initialize(); }

private:
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::ActivityIndicatorView> loadingIndicator_;
    bool initialized_ = false;
};

}  // namespace zova
