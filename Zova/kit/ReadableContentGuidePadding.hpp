#pragma once
// A modifier that pads content on a phone and, on a tablet, keeps it at a readable width that
// grows with the learner's text size, centred between flexible spacers. Main thread only.

#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/declarative/Environment.hpp"
#include "Platform/ui/declarative/EnvironmentValues.hpp"
#include "Platform/ui/declarative/Node.hpp"

namespace zova {

struct ReadableContentGuidePadding {
    static constexpr double BaseWidth = 692;

    explicit ReadableContentGuidePadding(double screenWidth = 0) : deviceScreenWidth(screenWidth) {}

    platform::declarative::Environment<&platform::declarative::EnvironmentValues::dynamicTypeSize> dynamicTypeSize;
    // The enclosing geometry's width, in points.
    double deviceScreenWidth = 0;

    // From the base width at medium and below to the whole screen width at the largest size,
    // in tenths of what the screen has beyond the base; whole points.
    static double readableWidth(double screenWidth, platform::ContentSizeCategory category);

    platform::declarative::Node body(const platform::declarative::Node& content) const;
};

}  // namespace zova
