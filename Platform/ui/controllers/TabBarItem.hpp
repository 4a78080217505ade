#pragma once
// A tab's item: title, image, selected image and badge value, which its tab bar shows. A change
// tells the bar that shows it (held weakly). Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/core/Object.hpp"

namespace platform {

class Image;

class TabBarItem : public Object {
public:
    // Registers its class as a kind of bar item.
    TabBarItem();
    TabBarItem(std::string title, std::shared_ptr<Image> image, int tag = 0);
    std::string_view className() const override { return "TabBarItem"; }

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    std::shared_ptr<Image> image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);
    std::shared_ptr<Image> selectedImage() const { return selectedImage_; }
    void setSelectedImage(std::shared_ptr<Image> image);
    // None hides the badge.
    const std::optional<std::string>& badgeValue() const { return badge_; }
    void setBadgeValue(std::optional<std::string> badge);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Set by the bar that shows the item; called after each change.
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    void changed() const {
        if (changed_) changed_();
    }
    std::string title_;
    std::shared_ptr<Image> image_;
    std::shared_ptr<Image> selectedImage_;
    std::optional<std::string> badge_;
    int tag_ = 0;
    std::function<void()> changed_;
};

}  // namespace platform
