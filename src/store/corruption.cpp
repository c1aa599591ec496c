/*
 * Writes a report on a damaged block, tells an installed handler about it and then throws
 * store_failure, in that order, so the report exists before anyone is told. The report holds the
 * container path, the trace, and one line each for the broken block and its previous and next
 * neighbours. A handler pointer and a reported flag are shared by every call.
 */
#include "store/corruption.h"

#include "store/container.h"
#include "store/log.h"
#include "store/regular_files.h"
#include "store/store_error.h"
#include "store/trace.h"

#include <cstdio>
#include <unistd.h>

namespace kovra::store {

namespace {

// The reported flag stays set until reset_corruption_state, even when the report could not be
// written.
struct corruption_state {
  corruption_handler* handler = nullptr;
  bool reported = false;
};

corruption_state& state() {
  static corruption_state s;
  return s;
}

// A header for the report: zeros when the position is none or cannot be read.
block_header header_at(int handle, rec_pos position) {
  // Zeroed first: read_at's result is ignored, so a short or failed read leaves zeros in the bytes
  // it did not fill.
  uint8_t bytes[block_header_size] = {};
  if (position >= 0) read_at(handle, position, bytes, sizeof bytes);
  return decode_block_header(bytes);
}

} // namespace

void set_corruption_handler(corruption_handler* handler) { state().handler = handler; }

std::string corruption_report_path() { return program_folder() + corruption_report_name; }

std::string corruption_block_line(rec_pos position, const block_header& h) {
  char line[160];
  // Fixed widths keep the columns lined up; snprintf cuts any longer line at 159 characters.
  std::snprintf(line, sizeof line, "%7ld   %-25s %3d  (%4d %4d %4d)  %6ld  %6ld\n", long(position),
                record_type_diag_name(h.type), int(h.set_no), int(h.size), int(h.capacity), int(h.used),
                long(h.prev), long(h.next));
  return line;
}

bool write_corruption_report(int handle, rec_pos position) {
  const std::string path = corruption_report_path();
  // Replacing an old report, never what a link planted in its place points at.
  const int fd = open_for_rewrite(path, 0644);
  // When fdopen fails, the descriptor is closed on the next line, since no stream owns it.
  std::FILE* out = fd < 0 ? nullptr : ::fdopen(fd, "w");
  if (fd >= 0 && !out) ::close(fd);
  if (out) {
    const block_header broken = header_at(handle, position);
    // With no position, both neighbours become -1, so they are not looked up from a header that
    // was never read.
    const rec_pos prev = position >= 0 ? broken.prev : -1;
    const rec_pos next = position >= 0 ? broken.next : -1;
    std::fprintf(out, "\nZbior: %s\n\n", container_path(handle).c_str());
    write_trace(out);
    std::fputs("\n\n", out);
    std::fputs(corruption_block_line(prev, header_at(handle, prev)).c_str(), out);
    std::fputs(corruption_block_line(position, broken).c_str(), out);
    std::fputs(corruption_block_line(next, header_at(handle, next)).c_str(), out);
  }
  // False when opening failed, any write set the stream's error or the close failed.
  bool written = out && std::ferror(out) == 0;
  if (out && std::fclose(out) != 0) written = false;
  state().reported = true;
  return written;
}

void report_corruption(int handle, rec_pos position) {
  const bool written = write_corruption_report(handle, position);
  if (state().handler) state().handler->corrupted(corruption_report_path(), written);
  // Thrown whether or not the report was written, so the caller never goes on past the damage.
  throw store_failure("damaged block");
}

bool corruption_reported() { return state().reported; }
void reset_corruption_state() { state().reported = false; }

} // namespace kovra::store
