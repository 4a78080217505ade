#pragma once
// The link taps of a view that shows a text (a label, a text view): with a handler set, a tap
// recogniser of the view's own finds the link under the tap and reports it. Main thread only.

#include <functional>
#include <memory>
#include <optional>

#include "Platform/ui/geometry/Point.hpp"
#include "Platform/ui/text/TextLink.hpp"

namespace platform {

class TapGesture;
class View;

namespace ui_detail {

class LinkTaps {
public:
    using Handler = std::function<void(const TextLink&)>;
    // The link under a point of the owner's bounds.
    using Finder = std::function<std::optional<TextLink>(Point)>;

    // `owner` holds this object; the finder is asked only while the owner lives.
    void setHandler(View& owner, Handler handler, Finder finder);
    bool active() const { return bool(handler_); }

private:
    Handler handler_;
    Finder finder_;
    std::shared_ptr<TapGesture> tap_;
};

}  // namespace ui_detail
}  // namespace platform
