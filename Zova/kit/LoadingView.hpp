#pragma once
// A compact text over a spinner that a screen centres on itself while it works. Nothing is built
// until the first text is set; from then on it stays built, and its width is its fitting width
// plus 100 points. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/layout/StackView.hpp"

namespace platform {
class ActivityIndicatorView;
class Label;
struct Notification;
}  // namespace platform

namespace zova {

class LoadingView : public platform::StackView {
public:
    static constexpr double Spacing = 13;
    static constexpr double ExtraWidth = 100;

    LoadingView();
    explicit LoadingView(platform::Rect frame);
    std::string_view className() const override { return "LoadingView"; }

    const std::shared_ptr<platform::Label>& label() const { return label_; }
    const std::shared_ptr<platform::ActivityIndicatorView>& activityIndicatorView() const { return activityIndicatorView_; }
    const std::optional<std::string>& text() const { return text_; }
    void setText(std::optional<std::string> text);
    // Its resized size, so a screen that places it by constraints keeps the same size as one
    // that places it by frame.
    platform::Size intrinsicContentSize() const override;

    void userUpdatedDynamicTypeSettingsWithNotification(const platform::Notification& notification);

private:
    void build();
    void resize();

    std::shared_ptr<platform::Label> label_;
    std::shared_ptr<platform::ActivityIndicatorView> activityIndicatorView_;
    std::optional<std::string> text_;
    std::optional<platform::Size> size_;
    platform::NotificationCenter::Observation categoryObservation_;
};

}  // namespace zova
