#include "Platform/ui/drawing/SnapshotView.hpp"

#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/testing/Snapshot.hpp"

namespace platform {

SnapshotView::SnapshotView(std::shared_ptr<Image> picture, std::string originalClass)
    : picture_(std::move(picture)), originalClass_(std::move(originalClass)) {
    setUserInteractionEnabled(false);
}

void SnapshotView::draw(GraphicsContext& g, const Rect&) {
    if (picture_) g.drawImage(*picture_, bounds());
}

void SnapshotView::describeInto(DescribeNode& node) const { node.addWord("of " + originalClass_); }

// View's own member, here beside the view it makes.
std::shared_ptr<View> View::snapshotView(bool afterScreenUpdates) {
    ui_detail::requireMainThread("View::snapshotView");
    // There is no render server to wait for: after the updates means the window's pending layout
    // is done first; before them, the layers as they present now.
    if (afterScreenUpdates) {
        if (auto w = window()) w->layoutIfNeeded();
    }
    auto copy = std::make_shared<SnapshotView>(snapshot(*this), std::string(className()));
    copy->setFrame({{0, 0}, bounds().size});
    return copy;
}

}  // namespace platform
