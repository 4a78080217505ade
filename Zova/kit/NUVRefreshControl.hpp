#pragma once
// The lists' pull to refresh in light grey, moved after each layout: x becomes offsetX, y the
// list's own placement plus offsetY. Main thread only.

#include "Platform/ui/lists/refresh/RefreshControl.hpp"

namespace zova {

class NUVRefreshControl : public platform::RefreshControl {
public:
    NUVRefreshControl(double offsetX, double offsetY);
    static std::shared_ptr<NUVRefreshControl> initWithOffsetX(double offsetX, double offsetY) {
        return std::make_shared<NUVRefreshControl>(offsetX, offsetY);
    }
    std::string_view className() const override { return "NUVRefreshControl"; }

    double offsetX() const { return offsetX_; }
    double offsetY() const { return offsetY_; }

    void layoutSubviews() override;

private:
    double offsetX_;
    double offsetY_;
};

}  // namespace zova
