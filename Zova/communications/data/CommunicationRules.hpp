#pragma once
// The package count of a communication, kept equal to the states marked downloaded.

#include <cstdint>

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVCommunicationAssetMetaData;

namespace communicationrules {

// referenceCount := the ID's states, of every learner, marked downloaded; at 1 the package path is
// set. On the context's queue. Returns the count.
std::int64_t recountDownloads(platform::ManagedObjectContext& context, std::int64_t communicationID,
                              NUVCommunicationAssetMetaData& record);

}  // namespace communicationrules
}  // namespace zova
