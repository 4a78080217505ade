#pragma once
// What a photo picker shows and answers with: a plain value. With a photo library the results
// carry the assets' local identifiers in it; without one they carry none (the picker shows the
// shared library's folder either way, whatever access the app was given). One asset is picked at
// a time: a tap picks it and the picker finishes, so a limit other than 1 picks one too.

#include <cstddef>
#include <optional>

#include "Platform/pickers/PhotoPickerFilter.hpp"

namespace platform {

class PhotoLibrary;

struct PhotoPickerConfiguration {
    // Nothing here transcodes: both hand over the asset's file as it is stored.
    enum class AssetRepresentationMode { Automatic, Current };

    // The shared photo library's configuration.
    static PhotoPickerConfiguration withSharedLibrary();

    PhotoLibrary* photoLibrary = nullptr;
    // None: every asset.
    std::optional<PhotoPickerFilter> filter;
    std::size_t selectionLimit = 1;
    AssetRepresentationMode preferredAssetRepresentationMode = AssetRepresentationMode::Automatic;
};

}  // namespace platform
