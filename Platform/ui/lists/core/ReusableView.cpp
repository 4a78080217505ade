/*
 * Defines the constructors; the second passes its frame on to View.
 */
#include "Platform/ui/lists/core/ReusableView.hpp"

namespace platform {

ReusableView::ReusableView() = default;
ReusableView::ReusableView(Rect frame) : View(frame) {}

}  // namespace platform
