/*
 * Shows a registration page with a toolbar of choices and carries out the one picked. The
 * constructor declares named actions, makeBarButtonItem builds buttons that refer to them by name,
 * and viewDidLoad puts the buttons on the toolbar and loads the page. Registering sends a request
 * whose answer returns on the main queue to registrationCompleted, which closes the prompt and, on
 * success, shows an alert. The toolbar items are cached on first use, so options set after that
 * have no effect on the buttons.
 */
#include "Zova/programs/ui/journeys/ProgramDeviceRegistrationViewController.hpp"

#include <algorithm>

#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Zova/discover/data/NUVDiscoverNetworkService.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/kit/AppViewControllerHelpers.hpp"
#include "Zova/kit/BottomToolbar.hpp"
#include "Zova/localization/NUVCommonLocalization.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

using platform::BarButtonItem;

namespace {

std::string text(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

}  // namespace

// A button holds only an action name and this object as its target, so each name that
// makeBarButtonItem uses has to be declared here.
ProgramDeviceRegistrationViewController::ProgramDeviceRegistrationViewController() {
    declareAction(RegisterActionName, [this](platform::Object* sender, const platform::Event*) { registerDevice(sender); });
    declareAction(DontRegisterActionName, [this](platform::Object* sender, const platform::Event*) { dontRegister(sender); });
    declareAction(CancelActionName, [this](platform::Object*, const platform::Event*) { cancel(); });
}

// shared_from_this needs an object already owned by a shared_ptr, so buttons cannot be made in the
// constructor. This is why the toolbar is built on demand.
std::shared_ptr<BarButtonItem> ProgramDeviceRegistrationViewController::makeBarButtonItem(RegisterOption option) {
    struct Look {
        const char* titleKey;
        BarButtonItem::Style style;
        const char* action;
    };
    // Register is the starting look and the two tests below replace it, so an option that matches
    // neither gets the Register button.
    Look look{RegisterTitleKey, BarButtonItem::Style::Done, RegisterActionName};
    if (option == RegisterOption::DontRegister) look = {DontRegisterTitleKey, BarButtonItem::Style::Plain, DontRegisterActionName};
    if (option == RegisterOption::Cancel) look = {CancelTitleKey, BarButtonItem::Style::Plain, CancelActionName};
    return std::make_shared<BarButtonItem>(text(look.titleKey), look.style, shared_from_this(), platform::Action(look.action));
}

const std::vector<std::shared_ptr<BarButtonItem>>& ProgramDeviceRegistrationViewController::toolbarButtonItems() {
    // A non-empty vector doubles as the "already built" mark. That holds even without options,
    // because the flexible space is added in every case.
    if (!toolbarButtonItems_.empty()) return toolbarButtonItems_;
    // Only the first and last options become buttons; one in between gets none. The default list
    // puts the decline at the left and Register at the right, both plain. With Cancel and
    // Register, Register keeps its Done style.
    if (!allowedOptions_.empty()) toolbarButtonItems_.push_back(makeBarButtonItem(allowedOptions_.front()));
    toolbarButtonItems_.push_back(BarButtonItem::flexibleSpace());
    if (!allowedOptions_.empty()) {
        auto last = makeBarButtonItem(allowedOptions_.back());
        // With the decline offered neither answer is the suggested one.
        if (std::ranges::find(allowedOptions_, RegisterOption::DontRegister) != allowedOptions_.end())
            last->setStyle(BarButtonItem::Style::Plain);
        toolbarButtonItems_.push_back(std::move(last));
    }
    return toolbarButtonItems_;
}

void ProgramDeviceRegistrationViewController::viewDidLoad() {
    WebViewViewController::viewDidLoad();
    setTitle(text(TitleKey));
    // Only a choice closes the prompt, never a swipe.
    setModalInPresentation(true);
    BottomToolbar::show(*this, toolbarButtonItems(), true);
    auto address = NUVCommon::deviceRegistrationURLStringForLocale(NUVCommonLocalization::userPrincipalLocale());
    // If the locale has no address, or it does not parse, no page is set, but the prompt still
    // opens with its buttons.
    if (auto parsed = address ? platform::URL::parse(*address) : std::nullopt) setUrl(*parsed);
}

void ProgramDeviceRegistrationViewController::viewWillAppear(bool animated) {
    WebViewViewController::viewWillAppear(animated);
    // Runs after the base class call, so left items set there are cleared too, and again on each
    // appearance.
    navigationItem()->setLeftBarButtonItems({});
}

void ProgramDeviceRegistrationViewController::viewWillDisappear(bool animated) {
    WebViewViewController::viewWillDisappear(animated);
    // The toolbar belongs to the navigation stack rather than to this view, so it has to be taken
    // down when the prompt leaves.
    BottomToolbar::hide(*this, animated);
}

// Without a serial number nothing is sent and the button stays enabled, because the return comes
// before it is disabled.
void ProgramDeviceRegistrationViewController::registerDevice(platform::Object* sender) {
    auto serial = NUVDeviceAdditions::serialNumber();
    if (!serial) return;
    auto imei = NUVDeviceAdditions::IMEI();
    // Disabled until the prompt goes, so one press sends one request.
    if (auto* item = dynamic_cast<BarButtonItem*>(sender)) item->setEnabled(false);
    // Neither the running request nor the queued block keeps the prompt alive. The pointer is
    // locked inside the main queue block, right where it is used, so an answer that arrives after
    // the prompt is gone is dropped.
    std::weak_ptr<WebViewViewController> weak = weakViewer();
    NUVDiscoverNetworkService::updateDeviceRegistration(true, *serial, imei, [weak](bool registered) {
        platform::DispatchQueue::main()->async([weak, registered] {
            if (auto viewer = std::static_pointer_cast<ProgramDeviceRegistrationViewController>(weak.lock()))
                viewer->registrationCompleted(registered);
        });
    });
}

void ProgramDeviceRegistrationViewController::registrationCompleted(bool registered) {
    // A failed request closes silently: the start-up offer comes again while the device is not registered.
    if (!registered) {
        // dismissBlock is not called on this path; it runs only on success and on Cancel.
        dismiss(true);
        return;
    }
    // dismissBlock runs before the prompt starts to close. The alert waits for the dismissal to
    // complete, so that visibleViewController finds the screen underneath and not the prompt. It
    // is static and captures nothing, so it does not need the prompt to be alive.
    if (dismissBlock()) dismissBlock()();
    dismiss(true, [] { showRegisteredAlert(); });
}

void ProgramDeviceRegistrationViewController::showRegisteredAlert() {
    auto host = AppViewControllerHelpers::visibleViewController();
    // With no visible screen to present on, the message is skipped; the registration itself is
    // already done.
    if (!host) return;
    auto alert = platform::AlertDialog::make(std::nullopt, text(RegisteredMessageKey));
    alert->addAction(platform::AlertDialogAction::make(text(OKTitleKey), platform::AlertDialogAction::Style::Default));
    host->present(alert, true);
}

// Stores the refusal in the session before closing. Unlike Cancel, it does not call dismissBlock.
void ProgramDeviceRegistrationViewController::dontRegister(platform::Object*) {
    NUVAppSession::sharedSession().setUserAllowDeviceRegistration(false);
    dismiss(true);
}

void ProgramDeviceRegistrationViewController::cancel() {
    if (dismissBlock()) dismissBlock()();
    dismiss(true);
}

// Reads the cached items directly instead of calling toolbarButtonItems(), so describing the
// screen does not build buttons. Before they exist the line ends in "toolbar=[]"; later an item
// without a title is written as "space", as in "A | space | B (bold)".
std::string ProgramDeviceRegistrationViewController::describeLine() const {
    std::string line = WebViewViewController::describeLine();
    line += " page=" + (url() ? url()->absoluteString() : std::string("none"));
    line += " toolbar=[";
    for (std::size_t i = 0; i < toolbarButtonItems_.size(); ++i) {
        const auto& item = toolbarButtonItems_[i];
        if (i) line += " | ";
        line += item->title().empty() ? std::string("space") : item->title();
        if (item->style() == BarButtonItem::Style::Done) line += " (bold)";
    }
    return line + "]";
}

}  // namespace zova
