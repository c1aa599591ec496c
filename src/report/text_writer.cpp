/*
 * Turns formatted text into spool-file bytes and counts the lines each page has used, so headings
 * and blocks land on pages that can hold them. A caller opens a spool from a path or from a stream
 * made by create_spool_file, may write the printer initialisation, sets the page line and heading,
 * then feeds text through the block. flush_block decides page breaks from cost(), the number of
 * line feeds, doubled when doubled_ is set. used_ holds the lines used on the current page. The
 * sentinel page_ended marks a page closed by end_page, and before_first_page means no page is open
 * yet; either one makes the next write open a page. close_spool flushes, writes the closing marks
 * and resets the state.
 */
#include "report/text_writer.h"

#include "report/printer_codes.h"
#include "shell/messages.h"
#include "store/codepage.h"
#include "store/regular_files.h"
#include "store/staged_names.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kovra::report {
namespace {

// First byte of every two-byte control-code mark; vformat and block_line turn it into a blank in
// caller text, so only mark() and heading_replace text can carry one.
constexpr char mark_byte = 27;
// write_text prints this byte as a blank, both on its own and as the character of a repeat mark.
constexpr unsigned char middle_dot = 250;

// Formats into at most capacity - 1 bytes. A mark byte or a zero byte coming from the text
// would be read back as a control code or a line end: they become blanks.
std::string vformat(std::size_t capacity, const char* format, va_list values) {
  // Most lines fit a small buffer; a longer text is formatted again at its size.
  char small[512];
  // vsnprintf consumes `values`, so the second formatting pass needs this untouched copy; both
  // must be ended on every path.
  va_list again;
  va_copy(again, values);
  int n = std::vsnprintf(small, sizeof small, format, values);
  std::string text;
  // A negative result is an encoding error: the text is empty, and the copy is still ended first.
  if (n < 0) {
    va_end(again);
    return {};
  }
  // The text is cut to capacity - 1 bytes: with capacity 610 and a 700-byte result, 609 bytes are
  // kept. capacity must be at least 1, or capacity - 1 wraps around.
  const std::size_t wanted = std::min<std::size_t>(std::size_t(n), capacity - 1);
  // A result under 512 bytes is whole in `small`; a longer one was cut there, so it is formatted
  // again into a buffer of n + 1 bytes.
  if (std::size_t(n) < sizeof small) {
    text.assign(small, wanted);
  } else {
    std::vector<char> buffer(std::size_t(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, again);
    text.assign(buffer.data(), wanted);
  }
  va_end(again);
  std::replace(text.begin(), text.end(), mark_byte, ' ');
  std::replace(text.begin(), text.end(), '\0', ' ');
  return text;
}

// Keeps buffer at most capacity - 1 bytes long; a full buffer takes nothing. With capacity 976 and
// a buffer of 970 bytes, at most 5 bytes of text are appended.
void append_bounded(std::string& buffer, std::string_view text, std::size_t capacity) {
  if (buffer.size() + 1 >= capacity) return;
  buffer.append(text.substr(0, capacity - 1 - buffer.size()));
}

// Two bytes, the mark byte and the slot; the slot is not checked here, so callers test it with
// valid_mark_slot first.
std::string mark(int slot) { return {mark_byte, char(slot)}; }

} // namespace

// "%%" is tested before "%3d", so "%%3d" yields the literal text "%3d". Only the first "%3d" is
// replaced; later ones are copied as they stand. "Page %3d" with page 7 gives "Page   7".
std::string page_line_text(std::string_view line, int page_number) {
  std::string out;
  bool numbered = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '%' && i + 1 < line.size() && line[i + 1] == '%') {
      out += '%';
      ++i;
    } else if (!numbered && line.substr(i, 3) == "%3d") {
      char number[16];
      // The page number is padded to three columns; a number of four or more digits is printed
      // wider.
      std::snprintf(number, sizeof number, "%3d", page_number);
      out += number;
      numbered = true;
      // With the loop's ++i, this skips all three characters of "%3d".
      i += 2;
    } else {
      out += line[i];
    }
  }
  return out;
}

namespace {

// Shared by the names create_spool_file makes and the match in remove_stale_spool_files, so the
// two must stay in step.
constexpr const char* spool_prefix = "kovra_spool_";

// Spool files of runs that were killed: "kovra_spool_PID_XXXXXX" of a process that is gone.
void remove_stale_spool_files(const std::filesystem::path& folder) {
  std::error_code ec;
  // The error_code form never throws: an unreadable folder or a failed step ends the scan quietly.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(spool_prefix, 0) != 0) continue;
    const std::string rest = name.substr(std::strlen(spool_prefix));
    const std::size_t underscore = rest.find('_');
    // The process id must be 1 to 9 digits ending at the first underscore, so std::stol never sees
    // a sign, a letter or an out-of-range value. "kovra_spool_1234_ab12Cd" passes;
    // "kovra_spool_12a_x" fails because its first non-digit comes before the underscore.
    if (underscore == 0 || underscore == std::string::npos || underscore > 9 ||
        rest.find_first_not_of("0123456789") != underscore)
      continue;
    struct stat st {};
    // lstat does not follow links, so a symbolic link is skipped as not a regular file; files for
    // which store::owned_by_user fails are left alone too.
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !store::owned_by_user(st)) continue;
    // Only a file whose process store::process_gone reports as gone is removed; spool files of
    // live runs stay.
    if (store::process_gone(pid_t(std::stol(rest.substr(0, underscore))))) ::unlink(it->path().c_str());
  }
}

} // namespace

std::FILE* create_spool_file(const std::string& folder, std::string& path) {
  path.clear();
  // An empty folder means /tmp.
  const std::filesystem::path where(folder.empty() ? "/tmp" : folder);
  remove_stale_spool_files(where);
  // The name carries this process's id, so while this run lives another run's cleanup keeps its
  // file.
  std::string pattern = (where / (spool_prefix + std::to_string(::getpid()) + "_XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());  // O_CREAT | O_EXCL, mode 0600
  if (fd < 0) return nullptr;
  // If fdopen fails, the descriptor is closed and the file just created is removed, so no empty
  // spool file is left.
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    ::close(fd);
    ::unlink(pattern.c_str());
    return nullptr;
  }
  // path is set only on success; every failure leaves it cleared.
  path = pattern;
  return file;
}

// Rejects slot 0, slots from printer_code_slots upward, and SLOT_LEFT_MARGIN_FORMAT, which is
// never written as a mark.
bool valid_mark_slot(int slot) { return slot >= 1 && slot < printer_code_slots && slot != SLOT_LEFT_MARGIN_FORMAT; }

text_writer::~text_writer() {
  if (file_) std::fclose(file_);
}

// The page length is clamped to at least one line, so the fit tests in flush_block always have a
// positive page.
void text_writer::set_layout(int lines_per_page, bool doubled_line_feeds) {
  lines_per_page_ = std::max(1, lines_per_page);
  doubled_ = doubled_line_feeds;
}

bool text_writer::open_spool(const std::string& path, int first_page_number) {
  // Any spool still open is closed without its final marks before the new one is created.
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  const std::string& shown = path;  // as typed
  std::error_code ec;
  // If exists fails with an error it counts as absent. Declining message 26 returns false, and the
  // writer is then left with no file.
  if (std::filesystem::exists(path, ec) && shell::msg_box_screen(26, shown.c_str()) != shell::result_ok) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    shell::msg_box_screen(285, shown.c_str());
    return false;
  }
  // The stream overload resets the page state and takes ownership of the stream.
  return open_spool(file, first_page_number);
}

bool text_writer::open_spool(std::FILE* file, int first_page_number) {
  // The writer owns `file`; a null stream returns false and leaves no file open.
  if (file_) std::fclose(file_);
  file_ = file;
  if (!file_) return false;
  write_failed_ = false;
  heading_.clear();
  page_line_.clear();
  block_.clear();
  top_blank_ = 0;
  // Both sentinels make the first write open a page. page_no_ starts one below first_page_number
  // because open_page increments it before printing it.
  used_ = before_first_page;
  page_no_ = first_page_number - 1;
  // Numbering and auto-flush go back on at every open, so set_page_numbering and set_auto_flush
  // take effect only when called after opening. Layout and endless mode are kept.
  numbering_ = true;
  auto_flush_ = true;
  any_page_ = false;
  page_has_body_ = false;
  return true;
}

void text_writer::write_raw(std::string_view bytes) {
  if (!file_ || bytes.empty()) return;
  // A short write sets the flag and it stays set until the next open; close_spool reports it.
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) write_failed_ = true;
}

void text_writer::write_line_feeds(int n) {
  // Blank page-top lines, written straight to the file and twice each when line feeds are doubled.
  for (int i = 0; i < n * (doubled_ ? 2 : 1); ++i) write_raw("\r\n");
}

void text_writer::write_mark(int slot) { write_raw(mark(slot)); }

void text_writer::write_text(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  static constexpr char specials[] = {mark_byte, char(middle_dot), '\n', '@'};
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Plain runs are copied whole.
    const std::size_t next = text.find_first_of(std::string_view(specials, sizeof specials), i);
    // The plain run up to the next special byte is copied; if it reaches the end the scan stops,
    // otherwise i points at the special byte.
    if (next != i) {
      const std::size_t end = next == std::string_view::npos ? text.size() : next;
      out.append(text.data() + i, end - i);
      if (end == text.size()) break;
      i = end;
    }
    const char c = text[i];
    if (c == mark_byte) {
      out += c;
      // The slot byte after a mark byte is copied unchanged, even a '\n' or '@', so marks pass
      // through intact; a mark byte at the very end is written alone.
      if (i + 1 < text.size()) out += text[++i];
    } else if (static_cast<unsigned char>(c) == middle_dot) {
      out += ' ';
    } else if (c == '\n') {
      // Each '\n' becomes CR LF, written twice when doubled; cost() counts this as two lines.
      out += doubled_ ? "\r\n\r\n" : "\r\n";
    } else if (c == '@' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') {
      // Repeat mark: '@', a count, one separator, the character.
      std::size_t j = i + 1;
      long count = 0;
      while (j < text.size() && text[j] >= '0' && text[j] <= '9') {
        // The count is capped while it is read, so a long digit run cannot overflow: "@300:="
        // gives 240 '=' characters, and "@5:-" gives "-----".
        count = std::min<long>(count * 10 + (text[j] - '0'), repeat_max);
        ++j;
      }
      // Exactly one byte after the digits is skipped as the separator, whatever it is.
      const std::size_t at = j + 1;  // past the separator
      const unsigned char r = at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
      // Without a repeatable character the '@' is copied and the scan goes on, so the digits are
      // printed as text.
      if (r < ' ' || r == 127) {  // no character to repeat, or a line end or mark: not a repeat mark
        out += c;
        continue;
      }
      // A count of 0, as in "@0:x", consumes the whole mark and writes nothing.
      out.append(std::size_t(count), r == middle_dot ? ' ' : char(r));
      i = at;
    } else {
      out += c;
    }
  }
  write_raw(out);
}

int text_writer::cost(std::string_view text) const {
  // Only '\n' counts: text without a line feed, or a bare mark, costs nothing.
  int n = int(std::count(text.begin(), text.end(), '\n'));
  return doubled_ ? 2 * n : n;
}

int text_writer::fresh_page_lines() const {
  int lines = cost(heading_);
  // The rule written after the page line adds two line feeds, four when doubled. Top blank lines
  // are not counted here or in open_page.
  if (numbering_ && !page_line_.empty()) lines += cost(page_line_) + (doubled_ ? 4 : 2);
  return lines;
}

void text_writer::open_page() {
  // Every page but the first is preceded by the slot-1 separator, so a page that was only ended
  // gets its separator when the next one opens.
  if (any_page_) write_mark(SLOT_PAGE_END);
  any_page_ = true;
  ++page_no_;
  write_line_feeds(top_blank_);
  used_ = 0;
  page_has_body_ = false;
  if (numbering_ && !page_line_.empty()) {
    write_text(page_line_text(page_line_, page_no_));
    // The rule is page_width dashes and two line feeds; the heading follows it, even when the
    // heading is empty.
    write_text(std::string(page_width, '-') + "\n\n");
    used_ += cost(page_line_) + (doubled_ ? 4 : 2);
  }
  write_text(heading_);
  used_ += cost(heading_);
}

void text_writer::set_page_line(int top_blank_lines, const char* format, ...) {
  va_list values;
  va_start(values, format);
  // The format is expanded now, so a "%3d" meant for the page number must be passed as "%%3d". A
  // literal percent sign then needs "%%%%", because page_line_text turns "%%" into "%" a second
  // time.
  page_line_ = vformat(page_line_capacity, format, values);
  va_end(values);
  top_blank_ = std::max(0, top_blank_lines);
}

void text_writer::heading_add(const char* format, ...) {
  va_list values;
  va_start(values, format);
  // The text is only stored; it reaches the file at the next page opening or heading_show.
  append_bounded(heading_, vformat(heading_capacity, format, values), heading_capacity);
  va_end(values);
}

void text_writer::heading_show(const char* format, ...) {
  va_list values;
  va_start(values, format);
  const std::string text = vformat(heading_capacity, format, values);
  va_end(values);
  const std::size_t before = heading_.size();
  append_bounded(heading_, text, heading_capacity);
  const std::string_view added = std::string_view(heading_).substr(before);
  // The pending block is written first, so its lines stay before the heading.
  flush_block();
  // The test uses the whole heading plus three lines. With 66 lines per page, 60 used and a
  // heading of 4 lines, 6 < 7, so a page is opened. Either sentinel in used_ also opens one.
  if (used_ >= page_ended || lines_per_page_ - used_ < cost(heading_) + 3) {
    open_page();  // writes the whole heading, the new text included
  } else {
    write_text(added);
    // On the current page only the added text is written and counted.
    count(cost(added));
  }
  // The page now has a body, so later blocks that do not fit move to a new page.
  page_has_body_ = true;
}

void text_writer::heading_replace(const std::string& text) {
  heading_.clear();
  append_bounded(heading_, text, heading_capacity);
  flush_block();
  // Same fit test as heading_show, but without a page break the whole new heading is written where
  // the page stands.
  if (used_ >= page_ended || lines_per_page_ - used_ < cost(heading_) + 3) {
    open_page();
  } else {
    write_text(heading_);
    count(cost(heading_));
  }
  page_has_body_ = true;
}

void text_writer::append_bounded_heading(const std::string& text) { append_bounded(heading_, text, heading_capacity); }

void text_writer::set_endless(bool on) {
  endless_ = on;
  if (on) {
    numbering_ = false;
    // About a million lines per page, so fit tests never break a page, and count() stops counting.
    // Turning endless off restores neither numbering nor the page length; set_layout and
    // set_page_numbering must be called again.
    lines_per_page_ = 1 << 20;
  }
}

void text_writer::append_block(std::string text) {
  // A pending block is flushed before text that would overflow it; text longer than the capacity
  // by itself is then cut by append_bounded.
  if (block_.size() + text.size() + 1 > block_capacity && !block_.empty()) flush_block();
  append_bounded(block_, text, block_capacity);
}

void text_writer::block_add(const char* format, ...) {
  va_list values;
  va_start(values, format);
  // Never flushes, whatever the auto-flush setting.
  append_block(vformat(block_capacity, format, values));
  va_end(values);
}

void text_writer::block_add_flush(const char* format, ...) {
  va_list values;
  va_start(values, format);
  append_block(vformat(block_capacity, format, values));
  va_end(values);
  if (auto_flush_) flush_block();
}

void text_writer::block_line(std::string_view text) {
  // Cut to capacity - 2 bytes so the line and its '\n' fit the capacity - 1 bound. Zero and mark
  // bytes become blanks, so caller text cannot form a mark.
  std::string line(text.substr(0, block_capacity - 2));
  std::replace(line.begin(), line.end(), '\0', ' ');
  std::replace(line.begin(), line.end(), mark_byte, ' ');
  line += '\n';
  append_block(std::move(line));
  if (auto_flush_) flush_block();
}

bool text_writer::set_auto_flush(bool on) {
  const bool before = auto_flush_;
  auto_flush_ = on;
  // Callers can put back the previous setting after a stretch of kept-together lines.
  return before;
}

void text_writer::flush_block() {
  // Without a file the block is kept, not dropped.
  if (block_.empty() || !file_) return;
  // The block is kept together first: if it does not fit after existing body lines, a new page is
  // opened. With 66 lines per page, 50 used and a 20-line block, the block starts on a new page.
  if (used_ >= page_ended || (page_has_body_ && used_ + cost(block_) > lines_per_page_)) open_page();
  std::size_t pos = 0;
  while (pos < block_.size()) {
    std::size_t end = block_.find('\n', pos);
    end = end == std::string::npos ? block_.size() : end + 1;
    const std::string_view line = std::string_view(block_).substr(pos, end - pos);
    const int lines = cost(line);
    // Line by line, a block longer than a page breaks wherever it fills one. A final piece without
    // '\n' costs 0 and never causes a break.
    if (page_has_body_ && lines > 0 && used_ + lines > lines_per_page_) open_page();
    write_text(line);
    count(lines);
    page_has_body_ = true;
    pos = end;
  }
  block_.clear();
}

void text_writer::end_page() {
  flush_block();
  if (endless_) return;
  // No mark is written here: the sentinel makes the next write open a page, which writes the
  // separator. In endless mode nothing happens.
  if (used_ < page_ended) used_ = page_ended;
}

int text_writer::lines_left() const {
  // After a page has ended, counting starts from the lines that a fresh page begins with.
  const int used = used_ >= page_ended ? fresh_page_lines() : used_;
  return std::max(0, lines_per_page_ - used - cost(block_));
}

void text_writer::blank_lines(int n) {
  if (n <= 0) return;
  // When n blank lines would not fit, the page is ended instead; each blank line counts double
  // when doubled.
  if (lines_left() < n * (doubled_ ? 2 : 1)) {
    end_page();
    return;
  }
  append_block(std::string(std::size_t(n), '\n'));
}

void text_writer::pad_to_line(int n) {
  if (endless_) return;
  const int current = (used_ >= page_ended ? fresh_page_lines() : used_) + cost(block_);
  if (current >= n) return;
  // n is in counted lines and each feed costs 2 when doubled, so the result may stop one line
  // short. Doubled, with 10 used and n = 15, two feeds are added, reaching 14.
  const int feeds = (n - current) / (doubled_ ? 2 : 1);
  if (feeds > 0) append_block(std::string(std::size_t(feeds), '\n'));
}

void text_writer::heading_code(int slot) {
  // Slot 1 is ignored here, so the page separator never enters the heading.
  if (valid_mark_slot(slot) && slot != SLOT_PAGE_END) append_bounded(heading_, mark(slot), heading_capacity);
}

void text_writer::block_code(int slot) {
  // Slot 1 ends the page through end_page, so the line count learns of the break.
  if (slot == SLOT_PAGE_END) {
    end_page();
  } else if (valid_mark_slot(slot)) {
    append_block(mark(slot));
  }
}

bool text_writer::close_spool(int final_slot) {
  if (!file_) return false;
  flush_block();  // a block still pending is printed, not lost
  // A separator is written only when the last page was ended by end_page; an open last page gets
  // none.
  if (used_ == page_ended) write_mark(SLOT_PAGE_END);
  if (valid_mark_slot(final_slot)) write_mark(final_slot);
  // Both the sticky write flag and the stream's error state are checked before fclose; a failing
  // fclose also makes the result false.
  const bool ok = !write_failed_ && std::ferror(file_) == 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  heading_.clear();
  // The buffers are released; used_ goes back to its first-page sentinel and the writer can be
  // opened again.
  heading_.shrink_to_fit();
  block_.clear();
  block_.shrink_to_fit();
  page_line_.clear();
  used_ = before_first_page;
  return ok && closed;
}

void text_writer::write_printer_init(std::initializer_list<int> slots) {
  // Invalid slots are skipped quietly; the line end is always written and is not counted on any
  // page.
  for (int s : slots)
    if (valid_mark_slot(s)) write_mark(s);
  write_raw("\r\n");
}

} // namespace kovra::report
