/*
 * Brings a list of dependency packages up to date by walking it one entry at a time, each step
 * started by the completion of the one before. One resolving function turns a listed text into the
 * address to request and the package name, and refuses bad texts before anything is requested or
 * deleted. The walk picks a HEAD or a direct download for each entry, and a HEAD that finds a
 * change goes on to the same download. The download deletes the old package first and saves the
 * ETag last, so a fetch that fails midway has none stored and is repeated by the next check.
 */
#include "Zova/tasks/NUVDependencyContentNetworkService.hpp"

#include <memory>
#include <utility>

#include "Platform/foundation/URL.hpp"
#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/net/URLSessionTask.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/NUVCommonContent.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/tasks/NUVDependencyContentPersistentService.hpp"
#include "Zova/tasks/internal/PackageTransfer.hpp"

namespace zova {
namespace {

using Completion = NUVDependencyContentNetworkService::Completion;

// The result of an accepted dependency; both parts come from the same checks, so a name is not
// produced for an address that would be refused.
struct Address {
    std::string url;   // absolute
    std::string name;  // the package name
};

// Returns the empty result itself, so that each check in resolveDependency can fill in the reason
// and leave in one statement. A null error pointer just drops the reason.
std::optional<Address> refuse(const std::string& dependency, const std::string& why, platform::Error* error) {
    if (error) *error = NUVErrorAdditions::errorWithCode(9000, "The dependency \"" + dependency + "\" is refused: " + why);
    return std::nullopt;
}

std::optional<platform::URL> contentHost() {
    std::string base = NUVNetworkService::contentBaseURL();
    if (base.empty()) return std::nullopt;
    // Resolving a relative path replaces whatever follows the base's last "/". Without the added
    // slash, "a.zip" against a base ending in "/content" would lose "content".
    if (base.back() != '/') base += '/';
    return platform::URL::parse(base);
}

// Runs the checks from cheap to specific and builds the URL only after the path has passed. The
// other functions here call it anew with the listed text instead of passing a resolved address
// along, so they all accept and refuse the same texts.
std::optional<Address> resolveDependency(const std::string& dependency, platform::Error* error) {
    if (dependency.empty()) return refuse(dependency, "it is empty", error);
    // The unsigned type matters: with a signed char, the bytes of non-ASCII UTF-8 text would be
    // negative and fall under the 0x20 test.
    for (unsigned char c : dependency)
        if (c < 0x20 || c == 0x7f || c == '\\') return refuse(dependency, "it holds a control character or a backslash", error);
    auto host = contentHost();
    if (!host) return refuse(dependency, "the environment names no content host", error);
    auto components = platform::URLComponents::parse(dependency);
    if (!components) return refuse(dependency, "it is no address", error);
    if (components->user() || components->password()) return refuse(dependency, "it carries user information", error);
    // Judged on the path as written and decoded, before resolving would drop dot segments, so an
    // encoded ".." or "/" counts as one.
    auto path = platform::percentDecode(components->percentEncodedPath());
    if (!path) return refuse(dependency, "its path does not decode", error);
    std::string lastComponent;
    std::size_t start = 0;
    // Splits the decoded path at each "/" and leaves the final part in lastComponent. For
    // "pkgs/%2e%2e/x.zip" the path decodes to "pkgs/../x.zip" and is refused at its second part;
    // "pkgs/x.zip" ends the loop with "x.zip".
    for (;;) {
        std::size_t end = path->find('/', start);
        lastComponent = path->substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (lastComponent == "..") return refuse(dependency, "it climbs with \"..\"", error);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    std::optional<platform::URL> url;
    if (components->scheme()) {
        // Scheme, host and port must all match, so the same host name under another scheme or port
        // is refused too.
        bool sameHost = components->scheme() == host->scheme() && components->host() == host->host() &&
                        components->port() == host->port();
        if (!sameHost) return refuse(dependency, "it is not on the content host", error);
        url = platform::URL::parse(dependency);
    } else {
        if (dependency.starts_with("//") || components->host()) return refuse(dependency, "it names another host", error);
        // Below the content host's own path, also with a leading "/".
        std::string relative = dependency.starts_with("/") ? dependency.substr(1) : dependency;
        if (relative.starts_with("/")) return refuse(dependency, "it names another host", error);
        url = platform::URL::parse(relative, *host);
    }
    if (!url) return refuse(dependency, "it is no address", error);
    // "pkgs/pack.zip" gives "pack". The name becomes a folder under the dependency root and the
    // key of the ETag, so both it and the full last component must be plain.
    std::string name = tasks::withoutExtension(lastComponent);
    if (!tasks::isPlainComponent(lastComponent) || !tasks::isPlainComponent(name))
        return refuse(dependency, "it names no package", error);
    std::string text = url->absoluteString();
    // The query item is added to the finished URL, after the name was taken from the path, so a
    // package has the same name and ETag key in every environment.
    if (NUVCommon::environment() == std::optional<std::string>("QA")) {
        auto withItem = NUVCommon::appendQAQueryParamToURLString(text);
        if (!withItem) return refuse(dependency, "it is no address", error);
        text = *withItem;
    }
    return Address{std::move(text), std::move(name)};
}

// A stored ETag counts only while the package's folder is there, so that a package whose folder
// was removed is fetched again.
std::optional<std::string> etagOnDevice(const std::string& name) {
    auto etag = NUVDependencyContentPersistentService::etagForContentNamed(name);
    if (!etag) return std::nullopt;
    const std::string folder = NUVDependencyContentPersistentService::depencyContentRootFolderPath() + "/" + name;
    // A plain file of that name does not count as the package's folder.
    if (!platform::FileManager::defaultManager().isDirectory(folder)) return std::nullopt;
    return etag;
}

// Handles the entry at index and continues from its completion, so the second entry starts only
// after the first has ended well. With two entries the calls run with index 0, 1 and 2, and the
// last one reports success; an empty list reports it at once. The shared list keeps the entries
// alive after the caller's vector is gone.
void checkFrom(std::shared_ptr<const std::vector<std::string>> list, std::size_t index, Completion completion) {
    if (index >= list->size()) {
        if (completion) completion(std::nullopt);
        return;
    }
    const std::string& dependency = (*list)[index];
    Completion next = [list, index, completion](const std::optional<platform::Error>& error) {
        if (error) {
            if (completion) completion(error);
            return;
        }
        checkFrom(list, index + 1, completion);
    };
    // A refused dependency has no name and so takes the download branch, which resolves it again
    // and passes the reason to the completion, ending the walk.
    auto name = NUVDependencyContentNetworkService::packageName(dependency);
    if (name && etagOnDevice(*name))
        NUVDependencyContentNetworkService::fetchETagForDependencyContent(dependency, std::move(next));
    else
        NUVDependencyContentNetworkService::downloadDependencyContent(dependency, std::move(next));
}

}  // namespace

// Entries without a text value are skipped, so positions in the result can differ from those in
// the manifest.
std::vector<std::string> NUVDependencyContentNetworkService::dependencyList(const std::optional<platform::Value>& dependencies) {
    std::vector<std::string> list;
    if (!dependencies || !dependencies->array()) return list;
    for (const auto& entry : *dependencies->array())
        if (auto text = entry.textValue()) list.push_back(*text);
    return list;
}

std::optional<std::string> NUVDependencyContentNetworkService::packageName(const std::string& dependency,
                                                                           platform::Error* error) {
    auto address = resolveDependency(dependency, error);
    if (!address) return std::nullopt;
    return address->name;
}

std::optional<std::string> NUVDependencyContentNetworkService::dependencyURLString(const std::string& dependency,
                                                                                   platform::Error* error) {
    auto address = resolveDependency(dependency, error);
    if (!address) return std::nullopt;
    return address->url;
}

void NUVDependencyContentNetworkService::checkDependencyContents(const std::vector<std::string>& dependencies,
                                                                 Completion completion) {
    checkFrom(std::make_shared<const std::vector<std::string>>(dependencies), 0, std::move(completion));
}

// Leaves the package as it is unless a reply arrives whose ETag is missing or differs from the
// stored one. A reply without a response counts as success, so the walk goes on to the next entry.
void NUVDependencyContentNetworkService::fetchETagForDependencyContent(const std::string& dependency,
                                                                       Completion completion) {
    platform::Error refusal;
    auto address = resolveDependency(dependency, &refusal);
    if (!address) {
        if (completion) completion(refusal);
        return;
    }
    auto done = std::make_shared<Completion>(std::move(completion));
    contentDownloadService()->HEAD(
        address->url, platform::Dictionary{},
        [done, dependency, name = address->name](const TaskPointer& task) {
            auto response = task ? task->response() : nullptr;
            auto received = tasks::etagOf(response);
            // Looked up again when the reply arrives, not carried over from before the request: if
            // the folder was removed in the meantime, nothing is stored and the package is
            // downloaded.
            auto stored = etagOnDevice(name);
            if (!response || (received && stored && *received == *stored)) {
                if (*done) (*done)(std::nullopt);
                return;
            }
            downloadDependencyContent(dependency, *done);
        },
        [done](const TaskPointer&, const platform::Error& error) {
            if (*done) (*done)(error);
        });
}

// Resolves before deleting, so a refused dependency removes nothing from the device.
void NUVDependencyContentNetworkService::downloadDependencyContent(const std::string& dependency, Completion completion) {
    platform::Error refusal;
    auto address = resolveDependency(dependency, &refusal);
    if (!address) {
        if (completion) completion(refusal);
        return;
    }
    const std::string name = address->name;
    // The ETag has to go together with the folder before the transfer starts. If the transfer or
    // the unpacking then fails, the next check finds no ETag and downloads without a HEAD.
    NUVDependencyContentPersistentService::deleteDependencyContentWithName(name);
    auto done = std::make_shared<Completion>(std::move(completion));
    auto task = tasks::makeTransfer(
        contentDownloadService(), address->url, nullptr,
        [name](const std::string& suggestedName, platform::Error* error) -> std::optional<std::string> {
            // The folder follows the reply's name; a folder of an earlier fetch under that name goes
            // first, so nothing of an older package stays beside the new one.
            std::string folderName = tasks::withoutExtension(suggestedName);
            if (!tasks::isPlainComponent(folderName)) {
                if (error) *error = NUVErrorAdditions::errorWithCode(9000, "The dependency's file name \"" + suggestedName +
                                                                             "\" names no folder");
                return std::nullopt;
            }
            // A folder equal to name was already removed before the transfer. If "pack" was
            // requested and the reply suggests "pack-2.zip", the folder "pack-2" still has to be
            // cleared here.
            if (folderName != name)
                tasks::removeItemIfPresent(NUVDependencyContentPersistentService::depencyContentRootFolderPath() + "/" +
                                           folderName);
            auto folder = NUVDependencyContentPersistentService::depencyContentFolderPathForContentNamed(folderName);
            if (!folder && error) *error = NUVErrorAdditions::errorWithCode(9000, "No folder for the dependency " + folderName);
            return folder;
        },
        [done, name](const std::shared_ptr<const platform::HTTPURLResponse>& response,
                     const std::optional<std::string>& filePath, const std::optional<platform::Error>& error) {
            if (error) {
                if (*done) (*done)(error);
                return;
            }
            // An archive is unpacked, while a file of another kind stays as it was stored and
            // counts as the finished package. filePath must hold a path whenever there is no
            // error.
            if (NUVCommonContent::isZipFile(*filePath)) {
                platform::Error unzipError;
                // Leaving here skips saveETag, so a package that was not unpacked is not taken for
                // a current one.
                if (!NUVDependencyContentPersistentService::unzipContent(*filePath, &unzipError)) {
                    if (*done) (*done)(unzipError);
                    return;
                }
            }
            // Saved under the name from the listed address, not the reply's folder name, because
            // the next check looks it up by the listed address. A reply without an ETag leaves no
            // entry, so that package is fetched at every check.
            NUVDependencyContentPersistentService::saveETag(tasks::etagOf(response), name);
            if (*done) (*done)(std::nullopt);
        });
    if (task) task->resume();
}

}  // namespace zova
