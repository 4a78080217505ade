#pragma once
// A titled, ordered group of categories; at most one per title. Both operations are queued on the
// given context and answer there.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/store/ManagedObject.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVLearnAssetCategory;

class NUVLearnAssetCategorySection : public platform::ManagedObject {
    STORE_ENTITY(NUVLearnAssetCategorySection, platform::ManagedObject)
    STORE_ATTRIBUTE(Text, title, setTitle)
    STORE_ATTRIBUTE(Integer, sectionSortOrder, setSectionSortOrder)
    STORE_TO_MANY(NUVLearnAssetCategory, categories, "categorySection", Nullify)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Section = std::shared_ptr<NUVLearnAssetCategorySection>;
    using Errors = std::vector<platform::Error>;

    static void updateCategorySection(const std::optional<std::string>& title, std::optional<std::int64_t> sortOrder,
                                      const Context& context, std::function<void(const Section&, const Errors&)> completion);
    // Deletes every section whose title is none of these; an empty set removes nothing.
    static void removeSectionsExcluding(const std::set<std::string>& titles, const Context& context,
                                        std::function<void()> completion);
};

}  // namespace zova
