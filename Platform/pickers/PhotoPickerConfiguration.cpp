/*
 * Makes a configuration that differs from the default only in its pointer to the shared library,
 * which it does not own.
 */
#include "Platform/pickers/PhotoPickerConfiguration.hpp"

#include "Platform/services/PhotoLibrary.hpp"

namespace platform {

PhotoPickerConfiguration PhotoPickerConfiguration::withSharedLibrary() {
    PhotoPickerConfiguration configuration;
    configuration.photoLibrary = &PhotoLibrary::sharedPhotoLibrary();
    return configuration;
}

}  // namespace platform
