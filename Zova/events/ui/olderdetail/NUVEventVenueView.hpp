#pragma once
// The venue row of the older event detail: a label and a chevron. Woken from its layout on a
// tablet it is clear, without chevron, its label in the global tint; on a phone it keeps the
// layout's look. Main thread only.

#include <memory>
#include <string_view>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace zova {

class NUVEventVenueView : public platform::View, public platform::OutletHolder {
public:
    NUVEventVenueView();
    std::string_view className() const override { return "NUVEventVenueView"; }

    std::shared_ptr<platform::Label> eventVenueLabel() const { return eventVenueLabel_.lock(); }
    std::shared_ptr<platform::ImageView> chevron() const { return chevron_.lock(); }

    void awakeFromNib() override;

private:
    std::weak_ptr<platform::Label> eventVenueLabel_;
    std::weak_ptr<platform::ImageView> chevron_;
};

}  // namespace zova
