#pragma once
// One whole resource of an asset, fetched the way the engines read playlists: a scheme the engines
// do not load through the asset's resource loader, http(s) through URL loading, file from disk.
// The completion runs once, on whatever thread finished it (not for a cancelled fetch). Bodies are
// bounded (playlists and caption segments are small).

#include <functional>
#include <memory>
#include <optional>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform {

class AssetResourceLoader;

namespace media_detail {

inline constexpr std::size_t MaximumFetchedBytes = 8 * 1024 * 1024;

class ResourceFetch {
public:
    using Completion = std::function<void(Data body, std::optional<Error> error)>;
    virtual ~ResourceFetch() = default;
    virtual void cancel() = 0;
};

[[nodiscard]] std::shared_ptr<ResourceFetch> fetchResource(const URL& url,
                                                           const std::shared_ptr<AssetResourceLoader>& loader,
                                                           ResourceFetch::Completion completion);

}  // namespace media_detail
}  // namespace platform
