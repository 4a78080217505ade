#pragma once
// The demo's own steps: what no screen runs yet, called directly until those screens come (a
// stored asset's package download, the communications page's first fetch), and the waits the demo
// makes before it reads the store or ends. Each waits for its answer on the main run loop, up to
// the given real seconds. Main thread only.

#include <cstdint>
#include <iosfwd>

#include "Zova/demo/DemoAnswer.hpp"

namespace zova {

class NUVPersistentStore;

class DemoSteps {
public:
    static constexpr std::int64_t CommunicationBatchSize = 20;
    // The learner's points after the awards of the demo tenant's metrics reply.
    static constexpr std::int64_t MetricsReplyPoints = 110;
    // The demo asset whose package the demo downloads.
    static constexpr std::int64_t DownloadedAssetID = 2007;

    // The stored asset's package downloaded and unpacked, and where it landed.
    static DemoStepError downloadAsset(std::ostream& out, double timeout, std::int64_t assetID);
    // The same download started without waiting for it; false when the asset is not stored.
    static bool startAssetDownload(std::int64_t assetID);
    // The newest batch of the learner's communications, stored, with the unread count the fetch wrote.
    static DemoStepError fetchCommunications(std::ostream& out, double timeout);
    // Until the achievements engine has taken the awards of the launch's upload (the learner's
    // points reached metricsPoints) and holds no reply.
    static DemoStepError awaitLaunchAwards(double timeout, std::int64_t metricsPoints);
    // Whether the work left in the background ended within the time: no request running, the
    // achievements engine holding no reply, and a pass over the feature contexts (each runs what
    // was queued before) that saw no save. The program ends after it: a save cut off there leaves
    // SQLite's journals behind.
    static bool waitForBackgroundWork(NUVPersistentStore& store, double seconds);
};

}  // namespace zova
