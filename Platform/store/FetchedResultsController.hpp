#pragma once
// A fetch kept current for a list: the results of a request in sections (consecutive records with
// the same value at sectionNameKeyPath; sort by that key first), and a delegate told of inserted,
// deleted, moved and updated records and of inserted and deleted sections whenever the context
// reports changes (its own, after a change and at save, and merged ones). Without a delegate the
// list keeps its results and tracks nothing; after setting one again, call performFetch.
// Used on the context's queue; the delegate is held weakly and called on that queue.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/store/FetchRequest.hpp"
#include "Platform/foundation/IndexPath.hpp"
#include "Platform/store/ManagedObject.hpp"

namespace platform {

class ManagedObjectContext;
class FetchedResultsController;

struct FetchedResultsSectionInfo {
    std::string name;  // the key's value as text; "" when it has none
    std::vector<std::shared_ptr<ManagedObject>> objects;
    std::size_t numberOfObjects() const { return objects.size(); }
};

class FetchedResultsControllerDelegate {
public:
    enum class ChangeType { Insert, Delete, Move, Update };
    virtual ~FetchedResultsControllerDelegate();
    virtual void controllerWillChangeContent(FetchedResultsController&) {}
    virtual void controllerDidChangeSection(FetchedResultsController&, const FetchedResultsSectionInfo&, std::size_t,
                                            ChangeType) {}
    // Insert: newIndexPath only; Delete: indexPath only; Move and Update: both (old, new).
    virtual void controllerDidChangeObject(FetchedResultsController&, const std::shared_ptr<ManagedObject>&,
                                           std::optional<IndexPath> /*indexPath*/, ChangeType,
                                           std::optional<IndexPath> /*newIndexPath*/) {}
    virtual void controllerDidChangeContent(FetchedResultsController&) {}
};

class FetchedResultsController : public std::enable_shared_from_this<FetchedResultsController> {
public:
    [[nodiscard]] static std::shared_ptr<FetchedResultsController> make(FetchRequest request, std::shared_ptr<ManagedObjectContext> context,
                                                          std::optional<std::string> sectionNameKeyPath = std::nullopt);
    ~FetchedResultsController();

    [[nodiscard]] bool performFetch(Error* error = nullptr);

    [[nodiscard]] std::shared_ptr<FetchedResultsControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<FetchedResultsControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    const FetchRequest& fetchRequest() const { return request_; }
    const std::shared_ptr<ManagedObjectContext>& managedObjectContext() const { return context_; }
    const std::optional<std::string>& sectionNameKeyPath() const { return sectionNameKeyPath_; }

    const std::vector<FetchedResultsSectionInfo>& sections() const { return sections_; }
    std::vector<std::shared_ptr<ManagedObject>> fetchedObjects() const;
    // Empty when the path lies outside the results.
    std::shared_ptr<ManagedObject> objectAtIndexPath(const IndexPath& indexPath) const;
    [[nodiscard]] std::optional<IndexPath> indexPathForObject(const std::shared_ptr<ManagedObject>& object) const;
    // A list's index: the first letter of each section's name, upper-cased, once for a run of
    // sections that share it ("" for a nameless section).
    std::vector<std::string> sectionIndexTitles() const;
    // The first section whose index title is `title`; else the section at `index`, kept inside the
    // sections (0 without any).
    std::size_t sectionForSectionIndexTitle(const std::string& title, std::size_t index) const;

private:
    FetchedResultsController(FetchRequest request, std::shared_ptr<ManagedObjectContext> context,
                             std::optional<std::string> sectionNameKeyPath);
    [[nodiscard]] std::optional<std::vector<FetchedResultsSectionInfo>> load(Error* error);
    void contextChanged(const std::vector<ObjectID>& updated);

    FetchRequest request_;
    std::shared_ptr<ManagedObjectContext> context_;
    std::optional<std::string> sectionNameKeyPath_;
    std::weak_ptr<FetchedResultsControllerDelegate> delegate_;
    std::vector<FetchedResultsSectionInfo> sections_;
    std::uint64_t observer_ = 0;
};

}  // namespace platform
