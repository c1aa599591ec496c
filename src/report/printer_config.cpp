/*
 * Stores the text printer's settings as a fixed-size binary record and derives page geometry from
 * them. encode_printer_config and decode_printer_config map a printer_config to 16-bit
 * little-endian fields at fixed offsets, followed by length-prefixed control-code slots. Decoding
 * rejects any record whose size, format tag or field ranges do not fit. read_printer_config loads
 * the record from disk and deletes an undecodable regular file, and load_current_printer_config
 * puts the result into the one process-wide configuration. The remaining functions turn paper
 * length, margins and density into lines per page, margin columns, top blank lines and formatted
 * margin and spacing codes, which build_setting_codes and choose_printer_model write back into the
 * configuration.
 */
#include "report/printer_config.h"

#include "report/printer_code_format.h"
#include "report/printer_dat.h"
#include "store/staged_names.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace kovra::report {
namespace {

// Code slots start at byte 72 and take 20 bytes each: a length byte followed by up to
// printer_code_max_bytes bytes of code.
constexpr std::size_t codes_offset = 72;
constexpr std::size_t code_size = 20;

void put16(printer_config_bytes& b, std::size_t at, int v) {
  b[at] = uint8_t(v & 0xFF);
  b[at + 1] = uint8_t((v >> 8) & 0xFF);
}

// Reads a signed 16-bit value, so 0xFFFF comes back as -1 and then fails every range check.
int get16(const uint8_t* b, std::size_t at) { return int16_t(uint16_t(b[at] | (b[at + 1] << 8))); }

bool in_range(int v, int lo, int hi) { return v >= lo && v <= hi; }

} // namespace

printer_config_bytes encode_printer_config(const printer_config& c) {
  printer_config_bytes b{};
  // Offset 0 holds the format tag that decoding requires; bytes 4..7, 50..55 and 70..71 stay zero.
  put16(b, 0, printer_config_format);
  put16(b, 2, c.port);
  // The model name fills at most printer_model_name_size - 1 bytes, so its zeroed field always
  // ends with a zero byte.
  for (std::size_t i = 0; i < c.model_name.size() && i < printer_model_name_size - 1; ++i)
    b[8 + i] = uint8_t(c.model_name[i]);
  put16(b, 38, c.paper);
  put16(b, 40, c.font);
  put16(b, 42, c.kind);
  put16(b, 44, c.letters);
  put16(b, 46, c.right_margin);
  put16(b, 48, c.saved_code_page);
  put16(b, 56, c.code_page);
  put16(b, 58, c.lines_per_page);
  put16(b, 60, c.left_margin);
  put16(b, 62, c.top_margin);
  put16(b, 64, c.bottom_margin);
  put16(b, 66, c.paper_length);
  put16(b, 68, c.density);
  for (int s = 0; s < printer_code_slots; ++s) {
    const std::string& code = c.codes[std::size_t(s)];
    // A longer code is cut to printer_code_max_bytes, and its length byte records the cut size.
    const std::size_t n = std::min(code.size(), printer_code_max_bytes);
    const std::size_t at = codes_offset + std::size_t(s) * code_size;
    b[at] = uint8_t(n);
    for (std::size_t i = 0; i < n; ++i) b[at + 1 + i] = uint8_t(code[i]);
  }
  return b;
}

std::optional<printer_config> decode_printer_config(const uint8_t* b, std::size_t size) {
  // The size must match exactly; read_printer_config reads one byte more than a record, so a
  // longer file fails here.
  if (size != printer_config_size || get16(b, 0) != printer_config_format) return std::nullopt;
  printer_config c;
  c.port = get16(b, 2);
  std::size_t name_length = 0;
  while (name_length < printer_model_name_size && b[8 + name_length] != 0) ++name_length;
  // A name field without a zero byte rejects the record.
  if (name_length == printer_model_name_size) return std::nullopt;
  c.model_name.assign(reinterpret_cast<const char*>(b + 8), name_length);
  c.paper = get16(b, 38);
  c.font = get16(b, 40);
  c.kind = get16(b, 42);
  c.letters = get16(b, 44);
  c.right_margin = get16(b, 46);
  c.saved_code_page = get16(b, 48);
  c.code_page = get16(b, 56);
  c.lines_per_page = get16(b, 58);
  c.left_margin = get16(b, 60);
  c.top_margin = get16(b, 62);
  c.bottom_margin = get16(b, 64);
  c.paper_length = get16(b, 66);
  c.density = get16(b, 68);
  // Every field must lie in its range, with lines per page starting at 1; one value out of range
  // rejects the whole record rather than being clamped.
  if (!in_range(c.port, 0, 3) || !in_range(c.paper, 0, 1) || !in_range(c.font, 0, 1) || !in_range(c.kind, 0, 2) ||
      !in_range(c.letters, 0, 3) || !in_range(c.right_margin, 0, max_margin_mm) ||
      !in_range(c.saved_code_page, 0, 4) || !in_range(c.code_page, 0, 3) ||
      !in_range(c.lines_per_page, 1, max_lines_per_page) || !in_range(c.left_margin, 0, max_margin_mm) ||
      !in_range(c.top_margin, 0, max_margin_mm) || !in_range(c.bottom_margin, 0, max_margin_mm) ||
      !in_range(c.paper_length, 0, 2) || !in_range(c.density, 0, 3))
    return std::nullopt;
  for (int s = 0; s < printer_code_slots; ++s) {
    const std::size_t at = codes_offset + std::size_t(s) * code_size;
    // A length byte above the maximum rejects the record; the code bytes themselves are taken as
    // stored.
    if (b[at] > printer_code_max_bytes) return std::nullopt;
    c.codes[std::size_t(s)].assign(reinterpret_cast<const char*>(b + at + 1), b[at]);
  }
  return c;
}

// Returns a default configuration in every case except a successful decode; `source` tells which
// case happened.
printer_config_read read_printer_config(const std::string& path) {
  printer_config_read r;
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // A missing path or a failed status call leaves the configuration and its source at their
  // initial values.
  if (ec || !std::filesystem::exists(status)) return r;
  r.source = printer_config_source::unreadable;
  if (!std::filesystem::is_regular_file(status)) return r;  // not ours to delete
  std::ifstream in(path, std::ios::binary);
  if (!in) return r;
  std::array<char, printer_config_size + 1> raw{};
  in.read(raw.data(), raw.size());
  const auto n = std::size_t(in.gcount());
  // A short file only sets eofbit and failbit, which is expected here; only a real read error
  // counts as unreadable.
  if (in.bad()) return r;
  in.close();
  if (auto c = decode_printer_config(reinterpret_cast<const uint8_t*>(raw.data()), n)) {
    r.config = *c;
    r.source = printer_config_source::file;
    // A run that switched to Win ANSI for a Windows file and never switched back.
    if (r.config.saved_code_page != 0) {
      r.config.code_page = r.config.saved_code_page - 1;
      r.config.saved_code_page = 0;
    }
    return r;
  }
  // An undecodable regular file is deleted and reported as replaced, and the returned
  // configuration is the default one.
  std::filesystem::remove(path, ec);
  r.source = printer_config_source::replaced;
  return r;
}

// A function-local static: one configuration for the whole process, built on first use.
printer_config& current_printer_config() {
  static printer_config current;
  return current;
}

printer_config_source load_current_printer_config(const std::string& path) {
  printer_config_read r = read_printer_config(path);
  // The configuration is replaced even when nothing was read, which resets it to defaults.
  current_printer_config() = r.config;
  return r.source;
}

void reset_current_printer_config() { current_printer_config() = printer_config{}; }

bool write_printer_config(const std::string& path, const printer_config& config) {
  const printer_config_bytes b = encode_printer_config(config);
  return store::replace_file_content(path, std::string(reinterpret_cast<const char*>(b.data()), b.size()));
}

const char* port_name(int port) {
  static const char* const names[] = {"LPT1", "LPT2", "LPT3", "LPT4"};
  // An id out of range gives an empty string instead of indexing past the table.
  return in_range(port, 0, 3) ? names[port] : "";
}

const char* paper_length_name(int id) {
  static const char* const names[] = {"A4", "11\"", "12\""};
  return in_range(id, 0, 2) ? names[id] : "";
}

const char* density_name(int id) {
  static const char* const names[] = {"8 lpi", "6 lpi", "4 lpi", "3 lpi"};
  return in_range(id, 0, 3) ? names[id] : "";
}

int paper_length_mm(int paper_length) {
  switch (paper_length) {
  case PAPER_11_INCH: return 279;
  case PAPER_12_INCH: return 305;
  // Any other id, A4 included, is 297 mm.
  default: return 297;
  }
}

// 4 lpi is counted in the 8 lpi family and 3 lpi in the 6 lpi family; doubled_line_feeds picks out
// 4 and 3 lpi.
bool eight_lpi_family(int density) { return density == DENSITY_8_LPI || density == DENSITY_4_LPI; }

bool doubled_line_feeds(int density) { return density == DENSITY_4_LPI || density == DENSITY_3_LPI; }

int compute_lines_per_page(int kind, int paper_length, int bottom_margin, int density) {
  const double length = paper_length_mm(paper_length);
  const double bottom = bottom_margin;
  const bool eight = eight_lpi_family(density);
  double lines = 0;
  if (kind == PRINTER_LASER) {
    // Laser example: A4, 5 mm bottom, 6 lpi gives 0.236 * (297 - 0 - 30) = 63.0, so 63; a bottom
    // margin up to 15 mm costs no lines.
    lines = (eight ? 0.315 : 0.236) * (length - std::max(0.0, bottom - 15) - 30);
  } else if (kind == PRINTER_INK) {
    lines = (eight ? 0.353 : 0.235) * (length - std::max(0.0, bottom - 30) - 42);
    // Ink example: A4, 20 mm bottom, 8 lpi gives 0.353 * (297 - 0 - 42) = 90.015, and this line
    // lowers it to 89.015, so 89.
    if (int(lines) == (eight ? 90 : 60)) lines -= 1;
  } else {
    // Dot example: A4, 10 mm bottom, 6 lpi gives 6 * 287 / 25.4 = 67.8, so 67.
    lines = (eight ? 8 : 6) * (length - bottom) / 25.4;
  }
  const int n = int(lines);
  // The value is truncated and then kept in 1..max_lines_per_page.
  return std::clamp(n, 1, max_lines_per_page);
}

int left_margin_columns(const printer_config& c) {
  const int offset = c.kind == PRINTER_LASER || c.kind == PRINTER_INK ? 6 : 0;
  // Uses 17 columns per inch, and laser and ink printers lose their first 6 mm. A 10 mm margin on
  // a dot printer gives 10 * 17 / 25.4 = 6.69, rounded to 7.
  return int(std::lround(std::max(0, c.left_margin - offset) * 17 / 25.4));
}

int top_blank_lines(const printer_config& c) {
  const bool eight = eight_lpi_family(c.density);
  const bool ink = c.kind == PRINTER_INK;
  const int offset = ink ? 12 : c.kind == PRINTER_LASER ? 15 : 0;
  const double per_mm = eight ? (ink ? 0.353 : 0.315) : (ink ? 0.235 : 0.236);
  // Rounded to the nearest line and never negative: a laser at 6 lpi with a 20 mm top gives 5 *
  // 0.236 + 0.5 = 1.68, so 1 line.
  return std::max(0, int((c.top_margin - offset) * per_mm + 0.5));
}

void build_setting_codes(printer_config& c) {
  const int columns = left_margin_columns(c);
  // Dot printers get the column and the column plus 121 as the margin format's two values; other
  // printers get only the column.
  auto margin = c.kind == PRINTER_DOT ? format_printer_code(c.codes[SLOT_LEFT_MARGIN_FORMAT], {columns, columns + 121})
                                      : format_printer_code(c.codes[SLOT_LEFT_MARGIN_FORMAT], {columns});
  // A format that cannot be filled leaves the slot empty.
  c.codes[SLOT_LEFT_MARGIN] = margin.value_or(std::string());
  // Ink printers in the 8 lpi family are given 9 instead of 8.
  const int lpi = eight_lpi_family(c.density) ? (c.kind == PRINTER_INK ? 9 : 8) : 6;
  c.codes[SLOT_LINE_SPACING] = format_printer_code(c.codes[SLOT_LINE_SPACING_FORMAT], {lpi}).value_or(std::string());
}

void choose_printer_model(printer_config& c, const printer_model& model, const printer_codes& codes) {
  c.model_name = model.name.substr(0, printer_model_name_size - 1);
  c.paper = model.paper;
  c.font = model.font;
  c.kind = model.kind;
  c.letters = model.letters;
  // A model with fixed letters sets the code page to letters - 1; LETTERS_CHOOSE keeps the current
  // one.
  if (model.letters != LETTERS_CHOOSE) c.code_page = model.letters - 1;
  // Cut-sheet paper always has A4 length, and lines per page is recomputed from the new kind and
  // length.
  if (model.paper == PAPER_CUT_SHEET) c.paper_length = PAPER_A4;
  c.lines_per_page = compute_lines_per_page(c.kind, c.paper_length, c.bottom_margin, c.density);
  for (int s = 0; s < printer_code_slots; ++s)
    c.codes[std::size_t(s)] = codes[std::size_t(s)].substr(0, printer_code_max_bytes);
}

} // namespace kovra::report
