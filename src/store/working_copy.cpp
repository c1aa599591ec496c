#include "store/working_copy.h"

#include "store/compressed_image.h"
#include "store/container.h"
#include "store/file_access.h"
#include "store/file_header.h"
#include "store/log.h"
#include "store/paths.h"
#include "store/regular_files.h"
#include "store/set_header.h"
#include "store/share_lock.h"
#include "store/staged_names.h"
#include "store/store_notice.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kovra::store {

namespace {

constexpr size_t copy_step = 65536;

struct fd_closer {
  int fd;
  ~fd_closer() {
    if (fd >= 0) ::close(fd);
  }
};

// The document itself may be reached through a link the user chose; it must still be a
// regular file (a FIFO would block the open).
int open_document(const std::string& document, int flags, struct stat* st) {
  return open_regular(document, flags, st, true);
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Reads up to `size` bytes at the current position; -1 on an error.
ssize_t read_some(int fd, char* out, size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, out, size);
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

// True when some open of the document (this process or another) holds it for writing:
// the copy beside it is then that open's own.
bool written_elsewhere(const std::string& document) {
  const int fd = open_document(document, O_RDONLY, nullptr);
  if (fd < 0) return false;
  const bool busy = writing_held(fd);
  ::close(fd);
  return busy;
}

// A copy is whole when it holds a container header of the document's file type and, after
// it, a main set header: in a compressed copy, a deflate stream that runs to its end.
bool copy_is_whole(int copy, const std::string& document) {
  uint8_t bytes[file_header_size];
  if (::pread(copy, bytes, sizeof bytes, 0) != file_header_size) return false;
  const file_header h = decode_file_header(bytes);
  uint8_t own[file_header_size];
  const int doc = open_document(document, O_RDONLY, nullptr);
  const bool doc_read = doc >= 0 && ::pread(doc, own, sizeof own, 0) == file_header_size;
  if (doc >= 0) ::close(doc);
  if (!h.magic_ok() || (doc_read && decode_file_header(own).file_type != h.file_type)) return false;
  struct stat st {};
  if (::fstat(copy, &st) != 0) return false;
  const int64_t image = h.compressed() ? inflated_length(copy, max_container_length) : int64_t(st.st_size);
  return image >= file_header_size + set_header_size;
}

// The leftover copied back over the document, in place: the copy stays until the next
// close, so a restore cut short is done again at the next open.
bool restore_copy(int copy, const struct stat& copy_stat, const std::string& document) {
  struct stat doc_stat {};
  const int out = open_document(document, O_WRONLY, &doc_stat);
  if (out < 0) return false;
  fd_closer closer{out};
  if (same_file(doc_stat, copy_stat)) return false;  // never a file onto itself
  std::vector<char> buffer(copy_step);
  int64_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(copy, buffer.data(), buffer.size(), off_t(at));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = file_pwrite(out, buffer.data() + done, size_t(n - done), off_t(at + done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += w;
    }
    at += n;
  }
  return file_truncate(out, off_t(at)) == 0 && sync_file(out) == 0;
}

std::string opened_copy_warning(const std::string& path) {
  return "Plik \"" + path +
         "\" jest kopią roboczą kosztorysu, zapisaną na czas jego otwarcia, i nie może być otwarty jako "
         "kosztorys.\nAby odzyskać kosztorys, otwórz plik o tej samej nazwie z rozszerzeniem \".kvr\": gdy kopia "
         "jest nowsza, jego zawartość zostanie z niej odczytana. Można też skopiować ten plik pod nową nazwą z "
         "rozszerzeniem \".kvr\" i otworzyć kopię.";
}

} // namespace

bool is_working_copy_name(const std::string& path) { return working_copy_name(path) == path; }

leftover_choice standard_leftover_decision(const std::string& document, const std::string& copy) {
  struct stat doc {}, cp {};
  if (::stat(document.c_str(), &doc) == 0 && ::lstat(copy.c_str(), &cp) == 0 && cp.st_size < doc.st_size &&
      (cp.st_mtim.tv_sec < doc.st_mtim.tv_sec ||
       (cp.st_mtim.tv_sec == doc.st_mtim.tv_sec && cp.st_mtim.tv_nsec < doc.st_mtim.tv_nsec)))
    return leftover_choice::ignore;
  store_notice(180, document);
  return leftover_choice::restore;
}

uint8_t prepare_working_copy(const std::string& document, const leftover_decision& decision, int& open_mode,
                             bool& copy_is_ours) {
  copy_is_ours = true;
  struct stat st {};
  if (::stat(document.c_str(), &st) != 0) return OPEN_NOT_FOUND;
  // Opened for work, a copy would be restored onto itself and its content lost.
  if (is_working_copy_name(document)) {
    store_warning(opened_copy_warning(document));
    return OPEN_IS_WORKING_COPY;
  }
  if (::access(document.c_str(), W_OK) != 0) open_mode = OPEN_READ_SHARED | (open_mode & OPEN_KEEP_COUNT);
  if (written_elsewhere(document)) {
    copy_is_ours = false;
    return OPEN_OK;
  }
  const std::string copy = working_copy_name(document);
  struct stat found {};
  if (::lstat(copy.c_str(), &found) != 0) return errno == ENOENT ? OPEN_OK : OPEN_COPY_FAILED;
  // A link, a FIFO or another user's file is nothing this program wrote: it is neither
  // read back nor written through, and the document is not opened beside it.
  struct stat copy_stat {};
  const int fd = open_regular(copy, O_RDONLY, &copy_stat);
  if (fd < 0 || !owned_by_user(copy_stat)) {
    if (fd >= 0) ::close(fd);
    log_text("working copy %s: not a file of this user\n", copy.c_str());
    return OPEN_COPY_FAILED;
  }
  fd_closer closer{fd};
  // Another name of the document itself, or a copy cut short: nothing to restore; the
  // fresh copy replaces it.
  if (same_file(copy_stat, st) || !copy_is_whole(fd, document)) return OPEN_OK;
  const leftover_choice choice = decision ? decision(document, copy) : standard_leftover_decision(document, copy);
  if (choice == leftover_choice::stop) return OPEN_REFUSED_LEFTOVER;
  if (choice == leftover_choice::restore && !restore_copy(fd, copy_stat, document)) return OPEN_COPY_FAILED;
  return OPEN_OK;
}

bool write_working_copy(const std::string& document, const std::string& copy) {
  struct stat st {};
  const int in = open_document(document, O_RDONLY, &st);
  if (in < 0) return false;
  fd_closer closer{in};
  // Written whole under a temporary name, then renamed: a copy cut short by a full disk
  // or a kill never stands under the copy's name. It gets the document's permissions.
  staged_file out(copy, staged_other_extension);
  if (!out.create(st.st_mode & 0777)) return false;
  std::vector<char> buffer(copy_step);
  for (;;) {
    const ssize_t n = read_some(in, buffer.data(), buffer.size());
    if (n < 0) return false;
    if (n == 0) break;
    if (!out.write(buffer.data(), size_t(n))) return false;
  }
  if (out.place()) return true;
  if (out.placed()) ::unlink(copy.c_str());  // the open fails: no copy stays to be taken for a leftover
  return false;
}

} // namespace kovra::store
