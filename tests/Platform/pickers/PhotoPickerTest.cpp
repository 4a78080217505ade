/*
 * Drives a PhotoPickerViewController through the fixture's PickerDriver and checks which assets it
 * shows, what its delegate receives and how long a picked file lives. open() presents a picker
 * built from a configuration, the driver picks or cancels, and the recorder keeps the results.
 * Each result carries an item provider, which load() then asks for a file, waiting first for the
 * completion and then for the removal of the temporary copy. The completion runs off the main
 * queue, so what it sees goes through LoadSeen.
 */
#include "Platform/pickers/PhotoPickerViewController.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/pickers/ItemProvider.hpp"
#include "Platform/pickers/PhotoPickerDelegate.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "tests/Platform/pickers/PickerFixture.hpp"

namespace zovatest {
namespace {

using platform::ContentType;
using platform::ItemProvider;
using platform::PhotoPickerConfiguration;
using platform::PhotoPickerFilter;
using platform::PhotoPickerResult;
using platform::PhotoPickerViewController;

// Picking and cancelling arrive through the same callback; a cancel is told by its empty results.
class RecordingPhotoDelegate : public platform::PhotoPickerDelegate {
public:
    void pickerDidFinishPicking(PhotoPickerViewController& picker, const std::vector<PhotoPickerResult>& heard) override {
        ++calls;
        dismissedFirst = picker.isBeingDismissed() || !picker.presentingViewController();
        // Copies the results, which keeps their item providers usable after the picker has gone.
        results = heard;
    }
    int calls = 0;
    bool dismissedFirst = false;
    std::vector<PhotoPickerResult> results;
};

// What a file-representation completion saw while it ran.
struct LoadSeen {
    // Guards the plain fields below, which the completion fills in on another thread.
    std::mutex mutex;
    int calls = 0;
    std::optional<std::string> path;
    std::optional<platform::Error> error;
    bool existed = false;
    // Starts as true, so a completion that never ran cannot pass for one that ran in the
    // background.
    bool onMain = true;
    unsigned fileMode = 0, folderMode = 0;
    std::string bytes;
    // Atomic, so the wait can poll it without the mutex. It is set after the other fields, so once
    // it reads true they are filled in.
    std::atomic<bool> done{false};
};

// A file that can't be read gives an empty string, the same as an empty file, so callers that care
// check for existence separately.
std::string contentsOf(const std::string& path) {
    auto data = platform::readFile(path);
    return data ? std::string(data->begin(), data->end()) : std::string();
}

class PhotoPickerTest : public PickerTest {
protected:
    std::shared_ptr<PhotoPickerViewController> open(PhotoPickerConfiguration configuration) {
        auto picker = std::make_shared<PhotoPickerViewController>(configuration);
        picker->setDelegate(delegate);
        show(picker);
        return picker;
    }
    // Loads the provider's file as `type`, copying it to `keep` inside the completion when given.
    void load(const ItemProvider& provider, const ContentType& type, LoadSeen& seen, const std::string& keep = "") {
        // `seen` is captured by reference and must outlive the completion, while `keep` is copied
        // into it.
        provider.loadFileRepresentation(type, [&seen, keep](const std::optional<platform::URL>& url, const std::optional<platform::Error>& error) {
            std::lock_guard lock(seen.mutex);
            ++seen.calls;
            seen.onMain = platform::DispatchQueue::main()->isCurrent();
            seen.error = error;
            // Everything about the file is gathered here, while the completion runs, because the
            // file is deleted once it returns. A failed load has no URL and leaves these fields at
            // their starting values.
            if (url) {
                seen.path = url->path();
                seen.existed = std::filesystem::exists(*seen.path);
                seen.fileMode = modeOf(*seen.path);
                seen.folderMode = modeOf(std::filesystem::path(*seen.path).parent_path().string());
                seen.bytes = contentsOf(*seen.path);
                if (!keep.empty()) std::filesystem::copy_file(*seen.path, keep);
            }
            seen.done = true;
        });
        // A failed ASSERT here returns from load() alone; the calling test goes on to its own
        // checks.
        ASSERT_TRUE(settleUntil([&] { return seen.done.load(); }));
        // The removal follows the completion on its queue.
        ASSERT_TRUE(settleUntil([&] {
            // With no path there is nothing to wait for, so a failed load passes at once.
            std::lock_guard lock(seen.mutex);
            return !seen.path || !std::filesystem::exists(*seen.path);
        }));
    }

    std::shared_ptr<RecordingPhotoDelegate> delegate = std::make_shared<RecordingPhotoDelegate>();
};

TEST_F(PhotoPickerTest, TheFilterDecidesWhichAssetsTheGridShows) {
    // The last number sets the order: 3 is the newest and 1 the oldest, so the full grid reads
    // newer, video, photo.
    const std::string photo = addPhoto(40, 30, 1), video = addVideo(2), newer = addPhoto(30, 40, 3);
    const std::string photoName = fileNameOf(photo), videoName = fileNameOf(video), newerName = fileNameOf(newer);
    struct Case {
        const char* what;
        std::optional<PhotoPickerFilter> filter;
        std::vector<std::string> shown;  // newest first
    };
    // Asking for either kind and setting no filter must give the same full list.
    const Case cases[] = {
        {"images", PhotoPickerFilter::images(), {newerName, photoName}},
        {"videos", PhotoPickerFilter::videos(), {videoName}},
        {"any of both", PhotoPickerFilter::anyOf({PhotoPickerFilter::images(), PhotoPickerFilter::videos()}), {newerName, videoName, photoName}},
        {"no filter", std::nullopt, {newerName, videoName, photoName}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto configuration = PhotoPickerConfiguration::withSharedLibrary();
        configuration.filter = c.filter;
        auto picker = open(configuration);
        EXPECT_EQ(pickers->shownNames(), c.shown);
        // Each shown asset has its cell, labelled and identified for the screen reader.
        for (const auto& asset : picker->shownAssets()) EXPECT_TRUE(driver->findByIdentifier(asset.localIdentifier)) << asset.filename;
        // What the filter leaves out cannot be picked either.
        for (const std::string& name : {photoName, videoName, newerName}) {
            // The rows that show all three names skip each one here; the images and videos rows
            // are those that try a refused pick. The failure text has to name the asset, so that
            // it can be traced.
            if (std::find(c.shown.begin(), c.shown.end(), name) != c.shown.end()) continue;
            EXPECT_FALSE(pickers->pick(name)) << name;
            EXPECT_NE(pickers->lastFailure().find(name), std::string::npos) << pickers->lastFailure();
        }
        // A refused pick must not finish the picker, which still has to be open for the cancel
        // below.
        EXPECT_EQ(delegate->calls, 0);
        ASSERT_TRUE(pickers->cancel()) << pickers->lastFailure();
        // The cancel just counted as one call; without this the next row's check for 0 would fail.
        delegate->calls = 0;
    }
}

// Follows one file from the library to a temporary copy and on to the caller's own copy. Of the
// three, the temporary one alone must be gone at the end.
TEST_F(PhotoPickerTest, APickedPhotosFileExistsOnlyWhileTheCompletionRuns) {
    const std::string older = addPhoto(40, 30, 1), photo = addPhoto(30, 40, 2);
    auto configuration = PhotoPickerConfiguration::withSharedLibrary();
    configuration.filter = PhotoPickerFilter::images();
    configuration.preferredAssetRepresentationMode = PhotoPickerConfiguration::AssetRepresentationMode::Current;
    auto picker = open(configuration);
    ASSERT_TRUE(pickers->pick(fileNameOf(photo))) << pickers->lastFailure();

    ASSERT_EQ(delegate->calls, 1);
    EXPECT_TRUE(delegate->dismissedFirst);
    EXPECT_TRUE(picker->hasFinished());
    ASSERT_EQ(delegate->results.size(), 1u);
    EXPECT_EQ(delegate->results[0].assetIdentifier, photo);
    // Shares ownership of the provider, which is used below when the picker is already dismissed.
    auto provider = delegate->results[0].itemProvider;
    ASSERT_TRUE(provider);
    EXPECT_TRUE(provider->hasItemConformingToType(ContentType::image()));
    EXPECT_FALSE(provider->hasItemConformingToType(ContentType::movie()));
    EXPECT_EQ(provider->suggestedName(), fileNameOf(photo));

    // Read from the library before loading, as the reference for both the temporary copy and the
    // kept one.
    const std::string original = contentsOf(folder + "/" + fileNameOf(photo));
    const std::string kept = container.path() + "/kept.jpg";
    LoadSeen seen;
    load(*provider, ContentType::image(), seen, kept);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_FALSE(seen.error);
    ASSERT_TRUE(seen.path);
    EXPECT_TRUE(seen.existed);
    EXPECT_FALSE(seen.onMain) << "loaded on a background queue";
    // The added slash makes this a test for being inside the folder; a sibling whose name merely
    // begins the same would not match.
    EXPECT_TRUE(seen.path->starts_with(platform::AppContainer::temporaryPath() + "/")) << *seen.path;
    EXPECT_NE(*seen.path, folder + "/" + fileNameOf(photo)) << "a copy, not the library's file";
    EXPECT_EQ(seen.bytes, original);
    // Octal modes: 0600 lets the owner read and write the file, 0700 lets the owner alone enter
    // its folder.
    EXPECT_EQ(seen.fileMode, 0600u);
    EXPECT_EQ(seen.folderMode, 0700u);
    EXPECT_FALSE(std::filesystem::exists(*seen.path)) << "deleted after the completion returned";
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(*seen.path).parent_path())) << "its folder too";
    EXPECT_EQ(contentsOf(kept), original) << "the caller's own copy survives";
    EXPECT_TRUE(std::filesystem::exists(folder + "/" + fileNameOf(photo))) << "the library keeps its file";
    EXPECT_FALSE(pickers->photoPicker()) << "dismissed";
    (void)older;
}

TEST_F(PhotoPickerTest, AProviderRefusesATypeItsFileIsNotAndAFileThatWentAway) {
    const std::string video = addVideo(1);
    auto configuration = PhotoPickerConfiguration::withSharedLibrary();
    configuration.filter = PhotoPickerFilter::videos();
    open(configuration);
    ASSERT_TRUE(pickers->pick(0)) << pickers->lastFailure();
    ASSERT_EQ(delegate->results.size(), 1u);
    auto provider = delegate->results[0].itemProvider;
    EXPECT_TRUE(provider->hasItemConformingToType(ContentType::movie()));

    // A refused type still calls the completion, exactly once, with an error in place of a URL, so
    // a caller waiting on it is not left hanging.
    LoadSeen wrongType;
    load(*provider, ContentType::image(), wrongType);
    EXPECT_EQ(wrongType.calls, 1);
    EXPECT_FALSE(wrongType.path);
    ASSERT_TRUE(wrongType.error);
    EXPECT_EQ(wrongType.error->domain, ItemProvider::ErrorDomain);
    EXPECT_EQ(wrongType.error->code, ItemProvider::UnavailableType);

    // The asset goes away between the pick and the load. The provider outlives it, and the loss is
    // reported as a failed copy when the file is asked for.
    ASSERT_TRUE(library().removeAsset(video));
    LoadSeen gone;
    load(*provider, ContentType::movie(), gone);
    EXPECT_EQ(gone.calls, 1);
    EXPECT_FALSE(gone.path);
    ASSERT_TRUE(gone.error);
    EXPECT_EQ(gone.error->code, ItemProvider::CopyFailed);
    // Passes when the folder does not exist as well as when it is empty; a leftover from the
    // failed copy would break it.
    EXPECT_FALSE(std::filesystem::exists(platform::AppContainer::temporaryPath() + "/" + ItemProvider::FolderName) &&
                 !std::filesystem::is_empty(platform::AppContainer::temporaryPath() + "/" + ItemProvider::FolderName))
        << "nothing left behind";
}

TEST_F(PhotoPickerTest, ResultsCarryNoIdentifierWithoutALibrary) {
    addPhoto(20, 20, 1);
    // A default configuration, unlike withSharedLibrary(), yields no asset identifier, yet the
    // file can still be reached through the provider.
    open(PhotoPickerConfiguration{});
    ASSERT_TRUE(pickers->pick(0)) << pickers->lastFailure();
    ASSERT_EQ(delegate->results.size(), 1u);
    EXPECT_FALSE(delegate->results[0].assetIdentifier);
    EXPECT_TRUE(delegate->results[0].itemProvider);
}

TEST_F(PhotoPickerTest, CancelFinishesOnceWithoutResults) {
    addPhoto(20, 20, 1);
    auto picker = open(PhotoPickerConfiguration::withSharedLibrary());
    ASSERT_TRUE(pickers->cancel()) << pickers->lastFailure();
    EXPECT_EQ(delegate->calls, 1);
    EXPECT_TRUE(delegate->dismissedFirst);
    EXPECT_TRUE(delegate->results.empty());
    EXPECT_FALSE(pickers->photoPicker());
    // Whatever comes after the finish is refused and tells nobody.
    EXPECT_FALSE(picker->cancel());
    // The finished picker still lists its assets, so this names a real one: the refusal comes from
    // having finished, not from an unknown identifier.
    EXPECT_FALSE(picker->pick(picker->shownAssets().front().localIdentifier));
    EXPECT_EQ(delegate->calls, 1);
}

}  // namespace
}  // namespace zovatest
