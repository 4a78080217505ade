#pragma once
// A folder of resources with an information property list "Info.plist" at its top. The app's own
// is Bundle::main(); a framework finds its own with Bundle::forPath beside its shared library.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/Value.hpp"

namespace platform {

class Bundle {
public:
    // Information keys read by the accessors below.
    static constexpr const char* ShortVersionStringKey = "CFBundleShortVersionString";
    static constexpr const char* VersionKey = "BundleVersion";
    static constexpr const char* IdentifierKey = "BundleIdentifier";
    static constexpr const char* NameKey = "BundleName";
    static constexpr const char* InfoFileName = "Info.plist";
    // The string table localizedString reads unless told another, and the language whose table
    // answers when the device's language has none.
    static constexpr const char* DefaultStringsTable = "Localizable";
    static constexpr const char* DevelopmentLanguage = "en";

    // The app's resources: the folder named by the environment setting ZOVA_RESOURCES, else
    // "resources" beside the running executable, else "../share/zova/resources" from it, else the
    // source tree's resources folder. Found once; never null.
    static std::shared_ptr<const Bundle> main();
    // Makes main() the bundle at path (tests bring their own); an empty path finds it again.
    static void setMainPath(std::string path);
    // The folder main() finds when no path was set (a test's own main bundle aside).
    static std::string defaultMainPath();
    // The bundle at path, or null when path is not a folder.
    [[nodiscard]] static std::shared_ptr<const Bundle> forPath(const std::string& path);

    const std::string& bundlePath() const { return path_; }
    // Resources sit at the top of the bundle folder.
    const std::string& resourcePath() const { return path_; }
    // "<resourcePath>/<name>.<type>" when that file exists; an empty type means name is the whole
    // file name. Names with a "/" (or "." and "..") find nothing: a name never leaves the bundle.
    [[nodiscard]] std::optional<std::string> pathForResource(std::string_view name, std::string_view type) const;

    // The information property list; empty when the bundle has none or it cannot be read.
    const Dictionary& infoDictionary() const { return info_; }
    [[nodiscard]] std::optional<std::string> shortVersionString() const;
    // The build number.
    [[nodiscard]] std::optional<std::string> buildVersion() const;
    std::optional<std::string> bundleIdentifier() const;
    [[nodiscard]] std::optional<std::string> bundleName() const;

    // The text for key in "<language>.lproj/<table>.strings": the first of the device locale's
    // identifier, its language and DevelopmentLanguage that has the table. When that table has no
    // text for key: value, or key itself when value is empty. Tables are read once.
    [[nodiscard]] std::string localizedString(const std::string& key, const std::string& value = {},
                                              const std::string& table = DefaultStringsTable) const;

    explicit Bundle(std::string path);

private:
    [[nodiscard]] std::optional<std::string> infoText(const char* key) const;

    struct StringTables {
        std::mutex mutex;
        // By file path; none for a file that is missing or unreadable.
        std::map<std::string, std::optional<Dictionary>> byPath;
    };

    std::string path_;
    Dictionary info_;
    std::shared_ptr<StringTables> tables_ = std::make_shared<StringTables>();
};

}  // namespace platform
