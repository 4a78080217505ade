#pragma once
// How a split view shows its primary column: left to the split (automatic), hidden, beside the
// secondary, or over it.

namespace platform {

enum class SplitDisplayMode { Automatic, PrimaryHidden, PrimaryBeside, PrimaryOverlay };

}  // namespace platform
