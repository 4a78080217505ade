/*
 * Asks the image manager for pictures from a library in a temporary folder and checks what comes
 * back, how often and on which thread. request() turns the callbacks of one request into a list of
 * Answer values, so a test compares the whole sequence at once. The first test covers sizes and
 * delivery modes, the second raw data and requests that end in an error. Later answers arrive on
 * main, which runs while the fixture settles, so waiting goes through settleUntil().
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/services/PhotoImageManager.hpp"
#include "tests/Platform/services/photos/PhotoLibraryFixture.hpp"

namespace zovatest {
namespace {

using platform::PhotoImageManager;
using platform::PhotoImageRequestOptions;
using Mode = PhotoImageManager::ContentMode;
using Delivery = PhotoImageRequestOptions::DeliveryMode;

struct Answer {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool degraded = false;
    bool onMain = false;
    std::string error;
    bool operator==(const Answer&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Answer& a) {
    return out << a.width << "x" << a.height << (a.degraded ? " degraded" : "") << (a.onMain ? " main" : "") << " " << a.error;
}

class PhotoImageManagerTest : public PhotoLibraryTest {
protected:
    std::vector<Answer> request(const PhotoAsset& asset, double width, double height, Mode mode,
                                PhotoImageRequestOptions options, std::vector<Answer>* beforeReturn = nullptr) {
        // Shared with the callback, so an answer that comes after this function has returned still
        // has a list to go into.
        auto answers = std::make_shared<std::vector<Answer>>();
        PhotoImageManager::defaultManager().requestImage(
            asset, width, height, mode, options, [answers](std::shared_ptr<platform::Image> image, const platform::Dictionary& info) {
                Answer answer;
                if (image) {
                    answer.width = image->width();
                    answer.height = image->height();
                }
                answer.degraded = info[PhotoImageManager::DegradedKey].boolValue().value_or(false);
                answer.onMain = platform::isMainThread();
                answer.error = info[PhotoLibrary::ErrorKey].textValue().value_or("");
                answers->push_back(answer);
            });
        // A copy of what had arrived when the call returned, which tells a synchronous answer from
        // one delivered later.
        if (beforeReturn) *beforeReturn = *answers;
        // Opportunistic delivery gives a degraded picture and then the final one; a synchronous or
        // high quality request gives one answer. An error also ends the wait, since a failed
        // request gives no second answer.
        const std::size_t expected = options.synchronous || options.deliveryMode == Delivery::HighQualityFormat ? 1 : 2;
        EXPECT_TRUE(settleUntil([&] { return answers->size() >= expected || (!answers->empty() && !answers->back().error.empty()); }));
        // One more round lets a surplus answer arrive, so that it shows up in the comparison.
        settle();
        return *answers;
    }
};

TEST_F(PhotoImageManagerTest, OpportunisticGivesDegradedThenFinalAndHighQualityGivesOne) {
    const std::string id = addPhoto(400, 300);
    const PhotoAsset photo = library().fetchAssetsWithLocalIdentifiers({id}).at(0);
    const PhotoAsset movie = library().fetchAssetsWithLocalIdentifiers({addVideo(5)}).at(0);
    // The grid's 78 × 78 points at scale 3.
    const double cell = 78 * 3;
    struct Case {
        const char* name;
        PhotoAsset asset;
        double width, height;
        Mode mode;
        PhotoImageRequestOptions options;
        std::vector<Answer> expected;
    };
    // Filling a 234 × 234 cell from 400 × 300 takes the larger scale, 234/300 = 0.78, giving 312 ×
    // 234; fitting takes the smaller, 234/400 = 0.585, giving 234 × 175.5, rounded to 176. The
    // degraded picture is a quarter of the filled size, 78 × 58.5, rounded to 78 × 59.
    const Case cases[] = {
        {"opportunistic aspect fill", photo, cell, cell, Mode::AspectFill, {Delivery::Opportunistic, false},
         {{78, 59, true, true, ""}, {312, 234, false, true, ""}}},
        {"high quality aspect fill", photo, cell, cell, Mode::AspectFill, {Delivery::HighQualityFormat, false},
         {{312, 234, false, true, ""}}},
        {"high quality aspect fit", photo, cell, cell, Mode::AspectFit, {Delivery::HighQualityFormat, false},
         {{234, 176, false, true, ""}}},
        {"never larger than the photo", photo, 2000, 2000, Mode::AspectFit, {Delivery::HighQualityFormat, false},
         {{400, 300, false, true, ""}}},
        {"full size", photo, PhotoImageManager::MaximumSize, PhotoImageManager::MaximumSize, Mode::AspectFit,
         {Delivery::HighQualityFormat, false}, {{400, 300, false, true, ""}}},
        {"a video's first frame", movie, 160, 160, Mode::AspectFit, {Delivery::HighQualityFormat, false},
         {{160, 120, false, true, ""}}},
    };
    for (const Case& c : cases) EXPECT_EQ(request(c.asset, c.width, c.height, c.mode, c.options), c.expected) << c.name;

    // Synchronous: once, on the caller's thread, before the call returns.
    std::vector<Answer> atReturn;
    // The synchronous flag overrides the opportunistic mode: the degraded step is left out.
    auto answers = request(photo, cell, cell, Mode::AspectFill, {Delivery::Opportunistic, true}, &atReturn);
    EXPECT_EQ(atReturn, (std::vector<Answer>{{312, 234, false, true, ""}}));
    EXPECT_EQ(answers, atReturn);
}

TEST_F(PhotoImageManagerTest, DataAndRefusalsAnswerOnceWithTheReason) {
    const std::string id = addPhoto(20, 10);
    const PhotoAsset photo = library().fetchAssetsWithLocalIdentifiers({id}).at(0);
    const auto bytes = platform::readFile(folder + "/" + photo.filename);

    std::optional<platform::Data> data;
    bool dataOnMain = false;
    bool answered = false;
    PhotoImageManager::defaultManager().requestImageData(photo, {}, [&](const std::optional<platform::Data>& d, const platform::Dictionary&) {
        data = d;
        dataOnMain = platform::isMainThread();
        answered = true;
    });
    ASSERT_TRUE(settleUntil([&] { return answered; }));
    // The stored bytes come back as they are in the file, with no new encoding.
    EXPECT_EQ(data, bytes);
    EXPECT_TRUE(dataOnMain);

    // An asset gone, a file that holds no picture, and read access withdrawn: one answer each,
    // without a picture, with the reason.
    const std::string broken = *library().addImageData(platform::Data(40, 1), "jpg");
    // Adding does not insist that the bytes decode, so this asset exists and fails when its
    // picture is asked for.
    const PhotoAsset unreadable = library().fetchAssetsWithLocalIdentifiers({broken}).at(0);
    // photo was fetched before the removal and stays usable as a value, now naming an asset that
    // is gone.
    ASSERT_TRUE(library().removeAsset(id));
    for (const PhotoAsset& asset : {photo, unreadable}) {
        auto answers = request(asset, 50, 50, Mode::AspectFit, {Delivery::Opportunistic, false});
        ASSERT_EQ(answers.size(), 1u) << asset.localIdentifier;
        EXPECT_EQ(answers[0].width, 0u);
        EXPECT_FALSE(answers[0].error.empty());
        EXPECT_TRUE(answers[0].onMain);
    }
    PhotoLibraryAuthorization::setAuthorizationStatus(Level::ReadWrite, Status::Denied);
    // The asset was fetched while access was granted, so it is the request that meets the
    // withdrawn access.
    auto refused = request(unreadable, 50, 50, Mode::AspectFit, {Delivery::HighQualityFormat, true});
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_FALSE(refused[0].error.empty());
}

}  // namespace
}  // namespace zovatest
