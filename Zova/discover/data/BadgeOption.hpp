#pragma once
// One way to earn a badge, and what a learning-path entry hands the badge detail as its up-next
// option: the record that earns it (an asset, a collection or a collection section record), its
// kind and its title.

#include <memory>
#include <string>

#include "Zova/discover/data/AssetType.hpp"

namespace platform {
class ManagedObject;
}

namespace zova {

struct BadgeOption {
    std::shared_ptr<platform::ManagedObject> asset;
    AssetType assetType = AssetType::Resource;
    std::string title;
};

}  // namespace zova
