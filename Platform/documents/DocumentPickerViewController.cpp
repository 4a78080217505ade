/*
 * Runs one picking session as a navigation stack whose first screen lists the files folder. The
 * folder screens hold the picker weakly and report through pickDocument or cancel, which both end
 * in finish. The finished_ flag lets only the first of those calls through. The starting folder is
 * process-wide state, read when the stack is first filled, so an override must be set before the
 * view loads.
 */
#include "Platform/documents/DocumentPickerViewController.hpp"

#include <cstdlib>
#include <mutex>

#include "Platform/documents/internal/DocumentFolderViewController.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"

namespace platform {

namespace {

std::mutex folderMutex;
std::optional<std::string> folderOverride;

}  // namespace

DocumentPickerViewController::DocumentPickerViewController(std::vector<ContentType> contentTypes)
    : contentTypes_(std::move(contentTypes)) {
    auto& registry = ClassRegistry::shared();
    if (!registry.contains("DocumentPicker")) registry.registerClass("DocumentPicker", "NavigationScreen");
}

DocumentPickerViewController::~DocumentPickerViewController() = default;

std::string DocumentPickerViewController::filesFolder() {
    {
        std::lock_guard lock(folderMutex);
        if (folderOverride) return *folderOverride;
    }
    // A variable that is set but empty counts as unset, here and for HOME.
    if (const char* setting = std::getenv(FilesFolderSetting); setting && *setting) return setting;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "") + "/Documents";
}

void DocumentPickerViewController::setFilesFolder(std::optional<std::string> folder) {
    std::lock_guard lock(folderMutex);
    folderOverride = std::move(folder);
}

void DocumentPickerViewController::loadView() {
    ui_detail::requireMainThread("DocumentPickerViewController::loadView");
    NavigationController::loadView();
    // Screens already on the stack are kept; the root is added only to an empty one.
    if (viewControllers().empty()) {
        // The picker must already be owned by a shared_ptr when its view loads, or
        // shared_from_this throws.
        auto self = std::static_pointer_cast<DocumentPickerViewController>(shared_from_this());
        std::string root = filesFolder();
        while (root.size() > 1 && root.back() == '/') root.pop_back();
        setViewControllers({std::make_shared<documents_detail::DocumentFolderViewController>(self, root)}, false);
    }
}

bool DocumentPickerViewController::pickDocument(const URL& url) {
    ui_detail::requireMainThread("DocumentPickerViewController::pickDocument");
    if (finished_) return false;
    finish(url);
    return true;
}

bool DocumentPickerViewController::cancel() {
    ui_detail::requireMainThread("DocumentPickerViewController::cancel");
    if (finished_) return false;
    finish(std::nullopt);
    return true;
}

void DocumentPickerViewController::finish(const std::optional<URL>& picked) {
    // Set first, so a delegate that calls pickDocument or cancel from its callback gets false, not
    // a second report.
    finished_ = true;
    // Kept alive while the delegate runs, whoever held it.
    auto self = std::static_pointer_cast<DocumentPickerViewController>(shared_from_this());
    if (presentingViewController()) dismiss(true);
    auto delegate = delegate_.lock();
    if (!delegate) return;
    if (picked) {
        delegate->documentPickerDidPickDocuments(*this, {*picked});
    } else {
        delegate->documentPickerWasCancelled(*this);
    }
}

std::string DocumentPickerViewController::describeLine() const {
    std::string line(className());
    line += " types=[";
    for (std::size_t i = 0; i < contentTypes_.size(); ++i) line += (i ? "," : "") + DescribeNode::quoted(contentTypes_[i].identifier());
    line += "]";
    const std::string base = ViewController::describeLine();
    // Keeps what the base line says after the class name, so the types land between the two.
    return line + base.substr(className().size());
}

}  // namespace platform
