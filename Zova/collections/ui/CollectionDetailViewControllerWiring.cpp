// The collection screen's side of its table header and footer: the badges tied to the entries,
// the other collections it is featured in, the header filled by what the screen was opened for
// (with the collection's progress stored for the list cells elsewhere) and the footer shown,
// filled or removed.

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/collections/data/CollectionSection.hpp"
#include "Zova/collections/data/ZOVAEntity.hpp"
#include "Zova/collections/ui/AlsoFeaturedInFooterView.hpp"
#include "Zova/collections/ui/CollectionDetailHeaderView.hpp"
#include "Zova/collections/ui/CollectionDetailViewController.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

// The integers of a stored badge list; anything else in it is passed over.
void wiringAppendBadgeIDs(std::vector<std::int64_t>& into, const std::optional<platform::Value>& list) {
    if (!list || !list->array()) return;
    for (const auto& value : *list->array()) {
        if (auto id = NUVJSONFields::integerOf(value)) into.push_back(*id);
    }
}

void wiringAppendBadgeIDs(std::vector<std::int64_t>& into, const platform::Array& list) {
    for (const auto& value : list) {
        if (auto id = NUVJSONFields::integerOf(value)) into.push_back(*id);
    }
}

std::size_t wiringEntryCount(const CollectionDetailViewController::Sections& sections) {
    std::size_t count = 0;
    for (const auto& section : sections) {
        if (section && section->entities) count += section->entities->size();
    }
    return count;
}

// A fraction that a list cell reading `progress` can show; 0/0 (no section requires anything)
// and a negative total are not.
bool wiringIsStorableFraction(double fraction) { return std::isfinite(fraction) && fraction >= 0; }

}  // namespace

std::vector<std::int64_t> CollectionDetailViewController::associatedBadgeIDs() const {
    // The assets' lists in one read of values: reading each entry's asset would materialise
    // thousands of records for a few badge IDs.
    std::vector<std::int64_t> assetIDs;
    for (const auto& section : currentSections()) {
        if (!section || !section->entities) continue;
        for (const auto& entry : *section->entities)
            if (auto asset = entry ? entry->assetRecord() : nullptr)
                if (auto ID = asset->assetID()) assetIDs.push_back(*ID);
    }
    const auto lists = NUVLearnAssetMetaData::badgeIDsOfAssets(assetIDs, NUVLearnPersistentService::store().mainObjectContext());

    std::vector<std::int64_t> IDs;
    for (const auto& section : currentSections()) {
        if (!section || !section->entities) continue;
        for (const auto& entry : *section->entities) {
            if (!entry) continue;
            if (auto asset = entry->assetRecord()) {
                auto ID = asset->assetID();
                auto found = ID ? lists.find(*ID) : lists.end();
                if (found == lists.end()) continue;
                // An asset ID with lists in several resource families: the record's own asset says which.
                if (found->second.size() == 1) wiringAppendBadgeIDs(IDs, std::optional<platform::Value>(found->second.front()));
                else if (auto meta = asset->metaData()) wiringAppendBadgeIDs(IDs, meta->badgeIDs());
            } else if (auto nested = entry->collectionRecord()) {
                if (auto meta = nested->guidedLearningMetaData()) wiringAppendBadgeIDs(IDs, meta->badgeIDs());
            }
        }
    }
    if (collection) {
        if (auto meta = collection->guidedLearningMetaData()) wiringAppendBadgeIDs(IDs, meta->associatedBadgeIDs());
    }
    return IDs;
}

void CollectionDetailViewController::updateAssociatedBadges() {
    if (!collection || !collection->guidedLearningID()) return;
    auto found = NUVAchievementPersistentService::achievementsBadgesWithIDs(associatedBadgeIDs());
    // A lookup that finds nothing keeps what the footer showed.
    if (found && !found->empty()) associatedBadges = std::move(*found);
}

std::vector<CollectionDetailViewController::Collection> CollectionDetailViewController::relatedCollectionCandidates(
    const Collection& primary, const std::vector<Collection>& parents) {
    std::vector<Collection> candidates;
    if (primary) candidates.push_back(primary);
    // One parent that is not a collection record leaves all parents out.
    for (const auto& parent : parents) {
        if (!parent) return candidates;
    }
    candidates.insert(candidates.end(), parents.begin(), parents.end());
    return candidates;
}

void CollectionDetailViewController::updateAlsoFeaturedInCollections() {
    if (!collection || !collection->guidedLearningID()) return;
    std::vector<Collection> parents;
    if (auto meta = collection->guidedLearningMetaData()) parents = meta->parentCollections();
    auto candidates = relatedCollectionCandidates(collection->primaryCollection(), parents);
    alsoFeaturedInCollections = AlsoFeaturedInFooterView::relatedCollections(candidates, referenceCollection());
}

CollectionDetailViewController::Collection CollectionDetailViewController::referenceCollection() {
    if (parentCollection) return parentCollection;
    if (primaryCollection) return primaryCollection;
    if (!collection) return nullptr;
    auto meta = collection->guidedLearningMetaData();
    if (!meta || !meta->primaryCollectionPrincipalId()) return nullptr;
    primaryCollection = collection->primaryCollection();
    return primaryCollection;
}

void CollectionDetailViewController::configureHeader() {
    auto header = headerView;
    const bool forCollection = recommendationType == RecommendationType::Collection && collection &&
                               collection->guidedLearningID();
    const bool forTask = recommendationType == RecommendationType::ProgramTask && task;
    const bool forSublevel = recommendationType == RecommendationType::ProgramSublevel && sublevel;

    if (forCollection) {
        referenceCollection();
        if (header) {
            header->setCollection(collection);
            if (sections && !sections->empty()) header->updateRequirementCounts(*sections);
        }
        if (sections) {
            const double fraction = static_cast<double>(CollectionSection::completedCount(*sections)) /
                                    static_cast<double>(CollectionSection::requiredCount(*sections));
            if (header) header->setProgress(fraction);
            // Stored for the list cells elsewhere, header or not; 0/0 keeps what the import
            // computed, so they never read a non-number.
            if (auto context = collection->managedObjectContext(); context && wiringIsStorableFraction(fraction)) {
                collection->setProgress(static_cast<double>(static_cast<float>(fraction)));
                NUVLearnPersistentService::store().saveContext(context);
            }
        }
    } else if (header && (forTask || forSublevel)) {
        if (forTask) header->setTask(task);
        else header->setSublevel(sublevel);
        if (sections && !sections->empty()) header->updateRequirementCounts(*sections);
        if (sections) {
            // Over every entry, not the required ones; nothing is stored for a program's collection.
            const double fraction = static_cast<double>(CollectionSection::completedCount(*sections)) /
                                    static_cast<double>(wiringEntryCount(*sections));
            header->setProgress(fraction);
        }
    }

    if (header && (forCollection || forTask || forSublevel)) {
        std::optional<std::string> text, title;
        if (forCollection) {
            if (auto meta = collection->guidedLearningMetaData()) {
                text = meta->desc();
                title = meta->title();
            }
        } else if (forTask) {
            text = task->titleDesc();
            if (auto program = task->program()) title = program->title();
        } else {
            text = sublevel->titleDesc();
            if (auto level = sublevel->level()) {
                if (auto program = level->program()) title = program->title();
            }
        }
        header->showDescriptionBlock = [weak = weakSelf(), text = std::move(text), title = std::move(title)] {
            if (auto screen = weak.lock()) screen->showDescriptionControllerWith(text, title);
        };
    }

    // The back menu of the screens pushed from here names what is open.
    auto item = navigationItem();
    item->setBackButtonDisplayMode(platform::NavigationItem::BackButtonDisplayMode::Minimal);
    std::optional<std::string> backTitle;
    if (header) {
        if (auto label = header->collectionTitleLabel()) backTitle = label->text();
    }
    item->setBackButtonTitle(std::move(backTitle));
    sizeHeaderToFit();
}

void CollectionDetailViewController::configureFooter() {
    if (!recommendationType) return;
    auto removeFooter = [this] {
        footerView.reset();
        if (isViewLoaded()) {
            auto table = listView();
            // An empty view, as the screen starts with: no footer, and no filler separators below
            // the last row.
            table->setTableFooterView(std::make_shared<platform::View>());
            table->setBackgroundColor(platform::SystemColor::systemBackground());
        }
    };
    if (recommendationType != RecommendationType::Collection) {
        removeFooter();
        return;
    }
    const bool noCollections = !alsoFeaturedInCollections || alsoFeaturedInCollections->empty();
    const bool noBadges = !associatedBadges || associatedBadges->empty();
    if (!collection || !collection->guidedLearningID() || (noCollections && noBadges)) {
        removeFooter();
        return;
    }
    if (isViewLoaded()) listView()->setBackgroundColor(platform::SystemColor::systemBackground());
    if (auto footer = footerView) {
        footer->configure(alsoFeaturedInCollections.value_or(std::vector<Collection>{}),
                          associatedBadges.value_or(std::vector<std::shared_ptr<NUVAchievementBadgeUserData>>{}));
        footer->didSelectCollectionBlock = [weak = weakSelf()](const Collection& related) {
            if (auto screen = weak.lock()) screen->openRelatedCollection(related);
        };
        footer->didSelectBadgeBlock = [weak = weakSelf()](const std::shared_ptr<NUVAchievementBadgeUserData>& badge) {
            if (auto screen = weak.lock()) screen->openBadge(badge);
        };
    }
    sizeFooterToFit();
}

}  // namespace zova
