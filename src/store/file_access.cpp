/*
 * Wraps the system write, truncate, sync and rename calls so that tests can make one numbered call
 * fail with EIO or end the process there. Every wrapped call counts as one step. Syncs can also be
 * turned off by a switch.
 */
#include "store/file_access.h"

#include "store/container.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace kovra::store {

namespace {

struct fault_plan {
  // Zero means no step fails; steps keeps counting past the chosen one.
  int64_t fail_at = 0;
  int64_t steps = 0;
  bool kill = false;
  int exit_code = 0;
};

fault_plan& plan() {
  static fault_plan p;
  return p;
}

bool& disk_sync_on() {
  static bool on = true;
  return on;
}

// Counts the step; true when it is the one to fail.
bool step_fails() {
  fault_plan& p = plan();
  ++p.steps;
  // After fail_file_step(3), the third call fails and every later one goes through.
  if (p.fail_at == 0 || p.steps != p.fail_at) return false;
  // _exit runs no destructors and flushes no streams, as a kill would.
  if (p.kill) ::_exit(p.exit_code);
  errno = EIO;
  return true;
}

} // namespace

ssize_t file_pwrite(int fd, const void* data, std::size_t size, off_t offset) {
  return step_fails() ? -1 : ::pwrite(fd, data, size, offset);
}

ssize_t file_write(int fd, const void* data, std::size_t size) { return step_fails() ? -1 : ::write(fd, data, size); }

int file_truncate(int fd, off_t length) { return step_fails() ? -1 : ::ftruncate(fd, length); }

int file_sync(int fd, bool data_only) {
  if (step_fails()) return -1;
  // With syncs off, the step is still counted and can still fail.
  if (!disk_sync_on()) return 0;
  return data_only ? ::fdatasync(fd) : ::fsync(fd);
}

int file_rename(const std::string& from, const std::string& to) {
  return step_fails() ? -1 : std::rename(from.c_str(), to.c_str());
}

void fail_file_step(int64_t n) { plan() = fault_plan{n, 0, false, 0}; }
void kill_at_file_step(int64_t n, int exit_code) { plan() = fault_plan{n, 0, true, exit_code}; }
int64_t file_steps() { return plan().steps; }

void set_disk_sync(bool on) { disk_sync_on() = on; }
int sync_file(int fd) { return file_sync(fd); }

} // namespace kovra::store
