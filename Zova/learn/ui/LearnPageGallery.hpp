#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// learn.page, learn.page.task, learn.page.course, learn.page.tablet, learn.page.tablet.modal.
void registerLearnPageGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
