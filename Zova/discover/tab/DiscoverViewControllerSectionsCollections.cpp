// The Discover screen's wrapper shelves and opt-in programs: wrappers grouped by the learner's
// wrapper categories, unknown categories after them as "Miscellaneous"; the programs still open
// for opt-in, by title.

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/Random.hpp"
#include "Zova/discover/tab/DiscoverViewController.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVCategory.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"

namespace zova {

namespace {

using CollectionsCategories = std::vector<std::shared_ptr<const NUVCategory>>;

// A null wrapper, one without metadata and one without a category id all give no value, so they
// end up in the same group.
std::optional<std::int64_t> collectionsCategoryID(const std::shared_ptr<NUVGuidedLearningUserData>& wrapper) {
    auto metaData = wrapper ? wrapper->guidedLearningMetaData() : nullptr;
    return metaData ? metaData->wrapperCategoryID() : std::nullopt;
}

// Wrapper order ascending (none first), then title in the locale's order, case ignored.
bool collectionsWrapperBefore(const std::shared_ptr<NUVGuidedLearningUserData>& a,
                              const std::shared_ptr<NUVGuidedLearningUserData>& b) {
    // Both pointers are used unchecked. makeCollectionCategorySections drops null wrappers before
    // anything is sorted, and a new caller must do the same.
    auto aMeta = a->guidedLearningMetaData();
    auto bMeta = b->guidedLearningMetaData();
    auto aOrder = aMeta ? aMeta->wrapperOrder() : std::nullopt;
    auto bOrder = bMeta ? bMeta->wrapperOrder() : std::nullopt;
    // An empty std::optional compares less than one with a value, which puts a missing order ahead
    // of 0. Titles are compared only when both orders are equal or both are missing.
    if (aOrder != bOrder) return aOrder < bOrder;
    std::string aTitle = aMeta ? aMeta->title().value_or("") : "";
    std::string bTitle = bMeta ? bMeta->title().value_or("") : "";
    return platform::Text::localizedCaseInsensitiveCompare(aTitle, bTitle) < 0;
}

// Not joined: an opt-out after the opt-in (or no opt-in at all), or no opt-in without an opt-out.
bool programsIsNotJoined(const NUVProgram& program) {
    // A missing opt-in counts as 0. Opt-in 100 with opt-out 200 is not joined; opt-in 200 with
    // opt-out 100 is joined again, and equal stamps count as joined because the comparison is
    // strict.
    std::int64_t optIn = program.optInTimestamp().value_or(0);
    auto optOut = program.optOutTimestamp();
    if (optOut) return optIn == 0 || optIn < *optOut;
    return optIn < 1;
}

// Precomposing gives an accented letter the same bytes whether it was stored as one code point or
// as letter plus mark, so the plain byte comparison of the keys treats both alike. A missing title
// becomes the empty key.
std::string programsSortKey(const NUVProgram& program) {
    return platform::Text::precomposed(platform::Text::lowercased(program.title().value_or("")));
}

DiscoverViewController::CategorySection collectionsMakeCategorySection(std::optional<std::int64_t> categoryID,
                                                                      DiscoverViewController::Wrappers wrappers,
                                                                      const CollectionsCategories& wrapperCategories) {
    DiscoverViewController::CategorySection group;
    // The first category with the code wins if several share it.
    auto match = std::find_if(wrapperCategories.begin(), wrapperCategories.end(),
                              [&](const auto& category) { return category->categoryCode == categoryID; });
    if (match != wrapperCategories.end()) {
        // A known category without an order sorts as 0, and one without a title gets an empty
        // heading.
        group.sortOrder = (*match)->categoryOrder.value_or(0);
        group.title = (*match)->categoryTitle.value_or("");
    } else {
        // Drawn anew at each rebuild, so two unknown categories may swap places.
        group.sortOrder =
            DiscoverViewController::MiscellaneousSortOrder + static_cast<std::int64_t>(platform::Random::shared().below(100));
        group.title = DiscoverViewController::MiscellaneousTitle;
    }
    // The stable sort keeps wrappers with the same order and title in the order they were read.
    std::stable_sort(wrappers.begin(), wrappers.end(), collectionsWrapperBefore);
    group.wrappers = std::move(wrappers);
    return group;
}

}  // namespace

// Builds the groups first and then flattens them, so wrapperCollections_ follows the order of the
// groups and of the wrappers inside them.
void DiscoverViewController::populateCollections() {
    makeCollectionCategorySections(NUVLearnPersistentService::fetchWrapperCollections());
    // A failed read or a missing learner leaves the groups of an earlier call in place, and the
    // flat list is then rebuilt from those. Only when no groups were ever made does this stop.
    if (!collectionCategorySections_) return;
    Wrappers wrappers;
    for (const auto& group : *collectionCategorySections_)
        if (group) wrappers.insert(wrappers.end(), group->wrappers.begin(), group->wrappers.end());
    wrapperCollections_ = std::move(wrappers);
    updateCollectionsSection();
}

// No list at all changes nothing, while an empty list replaces the groups with none, provided the
// learner's details are there.
void DiscoverViewController::makeCollectionCategorySections(const std::optional<Wrappers>& wrappers) {
    if (!wrappers) return;
    // One list per category id, each in the order read; the map's key order is the order of
    // groups that sort equal.
    std::map<std::optional<std::int64_t>, Wrappers> byCategory;
    for (const auto& wrapper : *wrappers)
        if (wrapper) byCategory[collectionsCategoryID(wrapper)].push_back(wrapper);

    // Without the learner's details known and unknown categories can't be told apart, so the
    // earlier groups stay.
    auto details = NUVAppSession::sharedSession().learnerDetails();
    if (!details) return;
    CollectionsCategories wrapperCategories;
    for (const auto& category : details->categories)
        if (category && category->categoryType == WrapperCategoryType) wrapperCategories.push_back(category);

    CategorySections groups;
    // Moving the members out is fine here because the map is not read again.
    for (auto& [categoryID, members] : byCategory)
        groups.push_back(collectionsMakeCategorySection(categoryID, std::move(members), wrapperCategories));
    // Stability matters for ties: if categories 7 and 4 both have order 0, the map hands over 4
    // before 7 and the sort keeps it so.
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
        return (a ? a->sortOrder : 0) < (b ? b->sortOrder : 0);
    });
    collectionCategorySections_ = std::move(groups);
}

void DiscoverViewController::populateOptInPrograms(const std::optional<Programs>& read) {
    // An empty read keeps what shows.
    if (!read || read->empty()) return;
    Programs kept;
    for (const auto& program : *read) {
        if (!program) continue;
        auto sublevel = program->currentSublevel();
        // A program needs a current sublevel that is expressly visible; a missing visibility flag
        // counts as hidden.
        if (!sublevel || !sublevel->isVisible().value_or(false) || !programsIsNotJoined(*program)) continue;
        auto id = program->ulmarProgramID();
        // Of several entries with the same program id the first that passed the filters is kept.
        bool seen = std::any_of(kept.begin(), kept.end(), [&](const auto& earlier) { return earlier->ulmarProgramID() == id; });
        if (!seen) kept.push_back(program);
    }
    std::vector<std::pair<std::string, std::shared_ptr<NUVProgram>>> keyed;
    keyed.reserve(kept.size());
    // std::move is only a cast and emplace_back takes references, so the key is computed from the
    // program before its pointer is moved into the pair. Each key is built once here instead of at
    // every comparison.
    for (auto& program : kept) keyed.emplace_back(programsSortKey(*program), std::move(program));
    // Plain text order of the lower-cased titles, descending: untitled ones last.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    Programs ordered;
    ordered.reserve(keyed.size());
    for (auto& [key, program] : keyed) ordered.push_back(std::move(program));
    // If the read had programs but none passed the filters, this stores an empty list, unlike an
    // empty read, which returns earlier.
    programs_ = std::move(ordered);
    updateProgramsSection();
    scheduleDatasourceApply();
}

}  // namespace zova
