/*
 * Turns a batch of list changes into a plan that maps each place before the batch to its place
 * after it, or into the first inconsistency found. planBatch settles sections first, because item
 * changes are accepted only in sections that carry on, and then does the same for items. At both
 * levels it marks the named old and new places, checks the counts, and lets fillSlots put the
 * unnamed survivors into the free places in order. BatchPlan's destination and isFresh then answer
 * from the filled tables, so they mean something only after planBatch has returned no error.
 */
#include "Platform/ui/lists/core/BatchUpdate.hpp"

#include <algorithm>
#include <map>

namespace platform {

namespace {

Error inconsistency(const std::string& text) { return makeError(ListErrorDomain, 1, "invalid batch update: " + text); }

std::string itemWord(std::size_t n) { return std::to_string(n) + (n == 1 ? " item" : " items"); }

// Fills the slots of one list after the batch: the ones named (inserted, moved in) are taken, the
// others get the survivors in order. False when the survivors do not fit (counts were checked).
template <class T>
bool fillSlots(std::vector<std::optional<T>>& slots, const std::vector<bool>& taken, const std::vector<T>& survivors) {
    std::size_t next = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (taken[i]) continue;
        if (next >= survivors.size()) return false;
        slots[i] = survivors[next++];
    }
    return next == survivors.size();
}

}  // namespace

// A group that names no places counts as nothing, so a batch holding only such groups is still
// empty.
bool BatchUpdate::empty() const {
    auto none = [](auto& groups) {
        return std::all_of(groups.begin(), groups.end(), [](auto& g) {
            // Item groups carry paths and section groups carry indexes; testing for the member
            // lets one lambda serve both.
            if constexpr (requires { g.paths; }) return g.paths.empty();
            else return g.indexes.empty();
        });
    };
    return none(insertedItems) && none(deletedItems) && none(reloadedItems) && movedItems.empty() &&
           none(insertedSections) && none(deletedSections) && none(reloadedSections) && movedSections.empty();
}

// Joins the groups without merging them or looking for duplicates; a place named by both batches
// is refused later by planBatch. Both batches must name places against the same before and after
// states, as no index is shifted.
void BatchUpdate::append(const BatchUpdate& other) {
    auto add = [](auto& to, const auto& from) { to.insert(to.end(), from.begin(), from.end()); };
    add(insertedItems, other.insertedItems);
    add(deletedItems, other.deletedItems);
    add(reloadedItems, other.reloadedItems);
    add(movedItems, other.movedItems);
    add(insertedSections, other.insertedSections);
    add(deletedSections, other.deletedSections);
    add(reloadedSections, other.reloadedSections);
    add(movedSections, other.movedSections);
}

std::optional<IndexPath> BatchPlan::destination(const IndexPath& before) const {
    // A path outside the tables gives none, the same answer as an item that leaves, so callers
    // can't tell the two apart.
    if (before.section >= itemTo.size() || before.row >= itemTo[before.section].size()) return std::nullopt;
    return itemTo[before.section][before.row];
}

bool BatchPlan::isFresh(const IndexPath& after) const {
    // A section with no origin was inserted or reloaded, which makes its items fresh without their
    // being listed one by one. A moved item is not fresh unless it lands among the reloaded or
    // entering ones.
    if (after.section < sectionFrom.size() && !sectionFrom[after.section]) return true;
    if (reloadedAfter.count(after)) return true;
    return std::any_of(entering.begin(), entering.end(), [&](auto& e) { return e.first == after; });
}

std::optional<Error> planBatch(const BatchUpdate& update, const std::vector<std::size_t>& before,
                               const std::vector<std::size_t>& after, BatchPlan& plan) {
    // The plan is cleared at once and filled along the way, so after an error it may be partly
    // filled and must not be used.
    plan = {};
    const std::size_t oldSections = before.size(), newSections = after.size();

    // Sections: what each old one does, what each new one is.
    enum class Old { Stays, Deleted, Reloaded, Moved };
    // Stays also means not named yet, which is how markOld notices a section named twice.
    std::vector<Old> oldFate(oldSections, Old::Stays);
    std::vector<bool> newTaken(newSections, false);
    // Read together with newTaken: taken with an origin is a move, taken without one is an insert,
    // and not taken is a place for a survivor.
    std::vector<std::optional<std::size_t>> newFrom(newSections);
    std::map<std::size_t, RowAnimation> sectionLeaving, sectionEntering;
    auto markOld = [&](std::size_t s, Old fate, const char* what) -> std::optional<Error> {
        if (s >= oldSections)
            return inconsistency(std::string(what) + " of section " + std::to_string(s) + ", but there were only " +
                                 std::to_string(oldSections) + " sections before the update");
        if (oldFate[s] != Old::Stays)
            return inconsistency("section " + std::to_string(s) + " is named twice among the deletes, reloads and moves");
        oldFate[s] = fate;
        return std::nullopt;
    };
    auto markNew = [&](std::size_t s, const char* what) -> std::optional<Error> {
        if (s >= newSections)
            return inconsistency(std::string(what) + " of section " + std::to_string(s) + ", but there are only " +
                                 std::to_string(newSections) + " sections after the update");
        if (newTaken[s])
            return inconsistency("section " + std::to_string(s) + " after the update is named twice among the inserts and moves");
        newTaken[s] = true;
        return std::nullopt;
    };
    for (auto& group : update.deletedSections)
        for (auto s : group.indexes) {
            if (auto e = markOld(s, Old::Deleted, "delete")) return e;
            sectionLeaving[s] = group.animation;
        }
    for (auto& group : update.reloadedSections)
        for (auto s : group.indexes) {
            if (auto e = markOld(s, Old::Reloaded, "reload")) return e;
            // A reloaded section leaves under its old number and, further down, enters under its
            // new one with this same animation.
            sectionLeaving[s] = group.animation;
        }
    for (auto& [from, to] : update.movedSections) {
        if (auto e = markOld(from, Old::Moved, "move")) return e;
        if (auto e = markNew(to, "move")) return e;
        newFrom[to] = from;
    }
    for (auto& group : update.insertedSections)
        for (auto s : group.indexes) {
            if (auto e = markNew(s, "insert")) return e;
            sectionEntering[s] = group.animation;
        }
    std::size_t deleted = 0, inserted = 0;
    for (auto fate : oldFate) deleted += fate == Old::Deleted;
    inserted = sectionEntering.size();
    // Moves don't change the number of sections. The subtraction can't wrap, since markOld lets
    // each old section be deleted only once. For example, 3 before with 1 deleted and 2 inserted
    // must make 4.
    if (newSections != oldSections - deleted + inserted)
        return inconsistency("the data source answers " + std::to_string(newSections) + " sections after the update, but " +
                             std::to_string(oldSections) + " before, " + std::to_string(deleted) + " deleted and " +
                             std::to_string(inserted) + " inserted make " + std::to_string(oldSections - deleted + inserted));
    // The survivors (reloaded ones too) fill the free places in order.
    std::vector<std::size_t> survivors;
    for (std::size_t s = 0; s < oldSections; ++s)
        if (oldFate[s] == Old::Stays || oldFate[s] == Old::Reloaded) survivors.push_back(s);
    // With 3 sections, deleting 0 and inserting at 1 leaves survivors 1 and 2: new section 0 comes
    // from 1, new 1 is the insert and new 2 comes from 2. The count check already makes free
    // places and survivors equal, so this is a second guard.
    if (!fillSlots(newFrom, newTaken, survivors)) return inconsistency("the sections after the update do not add up");
    plan.sectionTo.assign(oldSections, std::nullopt);
    plan.sectionFrom.assign(newSections, std::nullopt);
    for (std::size_t n = 0; n < newSections; ++n) {
        if (!newFrom[n]) {
            plan.freshSectionsAfter.insert(n);
            continue;
        }
        std::size_t o = *newFrom[n];
        // sectionTo and sectionFrom stay empty for a reloaded section, so the item steps below
        // skip it and refuse changes that name its items.
        if (oldFate[o] == Old::Reloaded) {
            plan.reloadedSectionsBefore.insert(o);
            plan.freshSectionsAfter.insert(n);
            plan.enteringSections.emplace_back(n, sectionLeaving[o]);
            continue;
        }
        plan.sectionTo[o] = n;
        plan.sectionFrom[n] = o;
    }
    for (auto& [s, a] : sectionLeaving) plan.leavingSections.emplace_back(s, a);
    // Reloaded sections were added in the loop above, so they come before the inserted ones; the
    // list as a whole is not sorted by section.
    for (auto& [s, a] : sectionEntering) plan.enteringSections.emplace_back(s, a);

    // Items, in the sections that carry on.
    auto oldItemSection = [&](const IndexPath& p, const char* what) -> std::optional<Error> {
        // The order of the checks matters: the section must be known to exist before sectionTo and
        // before are indexed with it. Passing all three also makes the path valid for oldItems.
        if (p.section >= oldSections)
            return inconsistency(std::string(what) + " of item " + p.description() + ", but there were only " +
                                 std::to_string(oldSections) + " sections before the update");
        if (!plan.sectionTo[p.section])
            return inconsistency(std::string(what) + " of item " + p.description() + " in section " +
                                 std::to_string(p.section) + ", which the same update deletes or reloads");
        if (p.row >= before[p.section])
            return inconsistency(std::string(what) + " of item " + p.description() + ", but section " +
                                 std::to_string(p.section) + " had " + itemWord(before[p.section]) + " before the update");
        return std::nullopt;
    };
    auto newItemSection = [&](const IndexPath& p, const char* what) -> std::optional<Error> {
        if (p.section >= newSections)
            return inconsistency(std::string(what) + " of item " + p.description() + ", but there are only " +
                                 std::to_string(newSections) + " sections after the update");
        // Items of an inserted or reloaded section come whole from the data source, so naming one
        // of them singly is an error, not a repetition to be ignored.
        if (!plan.sectionFrom[p.section])
            return inconsistency(std::string(what) + " of item " + p.description() + " in section " +
                                 std::to_string(p.section) + ", which the same update inserts or reloads");
        if (p.row >= after[p.section])
            return inconsistency(std::string(what) + " of item " + p.description() + ", but section " +
                                 std::to_string(p.section) + " has " + itemWord(after[p.section]) + " after the update");
        return std::nullopt;
    };
    enum class Item { Stays, Deleted, Reloaded, MovedOut };
    std::vector<std::vector<Item>> oldItems(oldSections);
    for (std::size_t s = 0; s < oldSections; ++s) oldItems[s].assign(before[s], Item::Stays);
    std::vector<std::vector<std::optional<IndexPath>>> newItemFrom(newSections);
    std::vector<std::vector<bool>> newItemTaken(newSections);
    for (std::size_t s = 0; s < newSections; ++s) {
        newItemFrom[s].assign(after[s], std::nullopt);
        newItemTaken[s].assign(after[s], false);
    }
    auto markOldItem = [&](const IndexPath& p, Item fate, const char* what) -> std::optional<Error> {
        if (auto e = oldItemSection(p, what)) return e;
        auto& slot = oldItems[p.section][p.row];
        if (slot != Item::Stays) {
            const char* was = slot == Item::Deleted ? "deleted" : slot == Item::Reloaded ? "reloaded" : "moved";
            return inconsistency(std::string(what) + " of item " + p.description() + ", which the same update already " + was);
        }
        slot = fate;
        return std::nullopt;
    };
    auto markNewItem = [&](const IndexPath& p, const char* what) -> std::optional<Error> {
        if (auto e = newItemSection(p, what)) return e;
        if (newItemTaken[p.section][p.row])
            return inconsistency(std::string(what) + " of item " + p.description() +
                                 " after the update, a place the same update already fills");
        newItemTaken[p.section][p.row] = true;
        return std::nullopt;
    };
    // Kept as paths before the batch, because where they end up is known only once itemTo is
    // filled.
    std::vector<IndexPath> reloadedBefore;
    for (auto& group : update.deletedItems)
        for (auto& p : group.paths) {
            if (auto e = markOldItem(p, Item::Deleted, "delete")) return e;
            plan.leaving.emplace_back(p, group.animation);
        }
    for (auto& group : update.reloadedItems)
        for (auto& p : group.paths) {
            // A reloaded item counts as a survivor: it keeps its place in the order and appears in
            // neither leaving nor entering.
            if (auto e = markOldItem(p, Item::Reloaded, "reload")) return e;
            reloadedBefore.push_back(p);
        }
    for (auto& [from, to] : update.movedItems) {
        if (auto e = markOldItem(from, Item::MovedOut, "move")) return e;
        if (auto e = markNewItem(to, "move")) return e;
        // The source is written with its old section and row, so a move may cross sections; the
        // entry then sits in the destination's table but points into another section's.
        newItemFrom[to.section][to.row] = from;
    }
    for (auto& group : update.insertedItems)
        for (auto& p : group.paths) {
            if (auto e = markNewItem(p, "insert")) return e;
            plan.entering.emplace_back(p, group.animation);
        }
    // Counts per carried-on section.
    for (std::size_t n = 0; n < newSections; ++n) {
        // Inserted and reloaded sections have no earlier count to compare with; whatever the data
        // source answers for them is accepted.
        if (!plan.sectionFrom[n]) continue;
        std::size_t o = *plan.sectionFrom[n];
        std::size_t dels = 0, outs = 0, ins = 0, ins2 = 0;
        for (auto fate : oldItems[o]) dels += fate == Item::Deleted, outs += fate == Item::MovedOut;
        // Only moves have written to newItemFrom so far, so a taken place with an origin was moved
        // in (ins2) and one without was inserted (ins).
        for (std::size_t r = 0; r < after[n]; ++r)
            if (newItemTaken[n][r]) (newItemFrom[n][r] ? ins2 : ins) += 1;
        // A move within the section counts once as out and once as in, and so cancels. Each old
        // item has a single fate, so the subtraction can't go below zero. With 5 before, 1
        // deleted, 1 moved out and 2 inserted, 5 are expected.
        std::size_t expected = before[o] - dels - outs + ins + ins2;
        if (after[n] != expected) {
            std::string where = o == n ? "section " + std::to_string(n) : "section " + std::to_string(n) + " (section " +
                                                                             std::to_string(o) + " before)";
            return inconsistency(where + " has " + itemWord(after[n]) + " after the update, but " +
                                 itemWord(before[o]) + " before, " + std::to_string(dels) + " deleted, " +
                                 std::to_string(outs) + " moved out, " + std::to_string(ins) + " inserted and " +
                                 std::to_string(ins2) + " moved in make " + std::to_string(expected));
        }
    }
    // Where every item goes: the survivors of each section fill the free places in order.
    plan.itemTo.resize(oldSections);
    // Starts with no destination anywhere; items that are deleted, or whose section is deleted or
    // reloaded, keep that.
    for (std::size_t o = 0; o < oldSections; ++o) plan.itemTo[o].assign(before[o], std::nullopt);
    for (std::size_t n = 0; n < newSections; ++n) {
        if (!plan.sectionFrom[n]) continue;
        std::size_t o = *plan.sectionFrom[n];
        std::vector<IndexPath> stay;
        for (std::size_t r = 0; r < before[o]; ++r)
            if (oldItems[o][r] == Item::Stays || oldItems[o][r] == Item::Reloaded) stay.push_back({o, r});
        // The copy starts with the origins of items moved in, and fillSlots adds the survivors
        // around them.
        auto slots = newItemFrom[n];
        if (!fillSlots(slots, newItemTaken[n], stay)) return inconsistency("the items of section " + std::to_string(n) + " do not add up");
        for (std::size_t r = 0; r < after[n]; ++r)
            if (slots[r]) plan.itemTo[slots[r]->section][slots[r]->row] = IndexPath{n, r};
    }
    // Has to come after itemTo is complete, as destination reads it. Deleting row 0 and reloading
    // row 2 of one section, with nothing else changed, puts row 1 in reloadedAfter.
    for (auto& p : reloadedBefore)
        if (auto to = plan.destination(p)) plan.reloadedAfter.insert(*to);
    return std::nullopt;
}

}  // namespace platform
