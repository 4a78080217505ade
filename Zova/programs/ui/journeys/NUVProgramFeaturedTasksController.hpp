#pragma once
// The data source and delegate of the journey detail's strip of featured cards: one card per
// featured task, a tap handed to the navigation delegate (held weakly) as an activities-section
// activity. The strip's row owns it; the screen makes a new one each time it fills the row.
// Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include "Platform/ui/core/Object.hpp"
#include "Platform/ui/lists/grid/GridViewDataSource.hpp"

namespace zova {

class NUVProgramActivityInfo;
class NUVProgramTask;

class NUVProgramFeaturedActivityNavigationDelegate {
public:
    virtual ~NUVProgramFeaturedActivityNavigationDelegate() = default;
    virtual void showActivityDetail(const std::shared_ptr<NUVProgramActivityInfo>& info) = 0;
};

class NUVProgramFeaturedTasksController : public platform::Object,
                                          public platform::GridViewDataSource,
                                          public platform::GridViewDelegate {
public:
    static constexpr const char* CardReuseIdentifier = "featuredTaskCell";

    NUVProgramFeaturedTasksController() = default;
    std::string_view className() const override { return "NUVProgramFeaturedTasksController"; }

    std::optional<std::vector<std::shared_ptr<NUVProgramTask>>> featuredTasks;
    std::weak_ptr<NUVProgramFeaturedActivityNavigationDelegate> featuredTaskNavigationDelegate;

    std::size_t numberOfItems(platform::GridView&, std::size_t section) override;
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override;
    void didSelectItem(platform::GridView&, const platform::IndexPath& path) override;
};

}  // namespace zova
