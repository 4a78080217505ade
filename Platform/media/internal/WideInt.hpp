#pragma once
// A 128-bit integer for exact products of media times (GCC's extension, marked as one).

namespace platform::media_detail {

__extension__ typedef __int128 WideInt;

}  // namespace platform::media_detail
