/*
 * Keeps its own copy of a stream's codec parameters beside the time base, left at defaults when
 * `from` is null, and frees it on destruction.
 */
#include "Platform/media/internal/LibavStreamParameters.hpp"

namespace platform::media_detail {

LibavStreamParameters::LibavStreamParameters(const AVCodecParameters* from, AVRational base) : timeBase(base) {
    parameters = avcodec_parameters_alloc();
    if (parameters && from) avcodec_parameters_copy(parameters, from);
}

LibavStreamParameters::~LibavStreamParameters() { avcodec_parameters_free(&parameters); }

}  // namespace platform::media_detail
