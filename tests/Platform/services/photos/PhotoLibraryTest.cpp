/*
 * Drives the shared photo library through a real folder and checks three views of it against each
 * other: what fetches return, what the index file and folder hold, and what observers hear. Assets
 * enter through the library's own calls or are written into the folder directly, and the next
 * fetch has to bring index and observers in line. Calling setFolder() again on the same folder
 * plays the part of a new process. Completions and notices run on other queues, so the tests wait
 * with settleUntil() or settle() before they read a result. Further tests cover access levels, the
 * answer to the permission prompt and the order of fetched assets.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/services/PhotoFetchOptions.hpp"
#include "tests/Platform/services/photos/PhotoLibraryFixture.hpp"

namespace zovatest {
namespace {

using platform::PhotoFetchOptions;
using platform::PhotoLibraryChange;
using Sort = PhotoFetchOptions::Sort;
using Type = PhotoAsset::MediaType;

// Reads the index from disk and not through the library, so a test sees what a new process would
// find. Empty if the file cannot be read.
std::optional<platform::Value> readIndexFile(const std::string& folder) {
    auto bytes = platform::readFile(folder + "/" + PhotoLibrary::IndexFileName);
    return bytes ? platform::JSON::parse(*bytes) : std::nullopt;
}

TEST_F(PhotoLibraryTest, TheIndexKeepsEachAssetAndFilesBehindItsBackComeAndGo) {
    const std::string photo = addPhoto(40, 30, 100);
    const std::string video = addVideo(200);
    // Registered after both additions, so whatever it hears comes from the steps below.
    auto recorder = std::make_shared<ChangeRecorder>();
    library().registerChangeObserver(recorder);

    auto assets = library().fetchAllAssets();
    ASSERT_EQ(assets.size(), 2u);
    // Captures the list by reference: after assets is fetched again, the same lambda searches the
    // new list. The result is dereferenced without a check, so the identifier must be in the list.
    auto byId = [&](const std::string& id) {
        return *std::find_if(assets.begin(), assets.end(), [&](const PhotoAsset& a) { return a.localIdentifier == id; });
    };
    // Copies, because assets is replaced further down while the file names of these two are still
    // needed.
    const PhotoAsset image = byId(photo), movie = byId(video);
    EXPECT_EQ(image.mediaType, Type::Image);
    EXPECT_EQ(image.creationDate, start.addingTimeInterval(100));
    EXPECT_EQ(image.pixelWidth, 40u);
    EXPECT_EQ(image.pixelHeight, 30u);
    EXPECT_EQ(image.duration, 0);
    // An identifier is the file stem plus a fixed suffix: the stem "Field trip" gives "Field
    // trip/L0/001". Without a label of its own, an asset shows the stem as its label.
    EXPECT_EQ(image.accessibilityLabel + PhotoAsset::IdentifierSuffix, photo) << "the file stem";
    EXPECT_EQ(movie.mediaType, Type::Video);
    EXPECT_EQ(movie.creationDate, start.addingTimeInterval(200));
    EXPECT_EQ(movie.pixelWidth, 320u);
    EXPECT_EQ(movie.pixelHeight, 240u);
    EXPECT_NEAR(movie.duration, 3.0, 0.05);

    const std::string indexPath = folder + "/" + PhotoLibrary::IndexFileName;
    // Index and folder are open to their owner alone.
    EXPECT_EQ(modeOf(indexPath), 0600u);
    EXPECT_EQ(modeOf(folder), 0700u);
    auto index = readIndexFile(folder);
    ASSERT_TRUE(index);
    ASSERT_EQ((*index)["assets"].array()->size(), 2u);

    // A set label is kept; clearing it goes back to the stem.
    ASSERT_TRUE(library().setAccessibilityLabel(photo, "Whiteboard after class"));
    // Reopened as by a new process: what the index holds, not the files' own dates.
    library().setFolder(folder);
    assets = library().fetchAllAssets();
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_EQ(byId(photo).accessibilityLabel, "Whiteboard after class");
    EXPECT_EQ(byId(photo).creationDate, start.addingTimeInterval(100));
    EXPECT_EQ(byId(video).creationDate, start.addingTimeInterval(200));
    ASSERT_TRUE(library().setAccessibilityLabel(photo, ""));
    EXPECT_EQ(library().fetchAssetsWithLocalIdentifiers({photo}).at(0).accessibilityLabel + PhotoAsset::IdentifierSuffix, photo);
    // A notice would travel over the library's queue; letting that queue run first makes the empty
    // list below mean that none was sent.
    settle();
    EXPECT_TRUE(recorder->taken().empty()) << "reopening and labels change no assets";

    // Behind the library's back: a picture appears (with a file time of its own), a note that is
    // no picture is ignored, and the video vanishes.
    const std::string dropped = writeBehindBack("Field trip.png", pngOf(12, 9));
    const platform::Date fileTime{1'500'000'000};
    // The same instant as fileTime, converted because the file clock may count from another epoch
    // than the system clock.
    std::filesystem::last_write_time(dropped, std::filesystem::file_time_type::clock::from_sys(
                                                  std::chrono::sys_seconds(std::chrono::seconds(1'500'000'000))));
    writeBehindBack("notes.txt", platform::Data{'h', 'i'});
    std::filesystem::remove(folder + "/" + movie.filename);

    assets = library().fetchAllAssets();
    std::vector<std::string> byName{"Field trip/L0/001", photo};
    // The library picks the photo's file name itself, so its place relative to "Field trip.png" is
    // worked out here and not assumed.
    if (image.filename < "Field trip.png") std::swap(byName[0], byName[1]);
    ASSERT_EQ(identifiers(assets), byName) << "by file name";
    // The new picture sits wherever the photo does not: at 1 if the photo comes first, else at 0.
    const PhotoAsset appeared = assets[byName[0] == photo ? 1 : 0];
    EXPECT_EQ(appeared.pixelWidth, 12u);
    auto attributes = platform::FileManager::defaultManager().attributesOfItem(dropped);
    EXPECT_EQ(appeared.creationDate, attributes->creationDate.value_or(fileTime))
        << "its birth time where the file system keeps one, else its modification time";
    EXPECT_EQ(appeared.accessibilityLabel, "Field trip");
    settle();
    // The fetch above found both differences and reported them together, the insertion and the
    // removal in one change. The text note appears in neither list.
    auto heard = recorder->taken();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].change.insertedIdentifiers, std::vector<std::string>{"Field trip/L0/001"});
    EXPECT_EQ(heard[0].change.removedIdentifiers, std::vector<std::string>{video});
    EXPECT_TRUE(heard[0].onLibraryQueue);

    // Noticed once: the next fetch has nothing new to tell.
    (void)library().fetchAllAssets();
    settle();
    EXPECT_TRUE(recorder->taken().empty());
    // Still two entries: the dropped picture came in and the video went out, and the index on disk
    // follows.
    EXPECT_EQ((*readIndexFile(folder))["assets"].array()->size(), 2u);
}

TEST_F(PhotoLibraryTest, FetchOptionsChooseTypeOrderAndCount) {
    // Photos and videos alternate in time, at 10, 20, 30 and 40 seconds, so a fetch that ignored
    // the type would give a different list from one that filters.
    const std::string oldPhoto = addPhoto(8, 8, 10);
    const std::string oldVideo = addVideo(20);
    const std::string newPhoto = addPhoto(8, 8, 30);
    const std::string newVideo = addVideo(40);
    struct Case {
        const char* name;
        PhotoFetchOptions options;
        std::vector<std::string> expected;
    };
    // An empty type takes images and videos alike, and a limit of 0 means no limit. The type is
    // applied before the limit: the newest image is the one from 30 seconds, although the video
    // from 40 is newer.
    const Case cases[] = {
        {"newest image", {Type::Image, Sort::CreationDateDescending, 1}, {newPhoto}},
        {"newest video", {Type::Video, Sort::CreationDateDescending, 1}, {newVideo}},
        {"all images newest first", {Type::Image, Sort::CreationDateDescending, 0}, {newPhoto, oldPhoto}},
        {"everything oldest first", {std::nullopt, Sort::CreationDateAscending, 0}, {oldPhoto, oldVideo, newPhoto, newVideo}},
        {"the three newest", {std::nullopt, Sort::CreationDateDescending, 3}, {newVideo, newPhoto, oldVideo}},
        {"a limit above the count", {Type::Video, Sort::CreationDateAscending, 9}, {oldVideo, newVideo}},
    };
    for (const Case& c : cases) EXPECT_EQ(identifiers(library().fetchAssets(c.options)), c.expected) << c.name;

    // Unknown identifiers are left out without an error, among them one whose stem points outside
    // the folder. The newest video comes first because it was asked for first, not because of its
    // date.
    EXPECT_EQ(identifiers(library().fetchAssetsWithLocalIdentifiers({newVideo, "missing/L0/001", oldPhoto, "../x/L0/001"})),
              (std::vector<std::string>{newVideo, oldPhoto}))
        << "the ones that exist, in the order asked";
}

TEST_F(PhotoLibraryTest, ChangesCommitWholeAndObserversHearThemWhileTheyLive) {
    const std::string kept = addPhoto(16, 12, 1);
    const std::string doomed = addPhoto(16, 12, 2);
    auto recorder = std::make_shared<ChangeRecorder>();
    auto dropped = std::make_shared<ChangeRecorder>();
    std::weak_ptr<ChangeRecorder> droppedWatch = dropped;
    library().registerChangeObserver(recorder);
    library().registerChangeObserver(dropped);
    // This was the last strong reference, so the weak pointer expires at once unless the library
    // holds one of its own.
    dropped.reset();
    EXPECT_TRUE(droppedWatch.expired()) << "the library holds its observers weakly";

    // onMain starts as true, so the later check for false passes just when a completion really ran
    // off the main thread.
    struct Outcome {
        bool success = false;
        std::optional<platform::Error> error;
        bool onMain = true;
    };
    // Outcome is a plain struct written on one thread and read on another. Storing done after it,
    // and reading done before it, makes the outcome visible to the waiting test.
    struct Pending {
        Outcome outcome;
        std::atomic<bool> done{false};  // set last, on a global queue
    };
    // Runs one change and waits for its completion. The state is shared with the completion, so it
    // stays alive even if the wait gives up first.
    auto perform = [&](std::function<void(platform::PhotoChangeRequest&)> block) {
        auto pending = std::make_shared<Pending>();
        library().performChanges(std::move(block), [pending](bool success, const std::optional<platform::Error>& error) {
            pending->outcome = {success, error, platform::isMainThread()};
            pending->done = true;
        });
        EXPECT_TRUE(settleUntil([&] { return pending->done.load(); }));
        return pending->outcome;
    };

    // A change that cannot be made whole makes nothing: the creation beside an unknown deletion
    // leaves no file.
    const auto before = std::filesystem::directory_iterator(folder);
    // Counts the entries of the folder, the index among them, so a leftover of any name would
    // change the number.
    const std::size_t filesBefore = std::distance(before, std::filesystem::directory_iterator());
    // The creation is asked for first and the impossible deletion second, so the refusal has to
    // cover a step that was valid by itself.
    auto refused = perform([&](platform::PhotoChangeRequest& request) {
        (void)request.creationRequestForAssetFromImage(platform::Image::withPixels(2, 2, platform::Data(16, 0xff)));
        request.deleteAssets({"no such/L0/001"});
    });
    EXPECT_FALSE(refused.success);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->domain, PhotoLibrary::ErrorDomain);
    EXPECT_EQ(refused.error->code, PhotoLibrary::NoSuchAsset);
    EXPECT_EQ(std::size_t(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator())),
              filesBefore);
    // A source file that does not exist refuses the change as bad input, a different code from
    // that of an unknown asset.
    auto missingVideo = perform([&](platform::PhotoChangeRequest& request) {
        (void)request.creationRequestForAssetFromVideo(container.path() + "/none.mp4");
    });
    EXPECT_EQ(missingVideo.error ? missingVideo.error->code : 0, PhotoLibrary::InvalidInput);
    // Gives a wrongly sent notice the time to arrive before the recorder is checked.
    settle();
    EXPECT_TRUE(recorder->taken().empty()) << "refused changes are not told";

    std::string createdImage, createdVideo;
    const std::string source = mediaFixturePath("clip.mp4");
    // Each creation request returns its identifier inside the block, before the change is
    // committed. The same identifiers must then turn up in the notice and in the fetch below.
    auto made = perform([&](platform::PhotoChangeRequest& request) {
        // Pixels take four bytes each: 30 × 20 × 4 = 2400. The other pictures follow the same sum,
        // such as 2 × 2 × 4 = 16.
        createdImage = request.creationRequestForAssetFromImage(platform::Image::withPixels(30, 20, platform::Data(2400, 0x33)));
        createdVideo = request.creationRequestForAssetFromVideo(source);
        request.deleteAssets({doomed});
    });
    EXPECT_TRUE(made.success);
    EXPECT_FALSE(made.error);
    EXPECT_FALSE(made.onMain) << "the completion runs on a global queue";
    auto heard = recorder->taken();
    ASSERT_EQ(heard.size(), 1u) << "the observers heard before the completion ran";
    // Both creations arrive in one notice, in the order the block asked for them.
    EXPECT_EQ(heard[0].change.insertedIdentifiers, (std::vector<std::string>{createdImage, createdVideo}));
    EXPECT_EQ(heard[0].change.removedIdentifiers, std::vector<std::string>{doomed});
    EXPECT_TRUE(heard[0].onLibraryQueue);

    auto found = library().fetchAssetsWithLocalIdentifiers({kept, doomed, createdImage, createdVideo});
    // The deleted asset drops out and the rest keep the order asked, so index 1 is the new image
    // and index 2 the new video. The lines below rely on these places.
    ASSERT_EQ(identifiers(found), (std::vector<std::string>{kept, createdImage, createdVideo}));
    EXPECT_EQ(found[1].pixelWidth, 30u);
    EXPECT_EQ(found[1].filename.substr(found[1].filename.size() - 4), ".jpg") << "pictures are stored as JPEG";
    // The video was copied in: the library's copy is its own, the source stays where it was.
    const PhotoAsset movie = found[2];
    auto resources = library().assetResources(movie);
    ASSERT_EQ(resources.size(), 1u);
    EXPECT_EQ(resources[0].valueForKey("filename"), platform::Value(movie.filename));
    EXPECT_EQ(movie.valueForKey("filename"), platform::Value(movie.filename));
    // The copy has as many bytes as its source.
    EXPECT_EQ(resources[0].valueForKey("fileSize"), platform::Value(std::int64_t(std::filesystem::file_size(source))));
    EXPECT_TRUE(std::filesystem::exists(source));
    EXPECT_EQ(modeOf(folder + "/" + movie.filename), 0600u);
    // Two names of one file, as a hard link would give, count as equivalent; false shows that the
    // library has a file of its own.
    EXPECT_FALSE(std::filesystem::equivalent(source, folder + "/" + movie.filename));

    // Content editing input: the image's own file, any queue; a video has no image URL.
    struct Input {
        std::atomic<bool> done{false};  // set last, on a global queue
        std::optional<platform::PhotoContentEditingInput> input;
    };
    for (const PhotoAsset& asset : {found[1], movie}) {
        // Held by the callback too, since it runs on a global queue and may outlast a wait that
        // fails.
        auto got = std::make_shared<Input>();
        library().requestContentEditingInput(asset, [got](const std::optional<platform::PhotoContentEditingInput>& input) {
            got->input = input;
            got->done = true;
        });
        ASSERT_TRUE(settleUntil([&] { return got->done.load(); }));
        ASSERT_TRUE(got->input);
        if (asset.mediaType == Type::Image) {
            ASSERT_TRUE(got->input->fullSizeImageURL);
            EXPECT_EQ(got->input->fullSizeImageURL->path(), folder + "/" + asset.filename);
        } else {
            EXPECT_FALSE(got->input->fullSizeImageURL);
        }
    }

    // Saving a picture, with a completion on main and without one.
    std::optional<std::optional<platform::Error>> saved;
    bool savedOnMain = false;
    // The outer optional fills when the completion runs, the inner one holds its error, so success
    // is a filled outer and an empty inner. Plain variables are enough here because this
    // completion runs on main, the thread that waits.
    library().saveImage(platform::Image::withPixels(4, 4, platform::Data(64, 0x10)), [&](const std::optional<platform::Error>& error) {
        savedOnMain = platform::isMainThread();
        saved = error;
    });
    ASSERT_TRUE(settleUntil([&] { return saved.has_value(); }));
    EXPECT_FALSE(*saved);
    EXPECT_TRUE(savedOnMain);
    library().saveImage(platform::Image::withPixels(4, 4, platform::Data(64, 0x20)));
    // With no completion to wait for, the notices are counted instead. The recorder was emptied
    // above, so two notices stand for the two saves.
    ASSERT_TRUE(settleUntil([&] { return recorder->count() == 2; }));
    for (const auto& h : recorder->taken()) EXPECT_EQ(h.change.insertedIdentifiers.size(), 1u);
    // The four are the kept photo, the image made in the change and the two saved ones; the
    // deleted photo is gone and the video is filtered out.
    EXPECT_EQ(library().fetchAssets({Type::Image, Sort::FileName, 0}).size(), 4u);
}

TEST_F(PhotoLibraryTest, ChangesNeedAccessAndReadingNeedsReadWrite) {
    const std::string existing = addPhoto(8, 8);
    struct Case {
        const char* name;
        Status addOnly;
        Status readWrite;
        bool creates;
        bool deletes;
        bool reads;
    };
    // Either level allows adding. Deleting the existing photo takes full read-write access, while
    // limited access can still read what it added itself.
    const Case cases[] = {
        {"nothing decided", Status::NotDetermined, Status::NotDetermined, false, false, false},
        {"both denied", Status::Denied, Status::Restricted, false, false, false},
        {"add only", Status::Authorized, Status::Denied, true, false, false},
        {"read-write", Status::NotDetermined, Status::Authorized, true, true, true},
        {"limited read-write", Status::NotDetermined, Status::Limited, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the statuses of the row before. A row's NotDetermined is then simply left unset.
        PhotoLibraryAuthorization::reset();
        if (c.addOnly != Status::NotDetermined) PhotoLibraryAuthorization::setAuthorizationStatus(Level::AddOnly, c.addOnly);
        if (c.readWrite != Status::NotDetermined) PhotoLibraryAuthorization::setAuthorizationStatus(Level::ReadWrite, c.readWrite);
        // Starts with an empty limited set, so the existing photo is outside it and pictures added
        // by an earlier row do not count.
        library().setLimitedIdentifiers({});

        std::optional<std::optional<platform::Error>> saved;
        library().saveImage(platform::Image::withPixels(2, 2, platform::Data(16, 0x80)),
                            [&](const std::optional<platform::Error>& error) { saved = error; });
        ASSERT_TRUE(settleUntil([&] { return saved.has_value(); }));
        // An empty inner optional means the save succeeded, which has to match whether the row
        // allows creating.
        EXPECT_EQ(!saved->has_value(), c.creates);
        if (saved->has_value()) {
            EXPECT_EQ((*saved)->domain, PhotoLibrary::ErrorDomain);
            EXPECT_EQ((*saved)->code, PhotoLibrary::AccessDenied);
        }
        // This call reports a refusal by an empty result, where saveImage hands over an error.
        EXPECT_EQ(library().addImageData(pngOf(2, 2), "png").has_value(), c.creates);
        // Limited access sees no photo outside its set (what the app added joins it), so it may
        // delete none of them either.
        EXPECT_EQ(!library().fetchAssetsWithLocalIdentifiers({existing}).empty(), c.deletes);
        // Under limited access the list is filled by the pictures this row has just added, so
        // reads is true although the existing photo stays hidden.
        EXPECT_EQ(!library().fetchAllAssets().empty(), c.reads);
        // Removal is tried just where it must be refused. In the read-write row it would succeed,
        // and the limited row and the final check still need the photo.
        if (!c.deletes) {
            EXPECT_FALSE(library().removeAsset(existing));
        }
    }
    // Full access again: the removal succeeds, which shows that the refused attempts left the
    // photo in place.
    PhotoLibraryAuthorization::setAuthorizationStatus(Level::ReadWrite, Status::Authorized);
    EXPECT_TRUE(library().removeAsset(existing));
    EXPECT_TRUE(library().fetchAssetsWithLocalIdentifiers({existing}).empty());
}

TEST_F(PhotoLibraryTest, TheDemoSettingAnswersThePromptWhenNoTestScriptedOne) {
    // The answer comes on a global queue.
    auto ask = [&](Level level) {
        // Both live on this stack frame and the callback holds references to them, so the function
        // has to wait for done before it returns. done is stored last, after the answer.
        std::atomic<Status> answer{Status::NotDetermined};
        std::atomic<bool> done{false};
        PhotoLibraryAuthorization::requestAuthorization(level, [&](Status status) {
            answer = status;
            done = true;
        });
        EXPECT_TRUE(settleUntil([&] { return done.load(); }));
        return answer.load();
    };
    struct Case {
        const char* setting;
        Status addOnly;
        Status readWrite;
    };
    // Unset and unknown words both end in a refusal. "limited" narrows read-write access alone;
    // add-only access becomes Authorized.
    const Case cases[] = {
        {nullptr, Status::Denied, Status::Denied},
        {"granted", Status::Authorized, Status::Authorized},
        {"limited", Status::Authorized, Status::Limited},
        {"yes", Status::Denied, Status::Denied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "unset");
        // Also takes the count of prompts back to zero, so the count below covers a single row.
        PhotoLibraryAuthorization::reset();
        // The environment belongs to the whole process, so the variable is removed again before
        // the next row or test. The 1 replaces a value that is already there.
        if (c.setting) ::setenv(PhotoLibraryAuthorization::DemoAnswerSetting, c.setting, 1);
        for (Level level : {Level::AddOnly, Level::ReadWrite}) {
            EXPECT_EQ(ask(level), level == Level::AddOnly ? c.addOnly : c.readWrite);
        }
        ::unsetenv(PhotoLibraryAuthorization::DemoAnswerSetting);
        // One prompt for each of the two levels, counted even when the setting gives the answer.
        EXPECT_EQ(PhotoLibraryAuthorization::promptsShown(), 2);
    }
    // A scripted answer wins over the setting.
    PhotoLibraryAuthorization::reset();
    ::setenv(PhotoLibraryAuthorization::DemoAnswerSetting, "granted", 1);
    // Differs from the Authorized that "granted" would give, so the result shows which of the two
    // was used.
    PhotoLibraryAuthorization::setPromptAnswer(Level::ReadWrite, Status::Restricted);
    EXPECT_EQ(ask(Level::ReadWrite), Status::Restricted);
    ::unsetenv(PhotoLibraryAuthorization::DemoAnswerSetting);
}

TEST_F(PhotoLibraryTest, ADamagedIndexIsRebuiltFromTheFilesWithoutLosingOne) {
    const std::string first = addPhoto(10, 10, 1);
    const std::string second = addPhoto(20, 10, 2);
    auto recorder = std::make_shared<ChangeRecorder>();
    library().registerChangeObserver(recorder);
    const std::string indexPath = folder + "/" + PhotoLibrary::IndexFileName;
    struct Case {
        const char* name;
        std::function<void()> damage;
    };
    // Three ways for an index to be unusable: text cut off in the middle, valid JSON without the
    // expected list, and a file one byte above the bound, grown by adding zero bytes.
    const Case cases[] = {
        {"not JSON", [&] { (void)platform::writeFileAtomically(indexPath, platform::Data{'{', '"', 'a'}); }},
        {"no list of assets", [&] { (void)platform::writeFileAtomically(indexPath, platform::Data{'{', '}'}); }},
        {"larger than the bound",
         [&] { std::filesystem::resize_file(indexPath, PhotoLibrary::MaximumIndexBytes + 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each row, so the count of one below belongs to this damage alone.
        platform::LogCapture log;
        c.damage();
        // The damage is done on disk first; setting the folder afterwards makes the library read
        // the file again instead of relying on what it had loaded.
        library().setFolder(folder);  // read again, as by a new process
        auto assets = library().fetchAllAssets();
        std::set<std::string> ids;
        for (const auto& asset : assets) ids.insert(asset.localIdentifier);
        // Identifiers follow the file names, so a rebuild from the folder arrives at the same
        // ones. A set, because order is not the point here.
        EXPECT_EQ(ids, (std::set<std::string>{first, second}));
        EXPECT_EQ(log.countContaining("photo index was damaged"), 1u);
        EXPECT_TRUE(std::filesystem::exists(folder + "/.index.damaged.json")) << "set aside, not thrown away";
        auto index = readIndexFile(folder);
        ASSERT_TRUE(index) << "written again";
        EXPECT_EQ((*index)["assets"].array()->size(), 2u);
        EXPECT_EQ(modeOf(indexPath), 0600u);
        // Lets the library's queue finish, so that a notice caused by the rebuild would be seen.
        settle();
        EXPECT_TRUE(recorder->taken().empty()) << "a rebuild is no change to the library";
    }
}

TEST_F(PhotoLibraryTest, AssetsOfOneDateComeInFileNameOrderWithOrWithoutALimit) {
    const std::string old = addPhoto(8, 8, 10);
    // Three photos at the same clock time, so their dates cannot decide the order and the file
    // name has to.
    std::vector<std::string> sameTime{addPhoto(8, 8, 50), addPhoto(8, 8, 50), addPhoto(8, 8, 50)};
    std::sort(sameTime.begin(), sameTime.end());  // identifiers follow the file stems
    struct Case {
        const char* name;
        PhotoFetchOptions options;
        std::vector<std::string> expected;
    };
    // Ties run by rising file name even when dates run downwards: the newest is sameTime[0], not
    // sameTime[2]. A limit gives the start of the unlimited list, so taking two yields sameTime[0]
    // and sameTime[1].
    const Case cases[] = {
        {"the newest", {Type::Image, Sort::CreationDateDescending, 1}, {sameTime[0]}},
        {"the two newest", {Type::Image, Sort::CreationDateDescending, 2}, {sameTime[0], sameTime[1]}},
        {"newest first", {std::nullopt, Sort::CreationDateDescending, 0}, {sameTime[0], sameTime[1], sameTime[2], old}},
        {"the oldest", {Type::Image, Sort::CreationDateAscending, 1}, {old}},
        {"oldest first, three", {Type::Image, Sort::CreationDateAscending, 3}, {old, sameTime[0], sameTime[1]}},
    };
    for (const Case& c : cases) EXPECT_EQ(identifiers(library().fetchAssets(c.options)), c.expected) << c.name;
}

// The folder's time tells whether names came or went since a listing; a time too close to that
// listing tells nothing, since a change just after it may carry the same coarse time.
TEST_F(PhotoLibraryTest, FilesBehindItsBackAreFoundWhateverTheFolderTimeSays) {
    (void)addPhoto(8, 8, 10);
    // Sets access and modification time together, in whole seconds. A failed assertion in here
    // leaves the lambda, not the test.
    auto setFolderTime = [&](std::time_t seconds) {
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
    };
    const std::time_t now = std::time(nullptr);
    // The rows build on one another and cannot be reordered: the first photo plus "behind 1.png"
    // makes 2, "behind 2.png" makes 3, and removing "behind 1.png" leaves 2.
    struct Case {
        const char* name;
        std::time_t folderTime;
        const char* added;
        const char* removed;
        // The change leaves the folder's time as it was, as a coarse clock may.
        bool sameTimeAfterChange;
        std::size_t count;
    } cases[] = {
        {"an hour-old folder, a file added", now - 3600, "behind 1.png", nullptr, false, 2},
        {"a folder changed a second before the listing, a file added", now - 1, "behind 2.png", nullptr, true, 3},
        {"the same, a file removed", now - 1, nullptr, "behind 1.png", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The time is set before the two fetches that follow, so the listing that the library
        // holds afterwards was made at this folder time. The second fetch finds the folder
        // unchanged.
        setFolderTime(c.folderTime);
        (void)library().fetchAllAssets();
        (void)library().fetchAllAssets();
        // Adding or removing a name moves the folder's modification time to the present. The first
        // row leaves it so, and the jump from an hour ago gives the change away.
        if (c.added) writeBehindBack(c.added, pngOf(4, 4));
        if (c.removed) std::filesystem::remove(folder + "/" + c.removed);
        // Puts the old time back, so comparing times shows no difference. The file is found just
        // because a time one second before the listing is too recent to rely on.
        if (c.sameTimeAfterChange) setFolderTime(c.folderTime);
        EXPECT_EQ(library().fetchAllAssets().size(), c.count);
    }
}

}  // namespace
}  // namespace zovatest
