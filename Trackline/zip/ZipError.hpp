#pragma once
// The typed failures of the ZIP code. Every operation reports them by throwing; the platform's
// own file errors (std::system_error and std::filesystem::filesystem_error) pass through as they
// are.

#include <exception>
#include <optional>
#include <string>

namespace trackline {

// Base of the four ZIP error families, so a caller can catch them all at once.
class ZipError : public std::exception {
public:
    const char* what() const noexcept override { return message_.c_str(); }

protected:
    explicit ZipError(std::string message) : message_(std::move(message)) {}

private:
    std::string message_;
};

class ArchiveError : public ZipError {
public:
    // Ordinals 0-7 are fixed; the later cases refuse what the 32-bit format cannot hold,
    // archives whose records contradict each other, and a central directory that cannot be read
    // to the number of entries its end record declares.
    enum Code : int {
        unreadableArchive = 0,
        unwritableArchive = 1,
        invalidEntryPath = 2,
        invalidCompressionMethod = 3,
        invalidStartOfCentralDirectoryOffset = 4,
        missingEndOfCentralDirectoryRecord = 5,
        cancelledOperation = 6,
        invalidBufferSize = 7,
        invalidEntrySize = 8,
        invalidEntryCount = 9,
        invalidEntryOffset = 10,
        missingEntry = 11,
        unreadableEntry = 12,
    };

    explicit ArchiveError(Code code);
    Code code() const { return code_; }

private:
    Code code_;
};

class FileOperationError : public ZipError {
public:
    enum Code : int {
        missingItem = 0,
        itemAlreadyExists = 1,
        entryOutsideDestination = 2,
        cannotOpenForWriting = 3,
        unreadableItem = 4,
        cannotOpenForReading = 5,
    };

    explicit FileOperationError(Code code, std::optional<std::string> path = std::nullopt);
    Code code() const { return code_; }
    // The item concerned; none for the two "cannot open" cases.
    const std::optional<std::string>& path() const { return path_; }

private:
    Code code_;
    std::optional<std::string> path_;
};

class DataError : public ZipError {
public:
    enum Code : int { unreadableFile = 0, unwritableFile = 1 };

    explicit DataError(Code code);
    Code code() const { return code_; }

private:
    Code code_;
};

class CompressionError : public ZipError {
public:
    enum Code : int { invalidStream = 0, corruptedData = 1 };

    explicit CompressionError(Code code);
    Code code() const { return code_; }

private:
    Code code_;
};

}  // namespace trackline
