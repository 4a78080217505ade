#pragma once
// Whole-file reads and the project's one atomic write.

#include <cstddef>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform {

// Errors carry POSIXErrorDomain and the errno value as code.
[[nodiscard]] std::optional<Data> readFile(const std::string& path, Error* error = nullptr);
// The same, refusing (EFBIG) a file longer than maximumBytes, also one that grows while read.
[[nodiscard]] std::optional<Data> readFile(const std::string& path, std::size_t maximumBytes, Error* error = nullptr);

// Writes a temporary file in the same folder, syncs it and renames it over path, so that readers
// (and a crash) see the old contents or the new ones, never a part. The folder must exist.
// The new file is the user's alone (mode 0600) unless a mode is given.
[[nodiscard]] bool writeFileAtomically(const std::string& path, const Data& bytes, Error* error = nullptr);
bool writeFileAtomically(const std::string& path, const Data& bytes, unsigned int mode, Error* error = nullptr);

}  // namespace platform
