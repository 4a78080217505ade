#pragma once
// The photo picker ("PhotoPicker"): a navigation controller over a grid of the shared photo
// library's assets that the configuration's filter shows, newest first, whatever access the app
// was given to the library (the learner picks them here). A tap on an asset picks it; Cancel
// finishes without results. Picking or cancelling dismisses the picker, then tells the delegate
// once. A result's item provider loads the asset's file as it is stored. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "Platform/pickers/PhotoPickerConfiguration.hpp"
#include "Platform/pickers/PhotoPickerDelegate.hpp"
#include "Platform/services/PhotoAsset.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"

namespace platform {

class PhotoPickerViewController : public NavigationController {
public:

    explicit PhotoPickerViewController(PhotoPickerConfiguration configuration);
    ~PhotoPickerViewController() override;
    std::string_view className() const override { return "PhotoPicker"; }

    const PhotoPickerConfiguration& configuration() const { return configuration_; }
    std::shared_ptr<PhotoPickerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<PhotoPickerDelegate>& delegate) { delegate_ = delegate; }

    // The assets the grid shows, in its order (empty until the view loads).
    std::vector<PhotoAsset> shownAssets() const;
    // What the grid does; false when the picker already finished or does not show the asset.
    bool pick(const std::string& localIdentifier);
    bool cancel();
    bool hasFinished() const { return finished_; }

    void loadView() override;
    // PhotoPicker filter=images limit=1 library presented sheet
    std::string describeLine() const override;

private:
    void finish(std::vector<PhotoPickerResult> results);

    PhotoPickerConfiguration configuration_;
    std::weak_ptr<PhotoPickerDelegate> delegate_;
    bool finished_ = false;
};

}  // namespace platform
