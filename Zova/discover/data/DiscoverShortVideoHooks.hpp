#pragma once
// The short-video data's reach into the saved and liked content, installed at launch.

namespace zova {

// The learner's saved rows (as values read on the main queue) and the liked-state write of the
// short-video persistent service.
void installShortVideoHooks();

}  // namespace zova
