#pragma once
// The guided-learning collection screen (tablet and phone alike): the collection header (picture,
// description, overall completion) over the collection's sections, each under its header with its
// instruction and completion, or one grid of the first section's items when sections are off. It
// is the asset collection screen without search, over NUVLearnGuidedLearningSection. It recounts
// when the learner comes back from a pager, when a section of this collection is completed and when
// the collections are stored again; training mode returns its stack to the root. Opened with
// instantiateForCollection, pushed or presented in a navigation controller. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/ui/NUVLearnMultipleAssetCollectionViewControllerTavix.hpp"

namespace zova {

class NUVGuidedLearningMetaData;
class NUVGuidedLearningUserData;
class NUVLearnGuidedLearningSection;

class NUVLearnGuidedLearningTavix : public NUVLearnMultipleAssetCollectionViewControllerTavix {
public:
    using Infos = NUVGuidedLearningSection::Infos;

    static constexpr const char* StoryboardIdentifier = "SBIDLearnAssetGuidedLearningTavix";
    static constexpr const char* CloseTitleKey = "NUV.CONTENTPLAYER.HTML.CLOSE.TITLE";
    static constexpr const char* CloseActionName = "closeModal";
    static constexpr const char* FontName = "HelveticaNeue";
    static constexpr double TabletFontSize = 17;
    static constexpr double PhoneFontSize = 12;

    NUVLearnGuidedLearningTavix();
    ~NUVLearnGuidedLearningTavix() override;
    std::string_view className() const override { return "NUVLearnGuidedLearningTavix"; }

    // "SBIDLearnAssetGuidedLearningTavix" in the "Learn" scene.
    static bool registerScene();
    // The screen of the scene (search off), or none when the scene gives another kind.
    static std::shared_ptr<NUVLearnGuidedLearningTavix> instantiate();
    // What every opener does: the screen with the collection, its linked asset IDs and its sections
    // without the empty ones. None without a collection or a screen.
    static std::shared_ptr<NUVLearnGuidedLearningTavix> instantiateForCollection(
        const std::shared_ptr<NUVGuidedLearningUserData>& collection);
    // The collection's stored sections, read without the empty ones.
    static Infos fetchSectionsOf(const std::shared_ptr<NUVGuidedLearningUserData>& collection);
    // The "assetID" of each of the metadata's linked assets (a dictionary's entry or a bare number).
    static std::vector<std::int64_t> linkedAssetIDs(const NUVGuidedLearningMetaData& meta);

    const std::shared_ptr<NUVGuidedLearningUserData>& guidedLearningUserData() const { return guidedLearningUserData_; }
    void setGuidedLearningUserData(std::shared_ptr<NUVGuidedLearningUserData> collection) {
        guidedLearningUserData_ = std::move(collection);
    }
    const Infos& sections() const { return sections_; }
    // Keeps the list and refreshes the counts (then reloads).
    void setSections(Infos sections);
    bool viewHasAppeared() const { return viewHasAppeared_; }
    // The guided data source, when that is what the screen holds.
    std::shared_ptr<NUVLearnGuidedLearningSection> guidedDataSource() const;

    // Sections on and at least one in the list.
    bool hasSections() const override;
    platform::Font font() const;
    std::optional<platform::Color> textColor() const;
    std::optional<platform::Color> backgroundColor() const;

    void closeModal();
    void assetDetailModalDismissed(const platform::Notification& notification);
    void sectionsChanged(const platform::Notification& notification);
    void reloadCollection();

    void reloadData() override;
    std::shared_ptr<NUVLearnMultipleAssetCollectionControllerTavix> instantiateDataSource() override;
    void initCollectionViewDelegate() override;
    void layoutCollectionView(platform::Size size) override;
    // The base's offset under the search row does not apply here.
    void updateContentOffset() override {}

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillTransitionToSize(platform::Size size, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) override;
    unsigned supportedInterfaceOrientations() const override;

private:
    // The counts of the list into the screen (sections or the first section's items).
    void refreshCounts(const Infos& sections);
    void trainingModeDidChange();

    std::shared_ptr<NUVGuidedLearningUserData> guidedLearningUserData_;
    Infos sections_;
    bool viewHasAppeared_ = false;
    std::vector<platform::NotificationCenter::Observation> observations_;
};

}  // namespace zova
