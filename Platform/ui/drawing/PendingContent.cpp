/*
 * Keeps one count for the whole process: begin raises it, end lowers it, and waitUntilDrawn runs
 * the main loop until it reaches zero or time runs out.
 */
#include "Platform/ui/drawing/PendingContent.hpp"

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

namespace {
int pendingContentCount = 0;
}  // namespace

void PendingContent::begin() {
    ui_detail::requireMainThread("PendingContent::begin");
    ++pendingContentCount;
}

void PendingContent::end() {
    ui_detail::requireMainThread("PendingContent::end");
    // An end without its begin is ignored, so the count never goes negative.
    if (pendingContentCount > 0) --pendingContentCount;
}

int PendingContent::count() {
    return pendingContentCount;
}

bool PendingContent::waitUntilDrawn(double seconds) {
    ui_detail::requireMainThread("PendingContent::waitUntilDrawn");
    if (pendingContentCount == 0) return true;
    return RunLoop::main().runUntil([] { return pendingContentCount == 0; }, seconds);
}

}  // namespace platform
