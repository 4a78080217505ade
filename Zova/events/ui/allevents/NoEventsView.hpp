#pragma once
// The all-events list's empty state (layout "NoEventsView"): a title over a description, centred.
// No behaviour of its own: the list fills the labels. Main thread only.

#include <memory>
#include <string_view>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"

namespace platform {
class Label;
class LayoutBuilder;
}  // namespace platform

namespace zova {

class NoEventsView : public platform::View, public platform::OutletHolder {
public:
    static constexpr const char* LayoutName = "NoEventsView";

    NoEventsView();
    std::string_view className() const override { return "NoEventsView"; }
    // Builds the view's contents into `build` with `owner` (the list, or none) receiving the two
    // labels as "noEventsTitle" and "noEventsTitleDescription" and the view as "noEventsView".
    static std::shared_ptr<NoEventsView> build(platform::LayoutBuilder& build, const std::shared_ptr<platform::Object>& owner,
                                               bool topLevel);
    static void registerLayout();

    std::shared_ptr<platform::Label> noEventsTitleLabel() const { return noEventsTitleLabel_.lock(); }
    std::shared_ptr<platform::Label> noEventsDescriptionLabel() const { return noEventsDescriptionLabel_.lock(); }

private:
    std::weak_ptr<platform::Label> noEventsTitleLabel_;
    std::weak_ptr<platform::Label> noEventsDescriptionLabel_;
};

}  // namespace zova
