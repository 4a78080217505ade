#pragma once
// Data kept in the app's bundle under a name, as an image kept there is: the bundle file
// "<name>.<type>" for the first type of gif, json and data that exists, with a media type told by
// it ("image/gif", "application/json", "application/octet-stream"). Read once when made;
// immutable, usable on any thread.

#include <memory>
#include <string>
#include <string_view>

#include "Platform/foundation/Value.hpp"

namespace platform {

class DataAsset {
public:
    // Nothing when the bundle has no such file or it cannot be read.
    static std::shared_ptr<DataAsset> named(std::string_view name);

    const std::string& name() const { return name_; }
    const Data& data() const { return data_; }
    const std::string& mediaType() const { return mediaType_; }

    DataAsset(std::string name, Data data, std::string mediaType)
        : name_(std::move(name)), data_(std::move(data)), mediaType_(std::move(mediaType)) {}

private:
    std::string name_;
    Data data_;
    std::string mediaType_;
};

}  // namespace platform
