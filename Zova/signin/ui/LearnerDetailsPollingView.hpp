#pragma once
// The polling screen's content: while counting down the app icon, the launch title and message
// and the countdown ring; once the minute ran out the error title and message with the retry
// button at the bottom.

#include <memory>

#include "Platform/ui/declarative/Environment.hpp"
#include "Platform/ui/declarative/EnvironmentValues.hpp"
#include "Platform/ui/declarative/Node.hpp"
#include "Platform/ui/declarative/ObservedObject.hpp"
#include "Zova/signin/ui/BundleHelpers.hpp"
#include "Zova/signin/ui/LearnerPollingViewModel.hpp"

namespace zova {

struct LearnerDetailsPollingView {
    static constexpr const char* TitleKey = "VST.LAUNCH.TITLE";
    static constexpr const char* MessageKey = "VST.LAUNCH.TEXT";
    static constexpr const char* ErrorTitleKey = "VST.LAUNCH.ERROR.TITLE";
    static constexpr const char* ErrorMessageKey = "VST.LAUNCH.ERROR.TEXT";
    static constexpr const char* RetryLabelKey = "VST.LAUNCH.ERROR.RETRY.LABEL";
    static constexpr double MessageWidth = 300;
    static constexpr double CornerRadius = 8;
    static constexpr double RetryInset = 100;
    // At the accessibility text sizes, so that the label keeps its width on a phone.
    static constexpr double LargeTextRetryInset = 24;

    platform::declarative::ObservedObject<LearnerPollingViewModel> viewModel;
    // Looked up once: the body runs at every tick of the countdown.
    std::shared_ptr<platform::Image> appIcon = BundleHelpers::appIcon();
    platform::declarative::Environment<&platform::declarative::EnvironmentValues::dynamicTypeSize> typeSize = {};

    platform::declarative::Node body() const;
};

}  // namespace zova
