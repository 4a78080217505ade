#pragma once
// The image picker's crop screen ("ImageCropScreen"): the picture fitted on black with its
// centred square marked (the rest dimmed), Cancel to go back and Choose, which hands over the
// centred square crop. Main thread only.

#include <functional>
#include <memory>

#include "Platform/ui/controllers/ViewController.hpp"

namespace platform {

class Button;
class Image;
class ImageView;

namespace pickers_detail {

class ImageCropViewController : public ViewController {
public:
    using Choose = std::function<void(std::shared_ptr<Image> cropped)>;
    using Cancel = std::function<void()>;

    ImageCropViewController(std::shared_ptr<Image> original, Choose choose, Cancel cancel);
    std::string_view className() const override { return "ImageCropScreen"; }

    // The square of the shorter side's length in the middle of the picture, its pixels copied.
    static std::shared_ptr<Image> centredSquare(const Image& image);

    const std::shared_ptr<Image>& original() const { return original_; }
    void choose();
    void cancel();

    bool prefersStatusBarHidden() const override { return true; }
    void loadView() override;
    void viewDidLayoutSubviews() override;

private:
    std::shared_ptr<Image> original_;
    Choose choose_;
    Cancel cancel_;
    std::shared_ptr<ImageView> picture_;
    // Above, below, left and right of the square.
    std::shared_ptr<View> shades_[4];
    std::shared_ptr<View> square_;
    std::shared_ptr<View> bar_;
    std::shared_ptr<Button> cancelButton_;
    std::shared_ptr<Button> chooseButton_;
};

}  // namespace pickers_detail
}  // namespace platform
