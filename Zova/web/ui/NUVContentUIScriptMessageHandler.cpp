/*
 * Turns a script message from a page into a change of the surrounding screen or of the device's
 * orientation. userContentController checks the sender first, then the shape of the body, and then
 * picks the action by the command's name, using the small parsers here to convert the value. Most
 * commands go to the delegate, which is held weakly; once it is gone they do nothing and log
 * nothing. Values and commands that are refused are written to the page's console by writeConsole.
 */
#include "Zova/web/ui/NUVContentUIScriptMessageHandler.hpp"

#include <charconv>
#include <string>

#include "Platform/storage/Device.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/InterfaceOrientation.hpp"
#include "Platform/web/JavaScriptText.hpp"
#include "Platform/web/ScriptMessage.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/web/ui/NUVBridgeTrust.hpp"

namespace zova {

namespace {

// Each message opens a console.log call and a single-quoted string that writeConsole later closes,
// so its text must not contain a bare single quote.
constexpr std::string_view NUVContentUIMalformed =
    "console.log('\u26a0\ufe0f NUVContentUIScriptMessageHandler failed to receive malformed UI command:";
constexpr std::string_view NUVContentUIBadBool =
    "console.log('\u26a0\ufe0f NUVContentUIScriptMessageHandler could not parse bool value, so using false:";
constexpr std::string_view NUVContentUIUnknown =
    "console.log('\u26a0\ufe0f NUVContentUIScriptMessageHandler failed to perform unrecognized UI command:";
constexpr std::string_view NUVContentUIBadInt =
    "console.log('\u26a0\ufe0f NUVContentUIScriptMessageHandler could not parse int value for "
    "preferredStatusBarStyle; the values are those of the status bar style enumeration "
    "(0 default, 1 light content, 3 dark content). Message body:";
constexpr std::string_view NUVContentUIConsoleStyle =
    "'color: #333; background: #eee; font-family: monospace; padding: 2pt;'";

// The whole text a base-10 integer with an optional sign, within 64 bits.
std::optional<std::int64_t> nuvContentUIInteger(const std::string& text) {
    std::string_view digits = text;
    bool plus = !digits.empty() && digits.front() == '+';
    if (plus) digits.remove_prefix(1);
    // from_chars takes a minus but no plus, which is why the plus is removed by hand. Without this
    // test "+-1" would then be read as -1.
    if (digits.empty() || digits.front() == '+' || (plus && digits.front() == '-')) return std::nullopt;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end must be reached as well, so "3px" and "3 " are refused rather than read as 3; a
    // number beyond 64 bits fails through error.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// Lowers ASCII letters only and does not depend on the locale. "TRUE" is true, while "1", "yes"
// and an empty text give nullopt.
std::optional<bool> nuvContentUIBoolean(const std::string& text) {
    std::string lower;
    for (char c : text) lower += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    if (lower == "true") return true;
    if (lower == "false") return false;
    return std::nullopt;
}

}  // namespace

std::uint64_t NUVContentUIScriptMessageHandler::orientationMask(std::string_view word) {
    namespace Mask = platform::InterfaceOrientationMask;
    if (word == "portrait") return Mask::Portrait;
    if (word == "portraitUpsideDown") return Mask::PortraitUpsideDown;
    if (word == "landscapeLeft") return Mask::LandscapeLeft;
    if (word == "landscapeRight") return Mask::LandscapeRight;
    if (word == "landscape") return Mask::Landscape;
    if (word == "allButUpsideDown") return Mask::All & ~Mask::PortraitUpsideDown;
    // An unknown or differently cased word allows every orientation, and no console line tells the
    // page.
    return Mask::All;
}

// Takes single orientations only: "landscape", a set that orientationMask knows, gives portrait
// here.
int NUVContentUIScriptMessageHandler::interfaceOrientation(std::string_view word) {
    using platform::InterfaceOrientation;
    if (word == "portraitUpsideDown") return int(InterfaceOrientation::PortraitUpsideDown);
    if (word == "landscapeLeft") return int(InterfaceOrientation::LandscapeLeft);
    if (word == "landscapeRight") return int(InterfaceOrientation::LandscapeRight);
    return int(InterfaceOrientation::Portrait);
}

// The finished script has the shape console.log('message\n%cbody', 'style'); where %c applies the
// style to the text after it, so it has to stand directly before the body.
void NUVContentUIScriptMessageHandler::writeConsole(platform::WebView& webView, std::string_view message,
                                                    const std::string& body) {
    // The body is page text: it goes into the quoted argument escaped.
    std::string script(message);
    script += "\\n%c";
    script += platform::JavaScriptText::escaped(body);
    script += "', ";
    script += NUVContentUIConsoleStyle;
    script += ");";
    webView.evaluate(script, [](std::optional<platform::Value>, std::optional<platform::Error>) {});
}

void NUVContentUIScriptMessageHandler::userContentController(const platform::ScriptMessage& message) {
    auto webView = message.webView.lock();
    // Nothing is written to the console in either case, so a page that fails the trust check gets
    // no answer at all.
    if (!webView || !NUVBridgeTrust::isTrustedMessage(message)) return;
    // Made before the checks because every console line below quotes it; a body that cannot be
    // written as JSON is shown as empty.
    const std::string body = platform::JavaScriptText::json(message.body).value_or("");

    const auto* members = message.body.dictionary();
    bool allText = members != nullptr;
    // Every member has to be a text, not just the two that are read, so an extra {"n": 1} makes
    // the message malformed. This also makes the text() dereferences below valid.
    if (members)
        for (const auto& [key, value] : *members) allText = allText && value.isText();
    const platform::Value* command = members ? members->find("command") : nullptr;
    const platform::Value* value = members ? members->find("value") : nullptr;
    if (!allText || !command || !value) {
        writeConsole(*webView, NUVContentUIMalformed, body);
        return;
    }
    const std::string& name = *command->text();
    const std::string& text = *value->text();
    // Locked once, so a delegate that is still there stays alive until the message has been
    // handled.
    auto delegate = delegate_.lock();

    // This command and the next two return on their own, because their values are not booleans and
    // would be reported as such further down.
    if (name == "preferredStatusBarStyle") {
        auto style = nuvContentUIInteger(text);
        if (!style) {
            writeConsole(*webView, NUVContentUIBadInt, body);
            return;
        }
        // Whichever number parsed is passed on; what it means is left to the delegate.
        if (delegate) delegate->setStatusBarStyle(*style);
        return;
    }
    if (name == "supportedInterfaceOrientations") {
        if (delegate) delegate->setSupportedOrientations(orientationMask(text));
        return;
    }
    if (name == "deviceOrientation") {
        using Orientation = platform::Device::Orientation;
        Orientation orientation = Orientation::Portrait;
        // The cases are matched by name, so the code does not depend on the two orientation
        // enumerations sharing numbers.
        switch (platform::InterfaceOrientation(interfaceOrientation(text))) {
            case platform::InterfaceOrientation::PortraitUpsideDown: orientation = Orientation::PortraitUpsideDown; break;
            case platform::InterfaceOrientation::LandscapeLeft: orientation = Orientation::LandscapeLeft; break;
            case platform::InterfaceOrientation::LandscapeRight: orientation = Orientation::LandscapeRight; break;
            default: break;
        }
        // Set before the rotation, which is given no orientation of its own. This command needs no
        // delegate.
        platform::Device::current().setOrientation(orientation);
        if (auto application = platform::Application::shared()) (void)application->rotateToDeviceOrientation();
        return;
    }

    auto flag = nuvContentUIBoolean(text);
    // A value that does not parse is reported but does not stop the command:
    // "isNavigationBarHidden" with "yes" still calls the delegate, with false. An unknown command
    // with such a value gets two console lines.
    if (!flag) writeConsole(*webView, NUVContentUIBadBool, body);
    bool on = flag.value_or(false);
    if (name == "isNavigationBarHidden") {
        if (delegate) delegate->setNavigationBarHidden(on);
    } else if (name == "prefersStatusBarHidden") {
        if (delegate) delegate->setStatusBarHidden(on);
    } else if (name == "shouldAutorotate") {
        if (delegate) delegate->setShouldAutorotate(on);
    } else {
        writeConsole(*webView, NUVContentUIUnknown, body);
    }
}

}  // namespace zova
