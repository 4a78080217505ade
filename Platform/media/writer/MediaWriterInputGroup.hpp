#pragma once
// Inputs of one media type that are alternatives to each other (the subtitle tracks of a movie,
// say): the writer puts their tracks in one alternate group, with only the default input's track
// enabled. A plain value.

#include <memory>
#include <vector>

namespace platform {

class MediaWriterInput;

struct MediaWriterInputGroup {
    std::vector<std::shared_ptr<MediaWriterInput>> inputs;
    std::shared_ptr<MediaWriterInput> defaultInput;  // one of inputs, or none
};

}  // namespace platform
