#pragma once
// A list's pull to refresh ("PullToRefresh"), owned by the list through setRefreshControl. A drag
// that pulls the content 60 points past its top (our value) begins refreshing and sends
// value-changed once; while refreshing, the list holds its top inset open so the spinner shows;
// endRefreshing gives the inset back, animated (at once inside View::performWithoutAnimation);
// beginRefreshing from code sends nothing. The list places the control above its content on
// every pass and then lays it out, so a subclass's layoutSubviews may move it from there.
//
// Capture point RefreshControl::valueChangedCapture() after the value-changed actions of a pull.
// Main thread only. Lives in lists/ because it is the lists' (it holds their inset).

#include <memory>
#include <optional>

#include "Platform/ui/controls/Control.hpp"
#include "Platform/ui/core/ObservationToken.hpp"
#include "Platform/ui/text/AttributedString.hpp"

namespace platform {

class ActivityIndicatorView;
class Label;
class ListBase;

class RefreshControl : public Control {
public:
    static constexpr double TriggerDistance = 60;
    static constexpr double Height = 60;
    static constexpr double EndDuration = 0.3;

    RefreshControl();
    ~RefreshControl() override;
    std::string_view className() const override { return "PullToRefresh"; }

    bool isRefreshing() const { return refreshing_; }
    void beginRefreshing();
    void endRefreshing();
    const std::optional<AttributedString>& attributedTitle() const { return title_; }
    void setAttributedTitle(std::optional<AttributedString> title);

    void layoutSubviews() override;
    void tintColorDidChange() override;
    void describeInto(DescribeNode& node) const override;

    static CapturePoint<>& valueChangedCapture();

private:
    friend class ListBase;
    // The top inset it adds to its list while refreshing.
    double heldInset() const { return held_; }
    void attach(ListBase& list);
    void detach();
    // The base frame above the list's content, then the control's own layout.
    void placeInList();
    void offsetChanged(Point offset);
    void hold(bool on);

    std::weak_ptr<ListBase> list_;
    ObservationToken offsetToken_;
    std::shared_ptr<ActivityIndicatorView> spinner_;
    std::shared_ptr<Label> label_;
    std::optional<AttributedString> title_;
    bool refreshing_ = false;
    bool pulledThisDrag_ = false;
    double held_ = 0;
};

}  // namespace platform
