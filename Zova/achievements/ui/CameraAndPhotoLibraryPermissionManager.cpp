/*
 * Turns the platform's permission answers into values of two observable flags. Both requests take
 * the same path: the callback holds the manager, moves to the main queue and writes the flag only
 * there, so the writes never come from the platform's own queue.
 */
#include "Zova/achievements/ui/CameraAndPhotoLibraryPermissionManager.hpp"

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/services/MediaCaptureAuthorization.hpp"
#include "Platform/services/PhotoLibraryAuthorization.hpp"

namespace zova {

// The private constructor is out of reach of make_shared, hence the plain new. Shared ownership is
// needed because both requests call shared_from_this().
std::shared_ptr<CameraAndPhotoLibraryPermissionManager> CameraAndPhotoLibraryPermissionManager::create() {
    return std::shared_ptr<CameraAndPhotoLibraryPermissionManager>(new CameraAndPhotoLibraryPermissionManager());
}

void CameraAndPhotoLibraryPermissionManager::requestCameraPermission() {
    platform::MediaCaptureAuthorization::requestAccessForVideo([self = shared_from_this()](bool granted) {
        // The inner block takes its own copy of self, since the outer callback may be gone before
        // the main queue runs it.
        platform::DispatchQueue::main()->async([self, granted] { self->cameraPermissionGranted_.set(granted); });
    });
}

void CameraAndPhotoLibraryPermissionManager::requestPhotoLibraryPermission() {
    using Status = platform::PhotoLibraryAuthorization::Status;
    platform::PhotoLibraryAuthorization::requestAuthorization(
        platform::PhotoLibraryAuthorization::AccessLevel::AddOnly, [self = shared_from_this()](Status status) {
            platform::DispatchQueue::main()->async([self, status] {
                switch (status) {
                    case Status::Restricted:
                    case Status::Denied:
                        self->photoLibraryPermissionGranted_.set(false);
                        break;
                    case Status::Authorized:
                    case Status::Limited:
                        self->photoLibraryPermissionGranted_.set(true);
                        break;
                    // Listed without a write, so the flag keeps its earlier value, false if no
                    // answer came before.
                    case Status::NotDetermined:
                        break;
                }
            });
        });
}

}  // namespace zova
