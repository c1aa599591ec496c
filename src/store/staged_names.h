#pragma once
// Files written under a temporary name beside their target and renamed onto it only when
// they are complete: ".NAME-PID-N.kvr" for the target NAME (another extension for files
// that are not estimates). A writer killed mid-way leaves its temporary (and the
// temporary's working copy) behind; the next writer of the same target removes those of
// processes that are gone.
#include <string>
#include <sys/types.h>

namespace kovra::store {

inline constexpr const char* staged_estimate_extension = ".kvr";
inline constexpr const char* staged_other_extension = ".tmp";

// The temporary name for the `serial`-th file this process stages for `target`.
std::string staged_name(const std::string& target, unsigned serial,
                        const std::string& extension = staged_estimate_extension);

// Removes the temporaries of `target`, and their working copies, whose process no longer
// runs. One that an open still holds stays (the process may live on another machine).
// Returns how many files went.
int remove_stale_staged(const std::string& target);

// One file staged for its target: the temporary is made (never over an existing file,
// never through a link), written, synced and renamed onto the target; the folder is synced
// after the rename. Whatever is not placed is removed with its working copy when the object
// goes, so a failed or stopped write leaves the target as it was.
class staged_file {
public:
  explicit staged_file(std::string target, const std::string& extension = staged_estimate_extension);
  ~staged_file();
  staged_file(const staged_file&) = delete;
  staged_file& operator=(const staged_file&) = delete;

  const std::string& temp() const { return temp_; }
  const std::string& target() const { return target_; }

  // Creates the temporary with exactly `mode` (no umask); false when it cannot be made.
  bool create(mode_t mode);
  // Creates it with the permissions of the file it replaces, or `new_mode` less the umask
  // when there is none yet; `keep_from` bits are never given (022: nobody else writes).
  bool create_like_target(mode_t new_mode, mode_t keep_from = 0);
  int fd() const { return fd_; }
  // Appends all of `data`; false (and every later write false) when any part fails.
  bool write(const void* data, std::size_t size);
  bool failed() const { return failed_; }

  // Syncs the temporary and renames it onto the target. With `refuse_held`, a target that
  // an open of the store holds (this process or another) is left alone and the result is
  // false with held() true. False when any write failed.
  bool place(bool refuse_held = false);
  bool held() const { return held_; }
  // The rename was done (even when the folder's sync after it failed).
  bool placed() const { return placed_; }
  // The descriptor of the (placed) file, no longer closed here.
  int take_fd();

private:
  std::string target_, temp_;
  int fd_ = -1;
  bool failed_ = false;
  bool placed_ = false;
  bool held_ = false;
};

// fsync of the folder that holds `path` (a rename there reaches the disk).
bool sync_folder_of(const std::string& path);

// A settings file written whole through a staged file: the old file's permissions kept
// (`new_mode` for a new one), never writable by group or others. False (errno set) when
// anything failed; the old file is then as it was.
bool replace_file_content(const std::string& path, const std::string& content, mode_t new_mode = 0644);

// True when no process of this id runs (on this machine).
bool process_gone(pid_t pid);

} // namespace kovra::store
