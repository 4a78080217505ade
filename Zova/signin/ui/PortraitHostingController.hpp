#pragma once
// A hosting controller that keeps its screen upright on a phone and lets it follow the device on
// a tablet; otherwise its base. Main thread only.

#include "Platform/ui/declarative/HostingController.hpp"

namespace zova {

class PortraitHostingController : public platform::declarative::HostingController {
public:
    using HostingController::HostingController;

    unsigned supportedInterfaceOrientations() const override;
};

}  // namespace zova
