#pragma once
// A view controller as the layers below the UI toolkit know it: an identity that something is
// presented on or hosted in, and that tests compare. The toolkit's controllers take its place.

#include <memory>
#include <string>

namespace platform {

class ViewControllerHandle {
public:
    explicit ViewControllerHandle(std::string name = {}) : name_(std::move(name)) {}

    // For messages and tests only.
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

using ViewControllerPointer = std::shared_ptr<ViewControllerHandle>;

}  // namespace platform
