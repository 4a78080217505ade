#pragma once
// One asset a photo picker picked: its identifier in the configuration's library (none without
// one) and the provider its file is loaded through. A plain value.

#include <memory>
#include <optional>
#include <string>

namespace platform {

class ItemProvider;

struct PhotoPickerResult {
    std::optional<std::string> assetIdentifier;
    std::shared_ptr<ItemProvider> itemProvider;
};

}  // namespace platform
