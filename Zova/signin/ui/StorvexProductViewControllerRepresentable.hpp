#pragma once
// Puts a StorvexProductViewDelegate into a declarative screen: placed beside the screen's content
// in a zero frame, bound to the screen's sheet flag. Each update that reads the flag true asks
// the controller to present the store's product sheet.

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/ui/declarative/Binding.hpp"
#include "Platform/ui/declarative/ControllerWrapper.hpp"

namespace zova {

struct StorvexProductViewControllerRepresentable {
    platform::declarative::Binding<bool> isPresentStoreProduct;
    std::int64_t productID = 0;
    std::string storvexURL;

    std::shared_ptr<platform::ViewController> makeController(
        platform::declarative::WrapperContext<platform::declarative::NoCoordinator>& context) const;
    void updateController(platform::ViewController& controller,
                          platform::declarative::WrapperContext<platform::declarative::NoCoordinator>& context) const;

    // The node a screen places: the wrapper framed to zero width and height.
    platform::declarative::Node node() const;
};

}  // namespace zova
