/*
 * Reads estimate container files into the JSON dump form and writes new ones from it, through the
 * store's container and record-set calls. A compound estimate keeps each chapter either as an
 * internal sub-set reached through its chapter chain, or as a separate simple estimate file whose
 * relative path resolves against the compound's folder. Building writes the main file, and each
 * external chapter file, under staged temporary names. Only after every part has been built and no
 * open holds a target are they placed, externals first. Reading opens everything shared and
 * read-only, and goes one level down into each chapter.
 */
#include "document/estimate_file.h"

#include "document/chapter_record.h"
#include "document/estimate_layout.h"
#include "document/general_data.h"
#include "store/codepage.h"
#include "store/container.h"
#include "store/paths.h"
#include "store/records.h"
#include "store/regular_files.h"
#include "store/share_lock.h"
#include "store/staged_names.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <unistd.h>

namespace kovra::document {

using nlohmann::json;

// Turns the store's last open error into text. Codes other than the four named ones read as cannot
// be opened, and the numeric code is added in every case, so this must follow the failed open
// before any other open.
std::string open_error_text(const std::string& path) {
  const uint8_t code = store::last_open_error();
  const char* what = code == store::OPEN_NOT_FOUND      ? "file not found"
                     : code == store::OPEN_BAD_MAGIC    ? "not a container"
                     : code == store::OPEN_WRONG_TYPE   ? "not an estimate"
                     : code == store::OPEN_WRONG_VERSION ? "written by another version"
                                                         : "cannot be opened";
  return path + ": " + what + " (" + std::to_string(int(code)) + ")";
}

// The open checks the file type, so a non-estimate fails here; shared reading with OPEN_KEEP_COUNT
// and an immediate close keep only the header the open filled in.
bool read_estimate_header(const std::string& path, store::file_header& h) {
  const int handle = store::open_container(path, store::STORAGE_DIRECT, store::OPEN_READ_SHARED | store::OPEN_KEEP_COUNT,
                                           store::FILE_TYPE_ESTIMATE, 0, store::CHECK_FILE_TYPE, &h);
  if (handle < 0) return false;
  store::close_container(handle);
  return true;
}

bool create_estimate_file(const std::string& path, const store::file_header& header) {
  store::create_set_request r;
  r.path = path;
  r.header_template = header;
  // The new file is created uncompressed whatever the template says; open_estimate_set's
  // compressed flag decides how a set opened for writing is written back.
  r.header_template.flags = uint8_t(header.flags & ~store::HEADER_COMPRESSED);
  r.file_type = store::FILE_TYPE_ESTIMATE;
  r.version = store::CONTAINER_VERSION;
  // Compound and simple files differ in chain count and in the layout that supplies the key
  // binding and the header writer; the general data block sizes the user header.
  r.class_count = header.kind() == KIND_COMPOUND ? COMPOUND_CHAINS : SIMPLE_CHAINS;
  r.user_header_size = int(GENERAL_DATA_SIZE);
  auto layout = header.kind() == KIND_COMPOUND ? store_records::compound_layout() : store_records::simple_layout();
  r.keys = layout->key_binding();
  r.writer = layout->header_writer();
  return store::create_record_set(r);
}

// The header is read first only to choose the compound or simple layout; the set open then checks
// type and version again.
std::unique_ptr<store_records> open_estimate_set(const std::string& path, bool read_only, int* checksum_result,
                                                 bool compressed) {
  store::file_header h;
  if (!read_estimate_header(path, h)) return nullptr;
  auto records = h.kind() == KIND_COMPOUND ? store_records::compound_layout() : store_records::simple_layout();
  store::open_set_request r = records->open_request(path);
  r.storage = compressed ? store::STORAGE_COMPRESSED : store::STORAGE_IMAGE;
  r.open_mode = read_only ? (store::OPEN_READ_SHARED | store::OPEN_KEEP_COUNT) : (store::OPEN_EXCLUSIVE | store::OPEN_KEEP_COUNT);
  r.checks = store::CHECK_FILE_TYPE | store::CHECK_VERSION;
  r.checksum_wanted = true;
  int result = 0;
  store::record_set* set = store::open_record_set(r, &result);
  // Set before the null check, so a caller also sees the checksum result of a failed open.
  if (checksum_result) *checksum_result = result;
  if (!set) return nullptr;
  records->attach(set);
  return records;
}

std::unique_ptr<store_records> open_chapter_subset(store_records& compound, rec_pos position) {
  // Needs an attached compound set and a non-negative position; the sub-set is opened through the
  // compound's chapter chain with the simple layout.
  if (!compound.set() || position < 0) return nullptr;
  auto chapter = store_records::simple_layout();
  store::record_set* set =
      store::open_subset(compound.classes()[CHAIN_CHPT_NODE], position, chapter->classes(), SIMPLE_CHAINS,
                         chapter->key_binding(), chapter->header_reader(), chapter->header_writer());
  if (!set) return nullptr;
  chapter->attach(set);
  chapter->mark_subset();
  return chapter;
}

rec_pos create_chapter_subset(store_records& compound, uint16_t set_no) {
  if (!compound.set()) return NO_POS;
  auto layout = store_records::simple_layout();
  rec_pos p = store::create_subset(compound.classes()[CHAIN_CHPT_NODE], set_no, SIMPLE_CHAINS, int(GENERAL_DATA_SIZE),
                                   layout->key_binding(), layout->header_writer());
  // Any negative position from the store becomes NO_POS.
  return p < 0 ? NO_POS : p;
}

// An absolute chapter path stands as given, while a relative one joins the compound's folder:
// compound /d/a.kvr and chapter sub/c.kvr give /d/sub/c.kvr.
std::string chapter_file_path(const std::string& compound_path, const std::string& chapter_path) {
  std::filesystem::path p(chapter_path);
  if (p.is_absolute()) return chapter_path;
  return (std::filesystem::path(compound_path).parent_path() / p).string();
}

namespace {

using staged_file = store::staged_file;

// True when some open of the store (this process or another) holds the file.
bool open_anywhere(const std::string& path) {
  const int fd = store::open_regular(path, O_RDONLY);
  // A missing or unreadable file counts as not held.
  if (fd < 0) return false;
  const bool held = store::opened_elsewhere(fd);
  ::close(fd);
  return held;
}

// Builds into an open, empty set and writes it out.
std::string finish(std::unique_ptr<store_records>& set, const std::string& target) {
  // Every step runs even after an earlier one fails, since each call comes before the && ok. The
  // set is flushed before its container and closed last, and any failure gives one error naming
  // the target.
  bool ok = store::flush_record_set(set->set());
  ok = store::flush_container(store::set_handle(set->set())) && ok;
  ok = set->close() && ok;
  return ok ? std::string() : target + ": the file cannot be written";
}

std::string build_simple_file(const json& doc, const store::file_header& header, const staged_file& file,
                              const json_options& options, int* skipped, const std::string& where = {}) {
  // Work goes to the staged temporary, but errors name the target; a document error carries the
  // where prefix, e.g. chapters[2].document.
  if (!create_estimate_file(file.temp(), header)) return file.target() + ": the file cannot be created";
  auto set = open_estimate_set(file.temp(), false, nullptr, header.compressed());
  if (!set) return open_error_text(file.target());
  std::string error = build_simple_document(*set, doc, options, skipped);
  if (!error.empty()) {
    set->close(false);
    return where + error;
  }
  return finish(set, file.target());
}

// The same file whatever way its path is written.
std::string same_file_key(const std::string& path) {
  std::error_code ec;
  // weakly_canonical resolves the part of the path that exists, so a.kvr, ./a.kvr and a link to it
  // give one key.
  std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
  return p.lexically_normal().string();
}

// Why an external chapter may not be written at `target` (empty when it may): outside the
// compound's folder unless allowed, or over a file that is no estimate.
std::string external_target_refusal(const std::string& compound, const std::string& target, bool allow_outside) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path parent = fs::path(compound).parent_path();
  const fs::path folder = fs::weakly_canonical(fs::absolute(parent.empty() ? fs::path(".") : parent, ec), ec);
  const fs::path place = fs::weakly_canonical(fs::absolute(target, ec), ec);
  // mismatch walks both paths element by element. The target is inside only when every folder
  // element matched and the target has at least one more: folder /d accepts /d/sub/c.kvr but
  // refuses /d itself and /e/c.kvr.
  const auto [end, where] = std::mismatch(folder.begin(), folder.end(), place.begin(), place.end());
  if (!allow_outside && (end != folder.end() || where == place.end()))
    return target + " lies outside the folder of the estimate (--allow-outside writes it there)";
  store::file_header h;
  // symlink_status counts even a dangling link as existing, so any existing entry must read as an
  // estimate to be replaced.
  if (fs::exists(fs::symlink_status(target, ec)) && !read_estimate_header(target, h))
    return target + " is not an estimate; it is not replaced";
  return {};
}

std::string build_compound_file(const json& spec, const store::file_header& header, const staged_file& file,
                                const json_options& options, int* surveys_skipped, bool allow_outside,
                                std::vector<std::unique_ptr<staged_file>>& externals) {
  if (!create_estimate_file(file.temp(), header)) return file.target() + ": the file cannot be created";
  auto set = open_estimate_set(file.temp(), false, nullptr, header.compressed());
  if (!set) return open_error_text(file.target());
  // at receives the position of each chapter record build_compound_parts wrote; the loop reads
  // chapters[i] beside at[i].
  std::vector<rec_pos> at;
  std::string error = build_compound_parts(*set, spec, options, at);
  const json& chapters = spec.contains("chapters") ? spec["chapters"] : json::array();
  // External files already written, by the file they are: two chapters may share one
  // file when they show the same document.
  std::map<std::string, const json*> written;
  // The compound's own key, so that no external chapter is written over the file being built.
  const std::string own = same_file_key(file.target());
  // Stops at the first error; a chapter without a document keeps the record build_compound_parts
  // wrote.
  for (std::size_t i = 0; error.empty() && i < at.size(); ++i) {
    const std::string w = "chapters[" + std::to_string(i) + "]";
    const json* doc = chapters[i].contains("document") && !chapters[i]["document"].is_null() ? &chapters[i]["document"] : nullptr;
    chapter_record c = chapter_record::from_bytes(read_or_empty(*set, CHAIN_CHPT_NODE, at[i]));
    if (!doc) continue;
    if (c.internal()) {
      // An internal chapter gets a new sub-set numbered by its serial and is built in place. Its
      // record is then rewritten with the sub-set position, and a failed rewrite replaces any
      // build error.
      rec_pos sub = create_chapter_subset(*set, c.serial());
      auto chapter = sub == NO_POS ? nullptr : open_chapter_subset(*set, sub);
      if (!chapter) {
        error = w + ".document: the chapter cannot be stored";
        break;
      }
      error = build_simple_document(*chapter, *doc, options, surveys_skipped);
      if (!error.empty()) error = w + ".document." + error;
      chapter->close();
      c.set_subset_pos(sub);
      if (set->rewrite(CHAIN_CHPT_NODE, at[i], c.bytes) == NO_POS) error = w + ": the chapter record cannot be stored";
      continue;
    }
    const std::string target = chapter_file_path(file.target(), c.path());
    const std::string key = same_file_key(target);
    // Matching keys catch two spellings of one file, such as ./a.kvr and a.kvr.
    if (key == own) {
      error = w + ".path: names the compound estimate's own file";
      break;
    }
    error = external_target_refusal(file.target(), target, allow_outside);
    if (!error.empty()) {
      error = w + ".path: " + error;
      break;
    }
    // A second chapter naming a file already written is accepted only with an equal document, and
    // it stages no second file.
    if (auto it = written.find(key); it != written.end()) {
      if (*it->second != *doc) error = w + ".path: another chapter's file, with another document";
      continue;
    }
    written[key] = doc;
    store::file_header h = header;
    // The external file takes the compound's header with its kind bits switched to simple.
    h.flags = uint8_t((h.flags & ~store::HEADER_KIND_MASK) | KIND_SIMPLE);
    // The staged file stays in externals so that build_estimate_file can place it once the whole
    // compound has been built.
    externals.push_back(std::make_unique<staged_file>(target));
    error = build_simple_file(*doc, h, *externals.back(), options, surveys_skipped, w + ".document.");
  }
  if (!error.empty()) {
    set->close(false);
    return error;
  }
  return finish(set, file.target());
}

} // namespace

std::string build_estimate_file(const json& spec, const std::string& path, const json_options& options,
                                int* surveys_skipped, bool allow_outside) {
  if (!spec.is_object()) return "document: an object is expected";
  store::file_header header = header_of_json(spec);
  staged_file file(path);
  std::vector<std::unique_ptr<staged_file>> externals;
  std::string error = header.kind() != KIND_COMPOUND
                          ? build_simple_file(spec, header, file, options, surveys_skipped)
                          : build_compound_file(spec, header, file, options, surveys_skipped, allow_outside, externals);
  // A failed build places nothing, so no target is replaced.
  if (!error.empty()) return error;
  // An estimate that an open holds (a window) is not replaced under it: the open would
  // later write its own copy over the new file.
  const auto refused = [](const staged_file& f) { return f.target() + ": the file is open; it is not replaced"; };
  // Every target is checked for an open before any is placed, so one held file refuses the build
  // before anything is replaced.
  for (auto& e : externals)
    if (open_anywhere(e->target())) return refused(*e);
  if (open_anywhere(path)) return refused(file);
  // Externals are placed before the compound file. If place fails, held() decides between the open
  // refusal and a write failure.
  for (auto& e : externals)
    if (!e->place(true)) return e->held() ? refused(*e) : e->target() + ": the file cannot be written";
  if (!file.place(true)) return file.held() ? refused(file) : path + ": the file cannot be written";
  return {};
}

std::string dump_estimate_file(const std::string& path, json& out, const json_options& options) {
  store::file_header h;
  if (!read_estimate_header(path, h)) return open_error_text(path);
  // Both the header read and the set open report through open_error_text, whichever of them fails.
  auto set = open_estimate_set(path, true);
  if (!set) return open_error_text(path);
  out = json::object();
  out["header"] = header_to_json(h);
  if (h.kind() != KIND_COMPOUND) {
    json doc = simple_document_to_json(*set, options);
    for (auto& [k, v] : doc.items()) out[k] = v;
    set->close();
    return {};
  }
  json parts = compound_parts_to_json(*set, options);
  for (auto& [k, v] : parts.items()) out[k] = v;
  json chapters = json::array();
  // The walk is capped at the chain's count plus one, so it ends even if the chain's links lead
  // back to an earlier record.
  std::size_t limit = set->count(CHAIN_CHPT_NODE) + 1;
  std::vector<uint8_t> data;
  for (rec_pos p = set->locate(CHAIN_CHPT_NODE, FIRST_REC, NO_POS); p != NO_POS && limit-- > 0;
       p = set->locate(CHAIN_CHPT_NODE, NEXT_REC, p)) {
    // An unreadable record is skipped and gives no entry.
    if (!set->read(CHAIN_CHPT_NODE, p, data)) continue;
    chapter_record c = chapter_record::from_bytes(data);
    json j = chapter_to_json(data);
    // pos is the record's position in this file, as the dump form keeps the file's own positions.
    j["pos"] = p;
    // A chapter whose sub-set or external file cannot be opened still appears, without a document
    // key.
    if (c.internal()) {
      if (auto chapter = open_chapter_subset(*set, c.subset_pos())) {
        j["document"] = simple_document_to_json(*chapter, options);
        chapter->close();
      }
    } else if (auto ext = open_estimate_set(chapter_file_path(path, c.path()), true)) {
      j["document"] = simple_document_to_json(*ext, options);
      ext->close();
    }
    chapters.push_back(std::move(j));
  }
  out["chapters"] = std::move(chapters);
  set->close();
  return {};
}

} // namespace kovra::document
