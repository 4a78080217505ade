/*
 * Builds the message texts of the ZIP errors, each made of the family name, a dot and the case
 * name. The text is composed once in the constructor and stored in the base class, so what() only
 * hands out a pointer, valid as long as the exception object lives.
 */
#include "Trackline/zip/ZipError.hpp"

namespace trackline {

namespace {

const char* archiveErrorName(ArchiveError::Code code) {
    // Without a default case, compilers that check enum switches can warn about a new code that
    // has no name. The return after the switch covers a value outside the enum.
    switch (code) {
        case ArchiveError::unreadableArchive: return "unreadableArchive";
        case ArchiveError::unwritableArchive: return "unwritableArchive";
        case ArchiveError::invalidEntryPath: return "invalidEntryPath";
        case ArchiveError::invalidCompressionMethod: return "invalidCompressionMethod";
        case ArchiveError::invalidStartOfCentralDirectoryOffset: return "invalidStartOfCentralDirectoryOffset";
        case ArchiveError::missingEndOfCentralDirectoryRecord: return "missingEndOfCentralDirectoryRecord";
        case ArchiveError::cancelledOperation: return "cancelledOperation";
        case ArchiveError::invalidBufferSize: return "invalidBufferSize";
        case ArchiveError::invalidEntrySize: return "invalidEntrySize";
        case ArchiveError::invalidEntryCount: return "invalidEntryCount";
        case ArchiveError::invalidEntryOffset: return "invalidEntryOffset";
        case ArchiveError::missingEntry: return "missingEntry";
        case ArchiveError::unreadableEntry: return "unreadableEntry";
    }
    return "unknown";
}

const char* fileOperationErrorName(FileOperationError::Code code) {
    switch (code) {
        case FileOperationError::missingItem: return "missingItem";
        case FileOperationError::itemAlreadyExists: return "itemAlreadyExists";
        case FileOperationError::entryOutsideDestination: return "entryOutsideDestination";
        case FileOperationError::cannotOpenForWriting: return "cannotOpenForWriting";
        case FileOperationError::unreadableItem: return "unreadableItem";
        case FileOperationError::cannotOpenForReading: return "cannotOpenForReading";
    }
    return "unknown";
}

}  // namespace

ArchiveError::ArchiveError(Code code)
    : ZipError(std::string("ArchiveError.") + archiveErrorName(code)), code_(code) {}

// The base is initialised before the members, so the message copies the path before path_ takes it
// by move. A missingItem for a.txt reads "FileOperationError.missingItem a.txt".
FileOperationError::FileOperationError(Code code, std::optional<std::string> path)
    : ZipError(std::string("FileOperationError.") + fileOperationErrorName(code) +
               (path ? " " + *path : std::string())),
      code_(code),
      path_(std::move(path)) {}

DataError::DataError(Code code)
    : ZipError(code == unreadableFile ? "DataError.unreadableFile" : "DataError.unwritableFile"), code_(code) {}

CompressionError::CompressionError(Code code)
    : ZipError(code == invalidStream ? "CompressionError.invalidStream" : "CompressionError.corruptedData"),
      code_(code) {}

}  // namespace trackline
