#pragma once
// The compressed form of a container: the 293 header bytes as they are (bit 7 of flags
// set), then one zlib stream of everything after the header, its first four bytes
// exclusive-or'ed with the scrambling word.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kovra::store {

// Level-1 deflate of record data shrinks it to a third or so, and even the emptiest of
// estimates (zeroed general data and print settings, chapter after chapter) by less than
// a hundred times. An image beyond this many times its stream, past the allowance, is a
// crafted stream, refused before it takes the memory and the time.
inline constexpr int64_t max_inflate_ratio = 100;
inline constexpr int64_t inflate_allowance = int64_t(64) << 20;

// The largest image a stream of `stream_bytes` may inflate to (never more than `limit`).
int64_t inflate_limit(int64_t stream_bytes, int64_t limit);

// Reads the stream that follows the header in `fd` and appends the inflated bytes to
// `image` (which already holds the header). Fails on a stream error, on a file that ends
// before the stream does, and on output that would pass `limit` bytes of image or the
// bound of inflate_limit for the stream's length.
bool inflate_container(int fd, std::vector<uint8_t>& image, int64_t limit);

// The length of the image of the compressed file `fd` (header included), inflated into a
// small window and dropped; -1 when the stream is broken, ends early or passes `limit`.
int64_t inflated_length(int fd, int64_t limit);

// Same, from bytes in memory (after the header); for tests and fuzzing.
bool inflate_bytes(const uint8_t* data, size_t size, std::vector<uint8_t>& image, int64_t limit);

// Sets bit 7 in the image's flags, writes the header, compresses the rest at level 1 and
// writes it, cuts the file after the stream and flushes. When compression fails nothing
// after the header is touched. Returns the file length written, or -1.
int64_t write_compressed(int fd, std::vector<uint8_t>& image);

// The stream alone (scrambled), for tests and copies. Empty on failure.
std::vector<uint8_t> compress_image_body(const uint8_t* body, size_t size);

} // namespace kovra::store
