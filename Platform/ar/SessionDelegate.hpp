#pragma once
// What a session tells about its tracking, on the main queue. Every method has an empty default.

#include <string_view>
#include <vector>

namespace platform::ar {

class Session;
struct Camera;
struct PlaneAnchor;

class SessionDelegate {
public:
    virtual ~SessionDelegate() = default;
    virtual std::string_view className() const { return "SessionDelegate"; }

    virtual void sessionDidAddAnchors(Session&, const std::vector<PlaneAnchor>&) {}
    // Anchors whose extent changed, as they are now.
    virtual void sessionDidUpdateAnchors(Session&, const std::vector<PlaneAnchor>&) {}
    virtual void sessionDidRemoveAnchors(Session&, const std::vector<PlaneAnchor>&) {}
    virtual void sessionCameraDidChangeTrackingState(Session&, const Camera&) {}
};

}  // namespace platform::ar
