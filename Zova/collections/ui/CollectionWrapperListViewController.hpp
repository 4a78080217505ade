#pragma once
// The learner's wrapper collections, pushed from a link: so far an empty grid over the layout it
// is made with, under the localized title; it keeps the wrappers it is given and reloads on
// asking. Their cells come with the collections screens. Main thread only.

#include <memory>
#include <string_view>
#include <vector>

#include "Platform/ui/lists/controllers/GridViewController.hpp"

namespace zova {

class NUVGuidedLearningUserData;

class CollectionWrapperListViewController : public platform::GridViewController {
public:
    static constexpr const char* TitleKey = "VST.COLLECTIONS.TITLE";

    explicit CollectionWrapperListViewController(std::shared_ptr<platform::GridLayout> layout);
    std::string_view className() const override { return "CollectionWrapperListViewController"; }

    const std::vector<std::shared_ptr<NUVGuidedLearningUserData>>& wrapperCollections() const { return wrapperCollections_; }
    void setWrapperCollections(std::vector<std::shared_ptr<NUVGuidedLearningUserData>> collections);
    // Reloads the grid (loading the view).
    void reloadWrappers();

    void viewDidLoad() override;

private:
    std::vector<std::shared_ptr<NUVGuidedLearningUserData>> wrapperCollections_;
};

}  // namespace zova
