#pragma once
// The update-required screen of any build but the enterprise edition: the logo, the title and
// message, and a button that brings the store's product sheet. Nothing closes it. Main thread only.

#include <cstdint>
#include <string>

#include "Platform/ui/declarative/Environment.hpp"
#include "Platform/ui/declarative/EnvironmentValues.hpp"
#include "Platform/ui/declarative/Node.hpp"
#include "Platform/ui/declarative/State.hpp"

namespace zova {

struct UpdateRequiredView {
    static constexpr const char* StateName = "UpdateRequiredView";
    static constexpr const char* ImageName = "NewZOVAImage";
    static constexpr const char* TitleKey = "VST.UPDATE.REQUIRED";
    static constexpr const char* MessageKey = "VST.UPDATE.TO.CONTINUE";
    static constexpr const char* ButtonKey = "VST.GET.UPDATE";
    static constexpr double ImageSide = 90;
    static constexpr double LargeTextImageSide = 135;

    UpdateRequiredView(std::string storvexURL, std::int64_t productID, bool isDisplayingStorvexPanel);

    platform::declarative::Environment<&platform::declarative::EnvironmentValues::dynamicTypeSize> dynamicTypeSize;
    platform::declarative::State<bool> isDisplayingStorvexPanel;
    std::string storvexURL;
    std::int64_t productID;

    platform::declarative::Node body() const;
};

}  // namespace zova
