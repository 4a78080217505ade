/*
 * Runs a fetch, cuts the ordered results into sections, and repeats the fetch when the context
 * reports changes. A successful performFetch has to come first, because it stores the initial
 * sections and registers the observer that leads to contextChanged. That method compares the
 * stored lists with the fresh ones, swaps them, and then tells the delegate what differs. The
 * look-ups read the sections as last stored and fetch nothing themselves.
 */
#include "Platform/store/FetchedResultsController.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "Platform/foundation/Text.hpp"
#include "Platform/store/ManagedObjectContext.hpp"

namespace platform {

FetchedResultsControllerDelegate::~FetchedResultsControllerDelegate() = default;

// The constructor is private, so std::make_shared cannot reach it. Shared ownership is required
// because performFetch relies on weak_from_this().
std::shared_ptr<FetchedResultsController> FetchedResultsController::make(FetchRequest request,
                                                                         std::shared_ptr<ManagedObjectContext> context,
                                                                         std::optional<std::string> sectionNameKeyPath) {
    return std::shared_ptr<FetchedResultsController>(
        new FetchedResultsController(std::move(request), std::move(context), std::move(sectionNameKeyPath)));
}

FetchedResultsController::FetchedResultsController(FetchRequest request, std::shared_ptr<ManagedObjectContext> context,
                                                   std::optional<std::string> sectionNameKeyPath)
    : request_(std::move(request)), context_(std::move(context)), sectionNameKeyPath_(std::move(sectionNameKeyPath)) {}

FetchedResultsController::~FetchedResultsController() {
    // observer_ stays 0 until a fetch has succeeded, so there may be nothing to remove.
    if (observer_) context_->removeChangeObserver(observer_);
}

namespace {

// Turns a section value into the text that sections are compared by. Reals get six decimals, so
// 1.5 becomes "1.500000" and values differing only beyond that share a name. A missing value and a
// type not listed both give "".
std::string sectionName(const std::optional<Value>& value) {
    if (!value) return "";
    switch (value->type()) {
        case Value::Type::Text: return *value->text();
        case Value::Type::Integer: return std::to_string(*value->integerValue());
        case Value::Type::Real: return std::to_string(*value->realValue());
        case Value::Type::Boolean: return *value->boolValue() ? "1" : "0";
        case Value::Type::Date: return std::to_string(value->dateValue()->timeIntervalSince1970);
        default: return "";
    }
}

// The value at a key path through to-ones, read on the object.
std::optional<Value> valueAt(const std::shared_ptr<ManagedObject>& object, const std::string& keyPath) {
    // For "unit.course.title" this follows unit, then course, and reads title on the last object.
    // A to-one that yields no object ends the loop, and the result is empty.
    std::shared_ptr<ManagedObject> current = object;
    std::size_t start = 0;
    while (current) {
        std::size_t dot = keyPath.find('.', start);
        std::string part = keyPath.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (dot == std::string::npos) return current->value(part);
        current = current->toOne(part);
        start = dot + 1;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<FetchedResultsSectionInfo>> FetchedResultsController::load(Error* error) {
    auto objects = context_->fetch(request_, error);
    if (!objects) return std::nullopt;
    std::vector<FetchedResultsSectionInfo> sections;
    for (auto& object : *objects) {
        std::string name = sectionNameKeyPath_ ? sectionName(valueAt(object, *sectionNameKeyPath_)) : "";
        // Only the last section is compared, so names in the order A, A, B, A make three sections:
        // A, B, A. Sorting by the section key first keeps equal names together.
        if (sections.empty() || sections.back().name != name) sections.push_back(FetchedResultsSectionInfo{name, {}});
        sections.back().objects.push_back(object);
    }
    return sections;
}

bool FetchedResultsController::performFetch(Error* error) {
    auto sections = load(error);
    // A failed fetch keeps the earlier sections and does not register the observer.
    if (!sections) return false;
    sections_ = std::move(*sections);
    // Registers once, however often the fetch is repeated. The capture is weak so the observer
    // doesn't keep the controller alive, which would stop the destructor from removing it. Locking
    // it in the callback holds the controller until the delegate calls are done.
    if (!observer_) {
        std::weak_ptr<FetchedResultsController> weak = weak_from_this();
        observer_ = context_->addChangeObserver([weak](const ManagedObjectContext::Changes& changes) {
            if (auto self = weak.lock()) self->contextChanged(changes.updated);
        });
    }
    return true;
}

void FetchedResultsController::contextChanged(const std::vector<ObjectID>& updatedIDs) {
    // The local shared pointer keeps the delegate alive through all the calls below.
    auto delegate = delegate_.lock();
    if (!delegate) return;
    auto fresh = load(nullptr);
    if (!fresh) return;
    using Type = FetchedResultsControllerDelegate::ChangeType;
    // Objects are matched by address. Both lists own their objects until the comparison is over,
    // so an address cannot be reused by another object meanwhile.
    std::unordered_map<const ManagedObject*, IndexPath> before, after;
    for (std::size_t s = 0; s < sections_.size(); ++s)
        for (std::size_t r = 0; r < sections_[s].objects.size(); ++r) before[sections_[s].objects[r].get()] = {s, r};
    for (std::size_t s = 0; s < fresh->size(); ++s)
        for (std::size_t r = 0; r < (*fresh)[s].objects.size(); ++r) after[(*fresh)[s].objects[r].get()] = {s, r};
    std::unordered_set<ObjectID, ObjectIDHash> updated(updatedIDs.begin(), updatedIDs.end());

    std::unordered_set<std::string> oldNames, newNames;
    for (auto& section : sections_) oldNames.insert(section.name);
    for (auto& section : *fresh) newNames.insert(section.name);

    struct ObjectChange {
        std::shared_ptr<ManagedObject> object;
        std::optional<IndexPath> from;
        Type type;
        std::optional<IndexPath> to;
    };
    // Deletes are collected first, with positions in the old list; inserts, moves and updates
    // follow in the order of the new list.
    std::vector<ObjectChange> changes;
    for (auto& section : sections_)
        for (auto& object : section.objects)
            if (!after.count(object.get())) changes.push_back({object, before[object.get()], Type::Delete, std::nullopt});
    for (auto& section : *fresh)
        for (auto& object : section.objects) {
            // An object that merely shifted is not reported: if row 0 is deleted, the one going
            // from row 1 to row 0 yields a change only when its ID is among the updated ones. Then
            // an unchanged position means Update and a different one Move.
            auto old = before.find(object.get());
            IndexPath now = after[object.get()];
            if (old == before.end()) changes.push_back({object, std::nullopt, Type::Insert, now});
            else if (updated.count(object->objectID()))
                changes.push_back({object, old->second, old->second == now ? Type::Update : Type::Move, now});
        }
    // Sections are matched by name. A deleted section's index refers to the old list, an inserted
    // one's to the new list.
    std::vector<std::pair<std::size_t, Type>> sectionChanges;
    for (std::size_t s = 0; s < sections_.size(); ++s)
        if (!newNames.count(sections_[s].name)) sectionChanges.push_back({s, Type::Delete});
    for (std::size_t s = 0; s < fresh->size(); ++s)
        if (!oldNames.count((*fresh)[s].name)) sectionChanges.push_back({s, Type::Insert});

    // The old sections are set aside because deleted ones are still passed to the delegate from
    // them. sections_ is replaced before the first call, so look-ups the delegate makes from any
    // callback see the new results. The swap also happens when there is nothing to report.
    auto old = std::move(sections_);
    sections_ = std::move(*fresh);
    if (changes.empty() && sectionChanges.empty()) return;
    delegate->controllerWillChangeContent(*this);
    for (auto& [index, type] : sectionChanges)
        delegate->controllerDidChangeSection(*this, type == Type::Delete ? old[index] : sections_[index], index, type);
    for (auto& change : changes) delegate->controllerDidChangeObject(*this, change.object, change.from, change.type, change.to);
    delegate->controllerDidChangeContent(*this);
}

std::vector<std::shared_ptr<ManagedObject>> FetchedResultsController::fetchedObjects() const {
    std::vector<std::shared_ptr<ManagedObject>> all;
    for (auto& section : sections_) all.insert(all.end(), section.objects.begin(), section.objects.end());
    return all;
}

std::shared_ptr<ManagedObject> FetchedResultsController::objectAtIndexPath(const IndexPath& indexPath) const {
    if (indexPath.section >= sections_.size() || indexPath.row >= sections_[indexPath.section].objects.size()) return nullptr;
    return sections_[indexPath.section].objects[indexPath.row];
}

// Searches section by section and compares pointers, so a different object standing for the same
// record is not found.
std::optional<IndexPath> FetchedResultsController::indexPathForObject(const std::shared_ptr<ManagedObject>& object) const {
    for (std::size_t s = 0; s < sections_.size(); ++s)
        for (std::size_t r = 0; r < sections_[s].objects.size(); ++r)
            if (sections_[s].objects[r] == object) return IndexPath{s, r};
    return std::nullopt;
}

namespace {

std::string indexTitleOf(const std::string& sectionName) {
    return Text::uppercased(Text::graphemeSubstring(sectionName, 0, 1));
}

}  // namespace

std::vector<std::string> FetchedResultsController::sectionIndexTitles() const {
    std::vector<std::string> titles;
    for (auto& section : sections_) {
        auto title = indexTitleOf(section.name);
        // Sections "Apple", "Avocado" and "Banana" give the titles "A" and "B", so a position
        // among the titles is not a section index.
        if (titles.empty() || titles.back() != title) titles.push_back(std::move(title));
    }
    return titles;
}

std::size_t FetchedResultsController::sectionForSectionIndexTitle(const std::string& title, std::size_t index) const {
    // With those three sections, "B" at title index 1 gives section 2. A title without a match and
    // index 5 also gives 2, the last section.
    for (std::size_t s = 0; s < sections_.size(); ++s)
        if (indexTitleOf(sections_[s].name) == title) return s;
    // Without this check, size() - 1 would wrap around to a huge unsigned number.
    if (sections_.empty()) return 0;
    return std::min(index, sections_.size() - 1);
}

}  // namespace platform
