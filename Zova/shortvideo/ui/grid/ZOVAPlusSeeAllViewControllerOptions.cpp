// The grid's list work on its own: the options of the filter sheet, the lines of business and the
// merge after a refresh. No views, so the benchmark and the tests run it directly.

#include <algorithm>

#include "Platform/foundation/Value.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Zova/shortvideo/ui/filter/ZOVAPlusFilterViewController.hpp"
#include "Zova/shortvideo/ui/grid/ZOVAPlusSeeAllViewController.hpp"

namespace zova {

namespace {

using Entries = ZOVAPlusSeeAllViewController::Entries;

// A missing rating record and a missing count both read as 0, so such entries tie with real zero
// counts and keep their order among them.
std::int64_t viewsOf(const ZovaPlusEntry& entry) {
    return entry.zovaPlusRating ? entry.zovaPlusRating->views().value_or(0) : 0;
}
std::int64_t likesOf(const ZovaPlusEntry& entry) {
    return entry.zovaPlusRating ? entry.zovaPlusRating->likes().value_or(0) : 0;
}
std::int64_t orderOf(const ZovaPlusEntry& entry) { return entry.zovaPlusAsset ? entry.zovaPlusAsset->order().value_or(0) : 0; }
// An entry without a user rating counts as not viewed, so New keeps it and Viewed drops it.
bool viewed(const ZovaPlusEntry& entry) {
    return entry.zovaPlusUserRating && entry.zovaPlusUserRating->viewed().value_or(false);
}
bool liked(const ZovaPlusEntry& entry) { return entry.zovaPlusUserRating && entry.zovaPlusUserRating->liked().value_or(false); }

template <class Keep>
void keepOnly(Entries& entries, Keep keep) {
    // remove_if moves the kept entries forward in their old order and erase cuts off the tail, so
    // a sort done before the filter survives it.
    entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const ZovaPlusEntry& e) { return !keep(e); }), entries.end());
}

}  // namespace

std::string ZOVAPlusSeeAllViewController::optionText(const char* key) { return ZOVAPlusFilterViewController::optionText(key); }

std::optional<std::int64_t> ZOVAPlusSeeAllViewController::lineOfBusiness(const ZovaPlusEntry& entry) {
    if (!entry.zovaPlusAsset) return std::nullopt;
    // Each step may come up empty: no products, no dictionary inside, no "entityId", or a value
    // that is not an integer. All of them end as none, never as topic 0.
    const auto& products = entry.zovaPlusAsset->primaryProducts();
    const auto* dictionary = products ? products->dictionary() : nullptr;
    const auto* ID = dictionary ? dictionary->find("entityId") : nullptr;
    return ID ? ID->integerValue() : std::nullopt;
}

std::optional<Entries> ZOVAPlusSeeAllViewController::applyOptions(const std::optional<Entries>& all,
                                                                  const std::vector<std::string>& values) {
    if (!all) return std::nullopt;
    // Choices are compared as the sheet's texts, so the values must come from optionText and not
    // be the raw keys.
    auto chosen = [&](const char* key) { return std::find(values.begin(), values.end(), optionText(key)) != values.end(); };
    Entries entries = *all;
    const bool byViews = chosen(MostViewedKey), byLikes = chosen(MostLikedKey);
    // Two stable sorts: with both chosen the likes decide and the views break ties.
    if (byViews)
        std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return viewsOf(a) > viewsOf(b); });
    // Views 10, 8, 5 with likes 1, 3, 3 stand as 10, 8, 5 after the first sort and as 8, 5, 10
    // after this one.
    if (byLikes)
        std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return likesOf(a) > likesOf(b); });
    // The asset order applies only when a filter is chosen without a sort; otherwise it would undo
    // the sort. A missing order counts as 0.
    auto byOrder = [&] {
        if (byViews || byLikes) return;
        std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return orderOf(a) < orderOf(b); });
    };
    if (chosen(NewKey)) {
        keepOnly(entries, [](const auto& e) { return !viewed(e); });
        byOrder();
    }
    // The filters run one after the other on what is left, so New together with Viewed gives an
    // empty list.
    if (chosen(ViewedKey)) {
        keepOnly(entries, viewed);
        byOrder();
    }
    if (chosen(LikedKey)) {
        keepOnly(entries, liked);
        byOrder();
    }
    return entries;
}

// Only the map's keys count. An empty map keeps nothing, and entries without a topic drop out.
Entries ZOVAPlusSeeAllViewController::keepLinesOfBusiness(const Entries& shown, const std::map<std::int64_t, std::string>& topics) {
    Entries kept;
    for (const auto& entry : shown)
        if (auto topic = lineOfBusiness(entry); topic && topics.contains(*topic)) kept.push_back(entry);
    return kept;
}

// The result follows the shown order, not the fresh one: shown 7, 3, 9 with fresh 3, 9, 5 gives 3,
// 9. No shown list gives an empty one.
Entries ZOVAPlusSeeAllViewController::mergeEntries(const std::optional<Entries>& shown, const Entries& fresh) {
    Entries merged;
    if (!shown) return merged;
    auto IDOf = [](const ZovaPlusEntry& e) { return e.zovaPlusAsset ? e.zovaPlusAsset->assetID() : std::nullopt; };
    for (const auto& entry : *shown) {
        auto match = std::find_if(fresh.begin(), fresh.end(), [&](const auto& candidate) { return IDOf(candidate) == IDOf(entry); });
        if (match != fresh.end()) merged.push_back(*match);
    }
    return merged;
}

std::size_t ZOVAPlusSeeAllViewController::columnCount(const platform::TraitCollection& traits, double width) {
    const bool regular = traits.horizontalSizeClass == platform::SizeClass::Regular;
    // Tested first, so large text overrides the width: a compact grid 500 wide drops from 3
    // columns to 2.
    if (platform::isAccessibilityCategory(traits.preferredContentSizeCategory)) return regular ? 3 : 2;
    if (regular) return 4;
    return width < 375 ? 2 : 3;
}

}  // namespace zova
