#pragma once
// A learning asset as the back end describes it. Only its key attributes so far; the asset
// import completes the record.

#include "Platform/store/ManagedObject.hpp"

namespace zova {

class NUVLearnAssetMetaData : public platform::ManagedObject {
    STORE_ENTITY(NUVLearnAssetMetaData, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, assetID, setAssetID)
    // "COURSE", "RECOMMENDATION", "TRAININGSHELL" ...
    STORE_ATTRIBUTE(Text, resourceAssetType, setResourceAssetType)
};

}  // namespace zova
