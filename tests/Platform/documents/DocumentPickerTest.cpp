/*
 * Drives a document picker over a temporary folder of one-byte files and checks what it lists,
 * what a pick or a cancel tells its delegate, and what it refuses. SetUp fills the folder, names
 * it as the picker's files folder and builds a picker driver on top of the UI driver; each test
 * then presents a picker from a bare host controller. Picks and cancels go through the picker
 * driver, and the recording delegate keeps what came back for the test to compare. The files
 * folder and the access records belong to no single picker, so the fixture sets or clears them
 * around a test.
 */
#include "Platform/documents/DocumentPickerViewController.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "Platform/documents/DocumentPickerDelegate.hpp"
#include "Platform/documents/testing/DocumentPickerDriver.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/SecurityScopedAccess.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace {

using platform::ContentType;
using platform::DocumentPickerViewController;
using platform::URL;

// Takes a pick as the upload screen does: access started, the file number read, access stopped.
class RecordingPickerDelegate : public platform::DocumentPickerDelegate {
public:
    void documentPickerDidPickDocuments(DocumentPickerViewController& picker, const std::vector<URL>& urls) override {
        // Read inside the callback, since afterwards a test could not tell which came first, the
        // dismissal or the call. A picker that has already lost its presenter counts as dismissed
        // too.
        dismissedFirst = picker.isBeingDismissed() || !picker.presentingViewController();
        picked = urls;
        for (const URL& url : urls) {
            EXPECT_TRUE(platform::SecurityScopedAccess::startAccessing(url));
            if (auto attributes = platform::FileManager::defaultManager().attributesOfItem(url.path()))
                fileNumbers.push_back(attributes->systemFileNumber);
            platform::SecurityScopedAccess::stopAccessing(url);
        }
    }
    void documentPickerWasCancelled(DocumentPickerViewController& picker) override {
        dismissedFirst = picker.isBeingDismissed() || !picker.presentingViewController();
        ++cancels;
    }

    std::vector<URL> picked;
    std::vector<std::uint64_t> fileNumbers;
    int cancels = 0;
    bool dismissedFirst = false;
};

class DocumentPickerTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The records are static, so accesses from an earlier test would upset the exact count
        // checked after a pick.
        platform::SecurityScopedAccess::clearRecords();
        folder = container.path() + "/Files";
        for (const char* name : {"Report.PDF", "shelf.jpg", "demo.mov", "notes.txt", "song.mp3", "list.m3u", ".hidden.pdf",
                                 "Visits/Flagship.pdf", "Visits/plan.docx", "Empty/"}) {
            const std::string path = folder + "/" + name;
            // What stands before the last slash becomes a folder: "Visits/plan.docx" makes Visits
            // and then a file, while "Empty/" makes Empty and, ending in a slash, writes no file.
            const std::size_t slash = path.find_last_of('/');
            ASSERT_TRUE(platform::FileManager::defaultManager().createDirectory(path.substr(0, slash), true));
            if (path.back() != '/') {
                ASSERT_TRUE(platform::writeFileAtomically(path, platform::Data{'x'}));
            }
        }
        DocumentPickerViewController::setFilesFolder(folder);
        pickers = std::make_unique<platform::DocumentPickerDriver>(*driver);
        host = std::make_shared<platform::ViewController>();
        window->setRootViewController(host);
        driver->runUntilIdle();
    }
    void TearDown() override {
        // The folder setting is static and would outlive this fixture, so it is taken back here.
        // The picker driver was built on the UI driver, so it goes before the base class tears
        // down.
        DocumentPickerViewController::setFilesFolder(std::nullopt);
        pickers.reset();
        UITest::TearDown();
    }

    // The picker as the upload screen makes it: a type for each accepted extension, unknown ones skipped.
    std::shared_ptr<DocumentPickerViewController> present(const std::vector<std::string>& extensions) {
        std::vector<ContentType> types;
        for (const std::string& extension : extensions)
            if (auto type = ContentType::withFilenameExtension(extension)) types.push_back(*type);
        auto picker = std::make_shared<DocumentPickerViewController>(types);
        picker->setDelegate(delegate);
        host->present(picker, true);
        driver->settle();
        return picker;
    }

    platform::TemporaryContainer container;
    std::string folder;
    std::shared_ptr<platform::ViewController> host;
    std::shared_ptr<RecordingPickerDelegate> delegate = std::make_shared<RecordingPickerDelegate>();
    std::unique_ptr<platform::DocumentPickerDriver> pickers;
};

TEST_F(DocumentPickerTest, ShowsFoldersAndOnlyTheFilesOfItsTypes) {
    struct Case {
        std::vector<std::string> extensions;
        std::vector<std::string> shown;
    };
    // Folders come first whatever the types, then files by name. Report.PDF matches pdf despite
    // its case; list.m3u is expected to stay out even where m3u is asked for, and .hidden.pdf even
    // where pdf is.
    const Case cases[] = {
        {{"pdf", "unknownkind"}, {"Empty", "Visits", "Report.PDF"}},
        {{"jpg", "mov"}, {"Empty", "Visits", "demo.mov", "shelf.jpg"}},
        {{"mp3", "txt", "m3u"}, {"Empty", "Visits", "notes.txt", "song.mp3"}},
        {{"xyz"}, {"Empty", "Visits"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extensions.front());
        auto picker = present(c.extensions);
        EXPECT_EQ(pickers->shownNames(), c.shown);
        // Frees the host, which presents the next case's picker.
        ASSERT_TRUE(pickers->cancel()) << pickers->lastFailure();
    }
    // A kind's generic type takes every file of the kind.
    auto picker = std::make_shared<DocumentPickerViewController>(std::vector<ContentType>{ContentType::movie(), ContentType::image()});
    host->present(picker, false);
    driver->settle();
    EXPECT_EQ(pickers->shownNames(), (std::vector<std::string>{"Empty", "Visits", "demo.mov", "shelf.jpg"}));
    // Picking a folder opens it and leaves the picker up, so the next check reads the names inside
    // Visits.
    ASSERT_TRUE(pickers->pick("Visits")) << pickers->lastFailure();
    EXPECT_EQ(pickers->shownNames(), std::vector<std::string>{}) << "no PDFs or documents among images and movies";
}

TEST_F(DocumentPickerTest, APickDismissesAndHandsOverTheFileInPlaceWithItsNumber) {
    auto picker = present({"pdf", "docx"});
    ASSERT_TRUE(pickers->pick("Visits/plan.docx")) << pickers->lastFailure();
    ASSERT_EQ(delegate->picked.size(), 1u);
    EXPECT_EQ(delegate->picked[0], URL::fileURL(folder + "/Visits/plan.docx")) << "opened in place: no copy";
    struct stat info {};
    ASSERT_EQ(::stat((folder + "/Visits/plan.docx").c_str(), &info), 0);
    // A copy would have an inode of its own, so equal numbers show that the original was handed
    // over. The single element also shows that the callback ran once, because numbers are
    // appended.
    EXPECT_EQ(delegate->fileNumbers, std::vector<std::uint64_t>{static_cast<std::uint64_t>(info.st_ino)});
    EXPECT_TRUE(delegate->dismissedFirst);
    EXPECT_FALSE(host->presentedViewController());
    EXPECT_EQ(delegate->cancels, 0);
    // Access was granted, recorded and released.
    const auto records = platform::SecurityScopedAccess::records();
    // One record for the delegate's start and one for its stop, in that order, which leaves no
    // access open on the path.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[0].started);
    EXPECT_FALSE(records[1].started);
    EXPECT_EQ(records[0].path, folder + "/Visits/plan.docx");
    EXPECT_EQ(platform::SecurityScopedAccess::openAccesses(records[0].path), 0);
    // Once only.
    EXPECT_FALSE(picker->pickDocument(URL::fileURL(folder + "/Report.PDF")));
    EXPECT_FALSE(picker->cancel());
    EXPECT_EQ(delegate->picked.size(), 1u);

    // By index, in the order shown.
    delegate->picked.clear();
    (void)present({"pdf"});
    // Folders count in the index: Empty is 0, Visits is 1 and Report.PDF is 2.
    ASSERT_TRUE(pickers->pick(std::size_t{2})) << pickers->lastFailure();
    ASSERT_EQ(delegate->picked.size(), 1u);
    EXPECT_EQ(delegate->picked[0].lastPathComponent(), "Report.PDF");
}

TEST_F(DocumentPickerTest, CancelGivesTheCancelCallbackAndNoDocuments) {
    (void)present({"pdf"});
    ASSERT_TRUE(pickers->pick("Visits")) << pickers->lastFailure();
    // Cancelling from inside Visits ends the whole picker instead of going back up one folder.
    ASSERT_TRUE(pickers->cancel()) << pickers->lastFailure();
    EXPECT_EQ(delegate->cancels, 1);
    EXPECT_TRUE(delegate->dismissedFirst);
    EXPECT_TRUE(delegate->picked.empty());
    EXPECT_FALSE(host->presentedViewController());
    EXPECT_FALSE(pickers->pick("Report.PDF"));
}

TEST_F(DocumentPickerTest, AMissingFolderAndAHiddenOrUnshownNameCannotBePicked) {
    (void)present({"pdf"});
    EXPECT_FALSE(pickers->pick(".hidden.pdf"));
    EXPECT_FALSE(pickers->pick("notes.txt"));
    // Three names are shown, so 2 is the last valid index and 3 is the first one past the end.
    EXPECT_FALSE(pickers->pick(std::size_t{3}));
    ASSERT_TRUE(pickers->cancel());
    // Set before the next picker is made, so that one meets a folder that does not exist: it still
    // comes up, with a message in place of names.
    DocumentPickerViewController::setFilesFolder(folder + "/missing");
    (void)present({"pdf"});
    EXPECT_TRUE(pickers->shownNames().empty());
    EXPECT_TRUE(driver->findByText("This folder cannot be read."));
}

}  // namespace
