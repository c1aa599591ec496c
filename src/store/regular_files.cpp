/*
 * Opens paths as regular files only. The open is non-blocking, so a FIFO or device cannot hang it;
 * fstat then rejects anything that is not a regular file, and the descriptor returns to blocking
 * mode. open_for_rewrite also refuses links and accepts only a file of this user with one name, so
 * emptying it never empties a file reached by another name.
 */
#include "store/regular_files.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kovra::store {

namespace {

// The descriptor back in blocking mode, or closed (-1) when it is no regular file.
int keep_regular(int fd, struct stat* out) {
  struct stat st {};
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (out) *out = st;
  return fd;
}

} // namespace

int open_regular(const std::string& path, int flags, struct stat* st, bool follow_link) {
  return keep_regular(::open(path.c_str(), flags | (follow_link ? 0 : O_NOFOLLOW) | O_NONBLOCK | O_CLOEXEC), st);
}

bool owned_by_user(const struct stat& st) { return st.st_uid == ::geteuid(); }

int open_for_rewrite(const std::string& path, mode_t mode) {
  struct stat st {};
  const int fd = keep_regular(::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode), &st);
  if (fd < 0) return -1;
  if (!owned_by_user(st) || st.st_nlink != 1 || ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    errno = EPERM;
    return -1;
  }
  return fd;
}

} // namespace kovra::store
