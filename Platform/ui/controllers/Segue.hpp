#pragma once
// A segue of a scene resource: from a source controller to a fresh destination, by identifier.
// Show pushes onto the source's navigation controller (or presents without one); present
// presents, full screen or as the default sheet. Main thread only.

#include <memory>
#include <string>

namespace platform {

class ViewController;

class Segue {
public:
    enum class Kind { Show, Present };

    Segue(std::string identifier, std::shared_ptr<ViewController> source, std::shared_ptr<ViewController> destination,
          Kind kind, bool fullScreen)
        : identifier_(std::move(identifier)), source_(std::move(source)), destination_(std::move(destination)),
          kind_(kind), fullScreen_(fullScreen) {}

    const std::string& identifier() const { return identifier_; }
    const std::shared_ptr<ViewController>& source() const { return source_; }
    const std::shared_ptr<ViewController>& destination() const { return destination_; }
    Kind kind() const { return kind_; }
    bool isFullScreen() const { return fullScreen_; }

    // Shows the destination.
    void perform();

private:
    std::string identifier_;
    std::shared_ptr<ViewController> source_;
    std::shared_ptr<ViewController> destination_;
    Kind kind_;
    bool fullScreen_;
};

}  // namespace platform
