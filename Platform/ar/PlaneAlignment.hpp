#pragma once
// Which detected planes an anchor may sit on.

namespace platform::ar {

enum class PlaneAlignment { Horizontal, Vertical, Any };

}  // namespace platform::ar
