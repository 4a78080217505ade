#pragma once
// The stored record of one captured metrics event, kept until its batch is uploaded.

#include "Platform/store/ManagedObject.hpp"

namespace zova {

class NUVEventUserData : public platform::ManagedObject {
    STORE_ENTITY(NUVEventUserData, platform::ManagedObject)
    STORE_ATTRIBUTE(Text, name, setName)
    // Capture time, milliseconds since 1970.
    STORE_ATTRIBUTE(Integer, timestamp, setTimestamp)
    // The attribute dictionary as JSON (UTF-8, compact).
    STORE_ATTRIBUTE(Data, attributes, setAttributes)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Text, sessionID, setSessionID)
    STORE_ATTRIBUTE(Boolean, isTrainingMode, setIsTrainingMode)
    STORE_ATTRIBUTE(Text, uuid, setUuid)
    // 40 lower-case hexadecimal characters.
    STORE_ATTRIBUTE(Text, checksum, setChecksum)
};

}  // namespace zova
