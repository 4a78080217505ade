/*
 * Turns dispatched actions into telemetry events through observers registered on the toolkit's
 * captures. A touch goes first through injectTarget, which can give a control a target, and the
 * resulting action then reaches recordAction, which builds an element event and passes it to the
 * reporter. The observers share one reporter handle, captured by value at install time and
 * resolved again on every call.
 */
#include "Zova/telemetry/reporter/TarvishReporterCapture.hpp"

#include <array>
#include <string_view>

#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/controls/Control.hpp"
#include "Platform/ui/controls/SegmentPicker.hpp"
#include "Platform/ui/core/View.hpp"
#include "Zova/telemetry/reporter/TarvishReporter.hpp"
#include "Zova/telemetry/reporter/TarvishReporterDevice.hpp"
#include "Zova/telemetry/reporter/TarvishReporterEvent.hpp"
#include "Zova/telemetry/reporter/TarvishReporterUtils.hpp"

namespace zova {

namespace {

// Senders whose actions are never recorded: text input (the bars' buttons join when the toolkit
// has bars).
constexpr std::array<std::string_view, 1> IgnoredSenders = {"TextField"};

using ReporterRef = std::shared_ptr<TarvishReporter>;

// An empty handle is resolved here at call time, so install itself never creates the shared
// reporter; the first observed touch or action does.
TarvishReporter& target(const ReporterRef& reporter) { return reporter ? *reporter : TarvishReporter::sharedInstance(); }

void injectTarget(const ReporterRef& reporter, platform::Object& instance) {
    auto* control = dynamic_cast<platform::Control*>(&instance);
    // Only a control with no targets is given one. Once the injected target is listed this test
    // fails, so repeated touches do not stack up further targets and record one change several
    // times.
    if (!control || !target(reporter).enabled() || !control->allTargets().empty()) return;
    // The block is empty because the dispatch itself is what matters: recordAction sees the action
    // on its way through.
    control->addTarget(control->shared_from_this(), platform::Action(TarvishReporterCapture::InjectedActionName, [](platform::Object*, const platform::Event*) {}),
                       platform::ControlEvent::ValueChanged);
}

void recordAction(const ReporterRef& reporter, const platform::Action& action, platform::Object* sender) {
    TarvishReporter& recorder = target(reporter);
    if (!recorder.enabled() || !sender) return;
    for (std::string_view ignored : IgnoredSenders) {
        if (sender->isKindOf(ignored)) return;
    }
    std::string name = action.name.empty() ? std::string("Unknown") : action.name;
    platform::Object* subject = sender;
    // A pull-to-refresh control inside a list is reported as the list: identifier, value and class
    // below are then read from the superview. Without a ListView above it, the control stays the
    // subject, but the name is still "Refreshed".
    if (sender->isKindOf("PullToRefresh")) {
        name = "Refreshed";
        if (auto* view = dynamic_cast<platform::View*>(sender)) {
            if (auto superview = view->superview(); superview && superview->isKindOf("ListView")) subject = superview.get();
        }
    }
    auto event = TarvishReporterEvent::element(TarvishReporterUtils::teleMetricsIDFor(*subject),
                                               TarvishReporterUtils::telemetricsValueFor(*subject),
                                               std::string(subject->className()),
                                               TarvishReporterDevice::currentDevice().currentOrientation());
    event.setActionName(std::move(name));
    recorder.recordEvent(std::move(event));
}

}  // namespace

bool TarvishReporterCapture::install(std::shared_ptr<TarvishReporter> reporter) {
    // The condition is handed over as a function, and the observers are registered only from the
    // second one, so an opted-out app gets none of them.
    return platform::CaptureHooks::shared().install(
        InstallerName, [] { return !TarvishReporterUtils::disableSwizzle(); },
        [reporter] {
            platform::Application::sendActionCapture().observe(
                "", [reporter](platform::Object&, const platform::Action& action, platform::Object*, platform::Object* sender,
                               const platform::Event*) { recordAction(reporter, action, sender); });
            platform::Control::touchBeganCapture().observe(
                "Control", [reporter](platform::Object& control, const platform::Touch&) { injectTarget(reporter, control); });
            platform::SegmentPicker::touchEndedCapture().observe(
                "SegmentPicker",
                [reporter](platform::Object& picker, const platform::Touch&) { injectTarget(reporter, picker); });
        });
}

}  // namespace zova
