/*
 * Stages a file beside its target under a temporary name, then syncs it and renames it into place.
 * It also clears temporaries that killed writers left behind. Temporary names carry the process id
 * and a per-process serial, so staged_owner can read the owner back. remove_stale_staged removes
 * only the temporaries of processes that are gone and that no open holds for writing. A
 * staged_file is used in the order create (or create_like_target), write, place, and the
 * destructor unlinks whatever was not placed. Syncs and the rename go through file_access.
 */
#include "store/staged_names.h"

#include "store/file_access.h"
#include "store/paths.h"
#include "store/share_lock.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kovra::store {

namespace fs = std::filesystem;

namespace {

// The process id in ".NAME-PID-N.ext" (or the working copy of such a temporary); 0 when
// the name is not one of `target_name`'s temporaries.
pid_t staged_owner(const std::string& name, const std::string& target_name) {
  // Example: for target name a.kvr, the name .a.kvr-1234-7.kvr gives the prefix .a.kvr-, the tail
  // .kvr and the middle 1234-7; the dash at index 4 yields owner 1234.
  const std::string prefix = "." + target_name + "-";
  if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0) return 0;
  const std::string tail = name.substr(name.size() - 4);
  if (tail != staged_estimate_extension && tail != working_copy_name(staged_estimate_extension) &&
      tail != staged_other_extension)
    return 0;
  const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - 4);
  const size_t dash = middle.find('-');
  if (dash == 0 || dash == std::string::npos || dash + 1 == middle.size()) return 0;
  // Every character but the one dash must be a digit, so a second dash rejects the name. At most
  // nine pid digits are accepted, so the number always fits a pid_t.
  for (size_t i = 0; i < middle.size(); ++i)
    if (i != dash && (middle[i] < '0' || middle[i] > '9')) return 0;
  if (dash > 9) return 0;
  return pid_t(std::stol(middle.substr(0, dash)));
}


bool held_by_an_open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  // Only a writer's lock counts, and this probe holds no locks of its own, so any lock seen
  // belongs to another open. A path that cannot be opened counts as not held.
  const bool held = writing_held(fd);
  ::close(fd);
  return held;
}

} // namespace

std::string staged_name(const std::string& target, unsigned serial, const std::string& extension) {
  const fs::path t(target);
  return (t.parent_path() / ("." + t.filename().string() + "-" + std::to_string(::getpid()) + "-" +
                             std::to_string(serial) + extension))
      .string();
}

int remove_stale_staged(const std::string& target) {
  const fs::path t(target);
  const std::string target_name = t.filename().string();
  const fs::path folder = t.parent_path().empty() ? fs::path(".") : t.parent_path();
  std::error_code ec;
  int removed = 0;
  // A listing error ends the scan quietly; what was removed so far is still counted.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const pid_t owner = staged_owner(name, target_name);
    // Skipped: names that are not this target's temporaries, temporaries whose process still runs,
    // and anything that is not a regular file.
    if (owner <= 0 || !process_gone(owner) || !it->is_regular_file(ec)) continue;
    if (held_by_an_open(it->path().string())) continue;
    std::error_code gone;
    if (fs::remove(it->path(), gone)) ++removed;
  }
  return removed;
}

// Signal 0 only probes. EPERM means the process exists under another user, so only other errors
// count as gone, and this process is never gone.
bool process_gone(pid_t pid) { return pid != ::getpid() && ::kill(pid, 0) != 0 && errno != EPERM; }

bool sync_folder_of(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  const int dir = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  const bool ok = file_sync(dir) == 0;
  ::close(dir);
  return ok;
}

staged_file::staged_file(std::string target, const std::string& extension) : target_(std::move(target)) {
  // The counter is shared by every staged_file in the process, so two objects for one target never
  // get the same name.
  static std::atomic<unsigned> counter{0};
  // What a writer killed before its end left here goes now.
  remove_stale_staged(target_);
  temp_ = staged_name(target_, ++counter, extension);
}

staged_file::~staged_file() {
  if (fd_ >= 0) ::close(fd_);
  if (placed_) return;
  ::unlink(temp_.c_str());
  ::unlink(working_copy_name(temp_).c_str());
}

bool staged_file::create(mode_t mode) {
  if (fd_ >= 0) return true;
  // O_EXCL makes creation fail on any existing name, a link included. fchmod then sets the mode
  // exactly, which the umask would otherwise narrow.
  fd_ = ::open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd_ < 0 || ::fchmod(fd_, mode & 07777) != 0) {
    failed_ = true;
    return false;
  }
  return true;
}

bool staged_file::create_like_target(mode_t new_mode, mode_t keep_from) {
  struct stat st {};
  mode_t mode = 0;
  if (::stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    mode = st.st_mode & 0777;
  } else {
    // The umask can only be read by setting it, so it is set to 0 and restored at once. Example:
    // new_mode 0644 with umask 027 gives 0640, and keep_from 022 then removes nothing more.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = new_mode & ~mask & 0777;
  }
  return create(mode & ~keep_from);
}

bool staged_file::write(const void* data, std::size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (!failed_ && size > 0) {
    const ssize_t n = fd_ < 0 ? -1 : file_write(fd_, p, size);
    if (n < 0 && errno == EINTR) continue;
    // A zero-byte write counts as failure so the loop cannot spin. A partial write advances and
    // retries the rest.
    if (n <= 0) failed_ = true;
    else p += n, size -= size_t(n);
  }
  return !failed_;
}

bool staged_file::place(bool refuse_held) {
  held_ = false;
  // After a successful place, a second call returns true again without doing anything.
  if (failed_ || placed_) return placed_ && !failed_;
  // A temporary written by path (a container made there) is opened to be synced.
  if (fd_ < 0) fd_ = ::open(temp_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  // The contents reach the disk before the rename, so the target never names a file whose data is
  // not yet synced.
  if (fd_ < 0 || file_sync(fd_) != 0) return false;
  // While we hold the target denying every other open, nobody can open it until the
  // rename has put the new file there (and whoever holds it now keeps it from us).
  int guard = -1;
  if (refuse_held) {
    guard = ::open(target_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // A target that does not exist yet leaves guard at -1 and is no obstacle.
    if (guard >= 0 && !take_share_locks(guard, share_access::read, share_deny::read_write)) {
      ::close(guard);
      held_ = true;
      return false;
    }
  }
  placed_ = file_rename(temp_, target_) == 0;
  // The guard's locks are dropped only after the rename.
  if (guard >= 0) ::close(guard);
  if (!placed_) return false;
  return sync_folder_of(target_);
}

int staged_file::take_fd() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

bool replace_file_content(const std::string& path, const std::string& content, mode_t new_mode) {
  staged_file file(path, staged_other_extension);
  if (!file.create_like_target(new_mode, S_IWGRP | S_IWOTH) || !file.write(content.data(), content.size())) {
    // A failure that left errno at zero still reports one, EIO.
    if (errno == 0) errno = EIO;
    return false;
  }
  return file.place();
}

} // namespace kovra::store
