#pragma once
// The small sheet a tap on a locked learning-path entry opens (scene "ForYou", identifier
// "SBIDContentLockedVC", layout resource "ContentLockedViewController"): a lock in a circle, the
// title "Content locked" and a description whose text carries the key picture inline, with Close
// in the navigation bar. The symbol, the key and the sheet's size follow the text size. Main
// thread only.

#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/geometry/Rect.hpp"

namespace platform {
class ImageView;
class Label;
class LayoutConstraint;
struct TraitCollection;
}  // namespace platform

namespace zova {

class ContentLockedViewController : public platform::ViewController {
public:
    static constexpr const char* StoryboardIdentifier = "SBIDContentLockedVC";
    static constexpr const char* LayoutName = "ContentLockedViewController";
    static constexpr const char* CloseTitleKey = "VST.CLOSE.TITLE";
    static constexpr const char* TitleKey = "VST.CONTENT.LOCKED.TITLE";
    static constexpr const char* DescriptionKey = "VST.CONTENT.LOCKED.DESCRIPTION";
    static constexpr const char* SymbolName = "lock.circle.fill";
    static constexpr const char* KeyImageName = "key";
    static constexpr const char* KeyColorName = "Pumpkin";
    // Body scaled, never below.
    static constexpr double ImageSize = 82;
    static constexpr double KeySide = 12;

    ContentLockedViewController();
    std::string_view className() const override { return "ContentLockedViewController"; }

    static void registerLayout();
    // Adds the screen to the "ForYou" scene (instantiateContentLockedVC answers it).
    static bool registerScreen();

    std::shared_ptr<platform::ImageView> imageView() const { return imageView_.lock(); }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> imageSizeConstraint() const { return imageSizeConstraint_.lock(); }
    std::shared_ptr<platform::Label> subtitleLabel() const { return subtitleLabel_.lock(); }

    // Dismisses the sheet, animated.
    void close();
    // Sizes, fonts, texts and the inline key for the current text size (also after each change).
    void updateAppearance();
    // The bounds the key picture was last given inside the description.
    const platform::Rect& keyAttachmentBounds() const { return keyBounds_; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;

private:
    std::weak_ptr<platform::ImageView> imageView_;
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::LayoutConstraint> imageSizeConstraint_;
    std::weak_ptr<platform::Label> subtitleLabel_;
    platform::Rect keyBounds_;
};

}  // namespace zova
