#pragma once
// Operations on a folder of the log files, given by its path. Listings hold the direct entries
// without hidden ones, newest first by creation date: the birth time where the file system keeps
// it, else the modification time; an entry without either sorts last, and entries of the same
// date keep the listing's (name) order. Nothing here reports failure beyond its result.

#include <string>
#include <vector>

namespace trackline::Folder {

// Full paths, newest first; empty when the folder cannot be listed.
std::vector<std::string> sortedFiles(const std::string& folder);
// The last path components of sortedFiles, without names that start with ".".
std::vector<std::string> fileNames(const std::string& folder);
// The entries whose name ends in ".zip" (exact case).
std::vector<std::string> zipFiles(const std::string& folder);
// The entries of more than zero bytes whose name ends in ".log" (exact case).
std::vector<std::string> logFiles(const std::string& folder);
// Moves folder/name to destination/name, replacing what is there; false (and a console line)
// when it fails, a missing source included.
bool moveFile(const std::string& folder, const std::string& name, const std::string& destination);
// Removes the item at path; false (and a console line) when it fails.
bool deleteFile(const std::string& path);

}  // namespace trackline::Folder
