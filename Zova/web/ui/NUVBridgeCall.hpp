#pragma once
// One bridge call as the dispatcher hands it to a route: the request, what the host shows, and
// the facts worked out once for it (the prelude). Facts may be missing; the integer accessors
// give 0 then.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Platform/net/URLRequest.hpp"

namespace platform {
class NavigationController;
class ViewController;
class WebView;
}  // namespace platform

namespace zova {

class NUVCommunicationAssetUserData;
class NUVLearnAssetUserData;
class NUVTrainingCourse;

struct NUVBridgeCall {
    enum AssetType : std::int64_t { LearnAsset = 1, Communication = 2, Course = 3 };

    explicit NUVBridgeCall(platform::URLRequest request) : request(std::move(request)) {}

    platform::URLRequest request;
    std::shared_ptr<NUVCommunicationAssetUserData> communication;
    std::shared_ptr<NUVLearnAssetUserData> learnAsset;
    std::shared_ptr<NUVTrainingCourse> course;
    std::shared_ptr<platform::WebView> webView;
    std::shared_ptr<platform::ViewController> controller;
    std::int64_t assetType = 0;

    // The prelude: values as stored (a number or a numeric text).
    std::optional<platform::Value> assetID;
    std::optional<platform::Value> principalID;
    std::optional<std::string> partNumber;
    std::optional<platform::Value> assessmentIDs;
    bool isLearnAsset = false;
    std::optional<std::string> sessionName;
    std::optional<std::string> eventTitle;
    std::optional<std::string> assessmentType;
    // The content descriptor the assessment routes take.
    platform::Dictionary descriptor;

    const platform::URL& url() const { return request.url; }
    // The fact's integer value, 0 when missing.
    std::int64_t assetIDInteger() const;
    std::int64_t principalIDInteger() const;
    // The has-assessments and is-completed flags of the learn asset (type 1) or the communication
    // (type 2); false otherwise.
    bool hasAssessments() const;
    bool isCompleted() const;
    // The package path of the learn asset's metadata when isLearnAsset, else the communication's.
    std::optional<std::string> packagePath() const;
    std::shared_ptr<platform::NavigationController> navigationController() const;
};

}  // namespace zova
