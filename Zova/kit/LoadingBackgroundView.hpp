#pragma once
// A spinner over a short text, by default the localized loading title: the background of a list
// while its first data arrives. Its content comes from the layout file "LoadingBackgroundView".
// The spinner turns large while the user's text size is an accessibility size. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"

namespace platform {
class ActivityIndicatorView;
class Label;
struct Notification;
}  // namespace platform

namespace zova {

class LoadingBackgroundView : public platform::View, public platform::OutletHolder {
public:
    static constexpr const char* LayoutName = "LoadingBackgroundView";
    static constexpr const char* TitleKey = "VST.LOADING.TITLE";

    // Made and set up; one a layout file makes sets itself up when it wakes.
    static std::shared_ptr<LoadingBackgroundView> make(platform::Rect frame = {});
    LoadingBackgroundView();
    explicit LoadingBackgroundView(platform::Rect frame);
    std::string_view className() const override { return "LoadingBackgroundView"; }

    static void registerLayout();

    const std::shared_ptr<platform::View>& contentView() const { return contentView_; }
    void setContentView(std::shared_ptr<platform::View> view) { contentView_ = std::move(view); }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    void setTitleLabel(const std::shared_ptr<platform::Label>& label) { titleLabel_ = label; }
    std::shared_ptr<platform::ActivityIndicatorView> activityIndicator() const { return activityIndicator_.lock(); }
    void setActivityIndicator(const std::shared_ptr<platform::ActivityIndicatorView>& spinner) { activityIndicator_ = spinner; }
    const std::optional<std::string>& text() const { return text_; }

    // The spinner's label and the title, those not blank, joined by ", ".
    std::optional<std::string> accessibilityLabel() const override;
    void userUpdatedDynamicTypeSettingsWithNotification(const platform::Notification& notification);

    void awakeFromNib() override;

private:
    void setUp();

    std::optional<std::string> text_;
    std::shared_ptr<platform::View> contentView_;
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::ActivityIndicatorView> activityIndicator_;
    platform::NotificationCenter::Observation categoryObservation_;
    bool setUp_ = false;
};

}  // namespace zova
