#pragma once
// The screen shown while both editions are installed: use the latest version and delete the
// previous one, with an illustration of the device. In the enterprise edition its button brings
// the store edition to the front (or the store's product sheet when that edition cannot be
// opened); in any other build it closes the screen. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/ui/declarative/Environment.hpp"
#include "Platform/ui/declarative/EnvironmentValues.hpp"
#include "Platform/ui/declarative/Node.hpp"
#include "Platform/ui/declarative/State.hpp"

namespace zova {

struct StorvexDeleteZOVAView {
    static constexpr const char* StateName = "StorvexDeleteZOVAView";
    static constexpr const char* ImageName = "NewZOVAImage";
    static constexpr const char* TitleKey = "VST.USE.LATEST.VERSION.ZOVA";
    static constexpr const char* MessageKey = "VST.DELETE.PREVIOUS.VERSION";
    static constexpr const char* OpenNewAppKey = "VST.OPEN.NEW.APP";
    static constexpr const char* DoneKey = "VST.DONE.TITLE";
    // Shorter than the factory's: a build of the maker's other apps counts here too.
    static constexpr const char* EnterprisePrefix = "com.qum.trelby";
    static constexpr double ImageSide = 50;
    static constexpr double LargeTextImageSide = 75;
    static constexpr double PhoneIllustrationWidth = 220;
    // On a tablet the illustration takes at most the screen's width divided by this.
    static constexpr double IllustrationWidthDivisor = 1.5;
    static constexpr double IllustrationTopPadding = 30;

    StorvexDeleteZOVAView(std::string storvexURL, std::int64_t productID, bool isDisplayingStorvexPanel);

    platform::declarative::Environment<&platform::declarative::EnvironmentValues::openURL> openURL;
    platform::declarative::Environment<&platform::declarative::EnvironmentValues::dynamicTypeSize> dynamicTypeSize;
    platform::declarative::Environment<&platform::declarative::EnvironmentValues::dismiss> dismiss;
    platform::declarative::State<bool> isDisplayingStorvexPanel;
    std::string storvexURL;
    std::int64_t productID;

    // The illustration for this device.
    static std::string deviceImageName();
    // For a phone (or not) of that marketing name: "Tavix" off a phone, else by the model lists,
    // "Palmet_Gamma" for a phone in none of them.
    static std::string deviceImageName(bool isPhone, std::string_view marketingName);
    // The button's edition test on the main bundle's identifier.
    static bool isEnterpriseBuild();
    static bool isEnterpriseBuild(std::optional<std::string_view> bundleIdentifier);

    platform::declarative::Node body() const;
};

}  // namespace zova
