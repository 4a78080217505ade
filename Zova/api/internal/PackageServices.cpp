/*
 * Runs one package from URL to unpacked folder: check the URL, ask for the folder, download,
 * unpack. Each step starts only after the one before it succeeded, and the first error ends the
 * run through the outcome.
 */
#include "Zova/api/internal/PackageServices.hpp"

#include "Zova/api/internal/PackageDownload.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"

namespace zova::detail {

void fetchPackage(const std::optional<std::string>& url, const std::string& missingURLMessage,
                  const PackageFolderURL& folderURL, const std::string& localeCode, PackageUnzip unzip,
                  NUVOutcome<> outcome) {
    if (!url || url->empty()) return outcome.fail(NUVErrorAdditions::errorWithCode(9000, missingURLMessage));
    auto folder = folderOfFileURL(folderURL());
    // No folder path means no download starts; the caller gets the locale code error instead.
    if (!folder) return outcome.fail(localeCodeError(localeCode));
    downloadPackageIntoFolder(*url, *folder,
                              [unzip = std::move(unzip), outcome](const std::optional<std::string>& file,
                                                                  const std::optional<platform::Error>& error) {
                                  if (error) return outcome.fail(*error);
                                  // The outcome is copied into both callbacks because they can run
                                  // after fetchPackage has returned. Success waits for the unpack,
                                  // not just the download.
                                  unzip(*file, [outcome](const std::optional<platform::Error>& unpackError) {
                                      if (unpackError) return outcome.fail(*unpackError);
                                      outcome.succeed();
                                  });
                              });
}

}  // namespace zova::detail
