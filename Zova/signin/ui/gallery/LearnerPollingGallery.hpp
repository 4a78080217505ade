#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// "signin.polling" (counting down, the ring a third full) and "signin.polling.error" (the minute
// ran out: the retry button).
void registerLearnerPollingGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
