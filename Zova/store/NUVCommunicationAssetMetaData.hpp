#pragma once
// A communication as the back end describes it. Only its key attribute so far; the communication
// import completes the record.

#include "Platform/store/ManagedObject.hpp"

namespace zova {

class NUVCommunicationAssetMetaData : public platform::ManagedObject {
    STORE_ENTITY(NUVCommunicationAssetMetaData, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, assetID, setAssetID)
};

}  // namespace zova
