#pragma once
// Two observable flags for the badge viewer: whether the camera may capture video and whether
// pictures may be added to the photo library (fully or limited). The platform's answers come on a
// queue of its choosing; each is applied on the next main-queue turn, keeping the manager alive
// until then. A camera answer is always set (false again is heard again); a photo-library answer
// sets false for restricted or denied, true for authorized or limited, and leaves the flag for an
// undetermined one. Nothing is asked at creation and nothing is stored: the platform keeps the
// learner's decisions.

#include <memory>

#include "Platform/runtime/ObservableValue.hpp"

namespace zova {

class CameraAndPhotoLibraryPermissionManager
    : public std::enable_shared_from_this<CameraAndPhotoLibraryPermissionManager> {
public:
    [[nodiscard]] static std::shared_ptr<CameraAndPhotoLibraryPermissionManager> create();

    platform::ObservableValue<bool>& cameraPermissionGranted() { return cameraPermissionGranted_; }
    platform::ObservableValue<bool>& photoLibraryPermissionGranted() { return photoLibraryPermissionGranted_; }

    void requestCameraPermission();
    // Add-only access.
    void requestPhotoLibraryPermission();

private:
    CameraAndPhotoLibraryPermissionManager() = default;

    platform::ObservableValue<bool> cameraPermissionGranted_{false};
    platform::ObservableValue<bool> photoLibraryPermissionGranted_{false};
};

}  // namespace zova
