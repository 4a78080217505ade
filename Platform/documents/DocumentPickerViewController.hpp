#pragma once
// The document picker ("DocumentPicker"): a navigation controller over the files folder (the
// setting ZOVA_FILES_DIR, else $HOME/Documents, or what a test set), one list screen per folder.
// A list shows the folder's subfolders, which a tap opens, and its files whose type by extension
// conforms to one of the picker's content types; other files, files of unknown extensions and
// hidden entries are not shown. Documents open in place: a tap on a file picks that file itself
// (no copy is made) and one document is picked at a time. Cancel sits on the right of every
// folder's bar. Picking or cancelling dismisses the picker, then tells the delegate once. Main
// thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/documents/DocumentPickerDelegate.hpp"
#include "Platform/foundation/ContentType.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"

namespace platform {

class DocumentPickerViewController : public NavigationController {
public:
    static constexpr const char* FilesFolderSetting = "ZOVA_FILES_DIR";

    explicit DocumentPickerViewController(std::vector<ContentType> contentTypes);
    ~DocumentPickerViewController() override;
    std::string_view className() const override { return "DocumentPicker"; }

    const std::vector<ContentType>& contentTypes() const { return contentTypes_; }
    std::shared_ptr<DocumentPickerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<DocumentPickerDelegate>& delegate) { delegate_ = delegate; }

    // The folder the picker starts in: a test's, else the setting, else $HOME/Documents.
    static std::string filesFolder();
    static void setFilesFolder(std::optional<std::string> folder);

    // What the list screens do; false when the picker already finished.
    bool pickDocument(const URL& url);
    bool cancel();
    bool hasFinished() const { return finished_; }

    void loadView() override;
    // DocumentPicker types=["platform.pdf","platform.image.png"] presented sheet
    std::string describeLine() const override;

private:
    void finish(const std::optional<URL>& picked);

    std::vector<ContentType> contentTypes_;
    std::weak_ptr<DocumentPickerDelegate> delegate_;
    bool finished_ = false;
};

}  // namespace platform
