#pragma once
// How the image manager answers a request: a plain value. Opportunistic gives a degraded small
// picture first and the final one after; high quality gives the final one only. A synchronous
// request answers on the caller's thread before the call returns, once.

namespace platform {

struct PhotoImageRequestOptions {
    enum class DeliveryMode { Opportunistic, HighQualityFormat };

    DeliveryMode deliveryMode = DeliveryMode::Opportunistic;
    bool synchronous = false;
};

}  // namespace platform
