/*
 * Stores what a tab shows; each setter here saves its value before calling changed(), so the
 * handler reads the new state.
 */
#include "Platform/ui/controllers/TabBarItem.hpp"

#include "Platform/ui/images/Image.hpp"

namespace platform {

TabBarItem::TabBarItem() : TabBarItem("", nullptr) {}

TabBarItem::TabBarItem(std::string title, std::shared_ptr<Image> image, int tag)
    : title_(std::move(title)), image_(std::move(image)), tag_(tag) {
}

void TabBarItem::setTitle(std::string title) {
    title_ = std::move(title);
    changed();
}

void TabBarItem::setImage(std::shared_ptr<Image> image) {
    image_ = std::move(image);
    changed();
}

void TabBarItem::setSelectedImage(std::shared_ptr<Image> image) {
    selectedImage_ = std::move(image);
    changed();
}

// Setting an equal value still notifies, as nothing is compared; without a handler the value is
// just stored.
void TabBarItem::setBadgeValue(std::optional<std::string> badge) {
    badge_ = std::move(badge);
    changed();
}

}  // namespace platform
