#include "Platform/ui/controls/SnapshotImageView.hpp"

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/testing/Snapshot.hpp"

namespace platform {

std::shared_ptr<ImageView> addSnapshotImageView(View& view) {
    // Taken before the image view joins, so it does not picture itself.
    auto picture = snapshot(view);
    auto imageView = std::make_shared<ImageView>(std::move(picture));
    imageView->setFrame(view.bounds());
    view.addSubview(imageView);
    return imageView;
}

}  // namespace platform
