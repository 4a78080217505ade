/*
 * Serves the bundle's facts from one static that the first call to an accessor fills.
 */
#include "Trackline/support/BundleFacts.hpp"

#include "Platform/storage/Bundle.hpp"

namespace trackline {

namespace {
struct Facts {
    std::string name, shortVersion, version;
};

const Facts& facts() {
    // The language runs this initialiser once, even when several threads arrive together; later
    // calls return references into the same object.
    static const Facts once = [] {
        const auto bundle = platform::Bundle::main();
        return Facts{bundle->bundleName().value_or(""), bundle->shortVersionString().value_or(""),
                     bundle->buildVersion().value_or("")};
    }();
    return once;
}
}  // namespace

const std::string& bundleName() { return facts().name; }
const std::string& bundleShortVersion() { return facts().shortVersion; }
const std::string& bundleVersion() { return facts().version; }

}  // namespace trackline
