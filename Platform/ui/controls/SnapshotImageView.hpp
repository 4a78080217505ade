#pragma once
// A still picture of a view laid over it: an image view holding snapshot() of the view as it
// draws now, in the view's bounds, added as its last subview (so it covers everything and a
// zoom can grow or shrink it while the live content goes on underneath). Main thread only.

#include <memory>

namespace platform {

class ImageView;
class View;

std::shared_ptr<ImageView> addSnapshotImageView(View& view);

}  // namespace platform
