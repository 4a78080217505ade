#pragma once
// The report-an-issue form, the first screen of the navigation stack that
// NUVStoryboardAdditions::instantiateProfileFeedbackVC makes. This is its least form: titled, it
// keeps the screenshot it was given and the asset and principal asset IDs and part number of the
// content the report is about, and shows them (the picture and a line of the two IDs); the fields and the
// sending come later in this class. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Platform/ui/controllers/ViewController.hpp"

namespace platform {
class Image;
class ImageView;
class Label;
class NavigationController;
}  // namespace platform

namespace zova {

class NUVProfileFeedbackViewController : public platform::ViewController {
public:
    static constexpr const char* StoryboardIdentifier = "SBIDProfileFeedbackVC";
    static constexpr const char* TitleKey = "VST.REPORTANISSUE.TITLE";
    // "%@" the asset ID, then the principal asset ID.
    static constexpr const char* AssetIDsFormatKey = "VST.REPORTISSUE.ASSETIDS.FORMAT";
    static constexpr double ScreenshotHeight = 240;

    // The form in its own navigation stack, as the scene makes it.
    static std::shared_ptr<platform::NavigationController> makeNavigationController();

    std::string_view className() const override { return "NUVProfileFeedbackViewController"; }

    // Replaces the screenshot attached before (none removes it).
    void attachAppScreenShot(std::shared_ptr<platform::Image> image);
    const std::shared_ptr<platform::Image>& appScreenShot() const { return appScreenShot_; }
    const std::optional<std::int64_t>& assetID() const { return assetID_; }
    void setAssetID(std::optional<std::int64_t> assetID);
    const std::optional<std::int64_t>& principalAssetID() const { return principalAssetID_; }
    void setPrincipalAssetID(std::optional<std::int64_t> principalAssetID);
    // The part number of the content the report is about; empty when none.
    const std::string& partNumber() const { return partNumber_; }
    void setPartNumber(std::string partNumber) { partNumber_ = std::move(partNumber); }

    void viewDidLoad() override;

private:
    void refresh();

    std::shared_ptr<platform::Image> appScreenShot_;
    std::optional<std::int64_t> assetID_;
    std::optional<std::int64_t> principalAssetID_;
    std::string partNumber_;
    std::shared_ptr<platform::ImageView> screenshotView_;
    std::shared_ptr<platform::Label> assetIDsLabel_;
};

}  // namespace zova
