#pragma once
// The enterprise edition's store update screen: a new app is in the store, the two steps of the
// move (download the new app, delete the old one) and a button that brings the store's product
// sheet. Nothing closes it. Main thread only.

#include <array>
#include <cstdint>
#include <string>

#include "Platform/ui/declarative/Environment.hpp"
#include "Platform/ui/declarative/EnvironmentValues.hpp"
#include "Platform/ui/declarative/Node.hpp"
#include "Platform/ui/declarative/State.hpp"

namespace zova {

struct StorvexForceUpdateView {
    static constexpr const char* StateName = "StorvexForceUpdateView";
    static constexpr const char* ImageName = "NewZOVAImage";
    static constexpr const char* TitleKey = "VST.GET.NEW.ZOVA.UPDATE";
    static constexpr const char* MessageKey = "VST.ZOVA.AVAILABLE.STORVEX";
    static constexpr const char* DownloadStepKey = "VST.DOWNLOAD.NEW.ZOVA.APP";
    static constexpr const char* DeleteStepKey = "VST.DELETE.OLD.ZOVA.APP";
    static constexpr const char* ButtonKey = "VST.GET.UPDATE";
    static constexpr double ImageSide = 90;
    static constexpr double LargeTextImageSide = 135;
    static constexpr double NumberColumnWidth = 20;
    static constexpr double LargeTextNumberColumnWidth = 46;

    StorvexForceUpdateView(std::string storvexURL, std::int64_t productID, bool isDisplayingStorvexPanel);

    platform::declarative::Environment<&platform::declarative::EnvironmentValues::dynamicTypeSize> dynamicTypeSize;
    platform::declarative::State<bool> isDisplayingStorvexPanel;
    std::string storvexURL;
    std::int64_t productID;
    // "1.", the download step, "2.", the delete step: looked up once.
    std::array<std::string, 4> gridData;

    platform::declarative::Node body() const;
};

}  // namespace zova
