#pragma once
// The image picker ("ImagePicker"): a navigation controller that takes a picture or a movie from
// the photo library (a grid of its assets of the picker's media types, whatever access the app
// was given) or from the camera (its stand-in's next capture, CameraStandIn, on the camera
// screen: the shutter for a picture, record and stop for a movie). With editing allowed a picture
// goes on to the crop screen, whose Choose hands over the original and its centred square crop.
// A movie is handed over where its file lies (the camera's capture, the library's file). Picking
// or cancelling dismisses the picker, then tells the delegate once. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/ContentType.hpp"
#include "Platform/foundation/Error.hpp"
#include "Platform/pickers/ImagePickerControllerDelegate.hpp"
#include "Platform/services/ImagePickerSourceType.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"

namespace platform {

class Image;
struct PhotoAsset;

class ImagePickerController : public NavigationController {
public:
    static constexpr const char* ErrorDomain = "platform.ImagePicker";
    enum ErrorCode : std::int64_t {
        SourceUnavailable = 1,     // the camera without a stand-in capture
        MediaTypeUnavailable = 2,  // a type that is neither a picture nor a movie, or none at all
    };

    ImagePickerController();
    ~ImagePickerController() override;
    std::string_view className() const override { return "ImagePicker"; }

    static bool isSourceTypeAvailable(ImagePickerSourceType source) { return isImagePickerSourceTypeAvailable(source); }
    // Pictures and movies, from either source.
    static std::vector<ContentType> availableMediaTypes(ImagePickerSourceType source);

    ImagePickerSourceType sourceType() const { return source_; }
    // Refuses a source that is not available (the picker keeps its own); before the view loads.
    [[nodiscard]] bool setSourceType(ImagePickerSourceType source, Error* error = nullptr);
    // Pictures only at first.
    const std::vector<ContentType>& mediaTypes() const { return mediaTypes_; }
    // Each type a picture or a movie type (image, movie or one below them), at least one.
    [[nodiscard]] bool setMediaTypes(std::vector<ContentType> types, Error* error = nullptr);
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool allows) { allowsEditing_ = allows; }

    std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ImagePickerControllerDelegate>& delegate) { delegate_ = delegate; }

    // The library's assets the grid shows (empty for the camera, or until the view loads).
    std::vector<PhotoAsset> shownAssets() const;
    // What the screens do; false when the picker finished or the step does not fit what shows.
    bool pickAsset(const std::string& localIdentifier);
    bool takePicture();
    bool startVideoCapture();
    bool stopVideoCapture();
    // The crop screen's Choose.
    bool chooseCrop();
    bool cancel();
    bool hasFinished() const { return finished_; }

    void loadView() override;
    // ImagePicker source=camera types=["platform.image"] editing presented fullScreen
    std::string describeLine() const override;

private:
    bool allows(const ContentType& kind) const;
    // A picture the learner took or picked: to the crop screen when editing is allowed.
    void pictureTaken(std::shared_ptr<Image> original);
    void finish(std::optional<ImagePickerMediaInfo> info);

    ImagePickerSourceType source_ = ImagePickerSourceType::PhotoLibrary;
    std::vector<ContentType> mediaTypes_{ContentType::image()};
    bool allowsEditing_ = false;
    std::weak_ptr<ImagePickerControllerDelegate> delegate_;
    bool finished_ = false;
};

}  // namespace platform
