#pragma once
// One folder of the document picker ("DocumentFolder"): a plain list of its listing (folders with
// a disclosure, files with their kind, size and date), an empty state, and a footer when the
// folder holds more than the listing reads. A folder's row pushes its own screen; a file's row
// picks it. Only DocumentPickerViewController makes it.

#include <memory>
#include <string>

#include "Platform/documents/internal/DocumentFolderListing.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/lists/table/ListView.hpp"

namespace platform {

class DocumentPickerViewController;

namespace documents_detail {

class DocumentFolderViewController : public ViewController, public ListViewDataSource, public ListViewDelegate {
public:
    static constexpr const char* EmptyTitle = "No Documents";

    DocumentFolderViewController(const std::shared_ptr<DocumentPickerViewController>& picker, std::string folder);
    std::string_view className() const override { return "DocumentFolder"; }

    const std::string& folder() const { return folder_; }
    const DocumentFolderListing& listing() const { return listing_; }
    std::shared_ptr<ListView> listView() const { return list_; }

    void loadView() override;
    void viewDidLoad() override;

    std::size_t numberOfRows(ListView&, std::size_t) override { return listing_.entries.size(); }
    std::shared_ptr<ListCell> cellForRow(ListView& list, const IndexPath& path) override;
    std::optional<std::string> titleForFooter(ListView&, std::size_t) override;
    bool canEditRow(ListView&, const IndexPath&) override { return false; }
    void didSelectRow(ListView& list, const IndexPath& path) override;

private:
    std::weak_ptr<DocumentPickerViewController> picker_;
    std::string folder_;
    DocumentFolderListing listing_;
    std::shared_ptr<ListView> list_;
};

}  // namespace documents_detail
}  // namespace platform
