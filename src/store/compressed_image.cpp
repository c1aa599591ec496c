/*
 * Reads and writes the compressed form of a container file. The fixed header is stored as it is,
 * and the body after it is a level-1 zlib stream whose first four bytes are XORed with
 * SCRAMBLE_WORD. Readers pull 32 KB pieces, by pread past the header or from memory, unscramble
 * the first piece and inflate into the image, never growing it beyond inflate_limit.
 * inflated_length runs the same stream only to measure it. write_compressed flags the header,
 * writes the header and then the stream, truncates and syncs.
 */
#include "store/compressed_image.h"

#include "store/byte_order.h"
#include "store/container.h"
#include "store/file_access.h"
#include "store/file_header.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace kovra::store {

namespace {

constexpr size_t piece_size = 32768;

// XOR undoes itself, so the same call scrambles on writing and unscrambles on reading; a stream
// under 4 bytes is left alone.
void scramble(uint8_t* stream, size_t size) {
  if (size < 4) return;
  put_u32(stream, get_u32(stream) ^ SCRAMBLE_WORD);
}

// Feeds one input piece through the stream; the output goes straight into the image, one
// 32 KB window at a time. Returns Z_OK to go on, Z_STREAM_END at the end, else a failure.
int feed(z_stream& z, uint8_t* in, size_t size, std::vector<uint8_t>& image, int64_t limit) {
  z.next_in = in;
  z.avail_in = uInt(size);
  for (;;) {
    const size_t before = image.size();
    // limit counts every byte of image, including any already there before inflating started.
    if (int64_t(before) >= limit) return Z_DATA_ERROR;
    const size_t window = size_t(std::min<int64_t>(piece_size, limit - int64_t(before)));
    // Capacity at least doubles, so repeated windows do not reallocate every 32 KB.
    if (image.capacity() < before + window) image.reserve(std::max(before + window, image.capacity() * 2));
    image.resize(before + window);
    z.next_out = image.data() + before;
    z.avail_out = uInt(window);
    const int rc = inflate(&z, Z_NO_FLUSH);
    image.resize(before + (window - z.avail_out));
    if (rc == Z_STREAM_END) return Z_STREAM_END;
    // Z_BUF_ERROR only means no progress was possible and is treated like Z_OK; a full window
    // loops for more output from the same input.
    if (rc != Z_OK && rc != Z_BUF_ERROR) return rc;
    if (z.avail_out != 0) return Z_OK;  // the piece is used up; the next one is needed
  }
}

template <typename NextPiece>
bool run_inflate(NextPiece next_piece, std::vector<uint8_t>& image, int64_t limit, size_t expected) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  // Level-1 deflate of record data shrinks it to a third or so: start near the end size.
  if (expected > 0) image.reserve(std::min<size_t>(size_t(limit), image.size() + expected * 4));
  uint8_t piece[piece_size];
  bool first = true;
  int rc = Z_OK;
  for (;;) {
    const size_t got = next_piece(piece, sizeof piece);
    if (got == 0) break;  // the file ended before the stream
    // Only the first piece is unscrambled, since only the stream's first four bytes were changed.
    if (first) scramble(piece, got);
    first = false;
    rc = feed(z, piece, got, image, limit);
    if (rc != Z_OK) break;
  }
  inflateEnd(&z);
  // Input that runs out before the stream ends leaves rc at Z_OK, so the call fails.
  return rc == Z_STREAM_END;
}

// Reads the file after its header, one piece at a time; 0 at its end or on an error.
std::function<size_t(uint8_t*, size_t)> piece_reader(int fd) {
  // pread leaves the descriptor's position alone; the lambda keeps its own offset, starting past
  // the header, and loops over short reads.
  return [fd, offset = int64_t(file_header_size)](uint8_t* out, size_t size) mutable -> size_t {
    size_t total = 0;
    while (total < size) {
      const ssize_t n = pread(fd, out + total, size - total, off_t(offset));
      if (n <= 0) break;
      total += size_t(n);
      offset += n;
    }
    return total;
  };
}

int64_t stream_bytes(int fd) {
  struct stat st {};
  // 0 when fstat fails or the file is no longer than its header.
  return fstat(fd, &st) == 0 && st.st_size > file_header_size ? int64_t(st.st_size) - file_header_size : 0;
}

bool write_all(int fd, int64_t offset, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = file_pwrite(fd, data, size, offset);
    // A write of 0 bytes counts as failure so the loop cannot spin.
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
    offset += n;
  }
  return true;
}

} // namespace

int64_t inflate_limit(int64_t stream_bytes, int64_t limit) {
  // For a stream of s bytes the image may reach file_header_size + s × max_inflate_ratio +
  // inflate_allowance bytes, or the caller's limit when that is lower.
  const int64_t bound = file_header_size + stream_bytes * max_inflate_ratio + inflate_allowance;
  return std::min(limit, bound);
}

bool inflate_container(int fd, std::vector<uint8_t>& image, int64_t limit) {
  const int64_t stream = stream_bytes(fd);
  return run_inflate(piece_reader(fd), image, inflate_limit(stream, limit), size_t(stream));
}

int64_t inflated_length(int fd, int64_t limit) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return -1;
  auto next = piece_reader(fd);
  std::vector<uint8_t> window(piece_size);
  uint8_t piece[piece_size];
  // The count starts at the header size, so the result compares directly with an image length;
  // output goes into one reused window and is dropped.
  int64_t length = file_header_size;
  bool first = true;
  int rc = Z_OK;
  while (rc == Z_OK) {
    const size_t got = next(piece, sizeof piece);
    if (got == 0) break;
    if (first) scramble(piece, got);
    first = false;
    z.next_in = piece;
    z.avail_in = uInt(got);
    do {
      z.next_out = window.data();
      z.avail_out = uInt(window.size());
      rc = inflate(&z, Z_NO_FLUSH);
      length += int64_t(window.size() - z.avail_out);
      if (rc == Z_BUF_ERROR) rc = Z_OK;
    } while (rc == Z_OK && z.avail_out == 0 && length <= limit);
    // Passing the limit, a truncated file or a corrupt stream all give -1.
    if (length > limit) rc = Z_DATA_ERROR;
  }
  inflateEnd(&z);
  return rc == Z_STREAM_END ? length : -1;
}

bool inflate_bytes(const uint8_t* data, size_t size, std::vector<uint8_t>& image, int64_t limit) {
  size_t at = 0;
  // The source copies from data into the local piece, so unscrambling never touches the caller's
  // bytes.
  auto next = [&](uint8_t* out, size_t want) -> size_t {
    const size_t n = std::min(want, size - at);
    if (n) std::memcpy(out, data + at, n);
    at += n;
    return n;
  };
  return run_inflate(next, image, inflate_limit(int64_t(size), limit), size);
}

std::vector<uint8_t> compress_image_body(const uint8_t* body, size_t size) {
  // compressBound, not a rule of thumb: incompressible data grows by more than 0.1 %.
  uLongf bound = compressBound(uLong(size));
  std::vector<uint8_t> stream(bound);
  // Level 1 is used; an empty result means compression failed.
  if (compress2(stream.data(), &bound, body, uLong(size), 1) != Z_OK) return {};
  stream.resize(bound);
  scramble(stream.data(), stream.size());
  return stream;
}

int64_t write_compressed(int fd, std::vector<uint8_t>& image) {
  if (image.size() < size_t(file_header_size)) return -1;
  // The flag is set in the caller's image too, before its header is written out.
  image[8] |= HEADER_COMPRESSED;
  const std::vector<uint8_t> stream =
      compress_image_body(image.data() + file_header_size, image.size() - file_header_size);
  if (stream.empty()) return -1;
  if (!write_all(fd, 0, image.data(), file_header_size)) return -1;
  if (!write_all(fd, file_header_size, stream.data(), stream.size())) return -1;
  const int64_t length = file_header_size + int64_t(stream.size());
  // Truncating drops whatever a longer earlier file left after the new stream; any failed step
  // returns -1 with the file possibly half written.
  if (file_truncate(fd, off_t(length)) != 0) return -1;
  if (sync_file(fd) != 0) return -1;
  return length;
}

} // namespace kovra::store
