#pragma once
// Opening files that others may have planted beside a document (or that a document names):
// never through a symbolic link, never blocking on a FIFO or a device, regular files only.
#include <string>
#include <sys/stat.h>

namespace kovra::store {

// Opens `path` with `flags` (an access mode, no O_CREAT) when it is a regular file; -1
// otherwise (errno ELOOP for a link, EINVAL for a FIFO, device or folder). `st` receives
// what was opened. `follow_link`: a path the user chose may lead through a link.
int open_regular(const std::string& path, int flags, struct stat* st = nullptr, bool follow_link = false);

// True when the file belongs to the user this process runs as.
bool owned_by_user(const struct stat& st);

// A file the program writes again and again at a fixed place (the log, the corruption
// report): created with `mode`, or emptied when it is a regular file of this user with
// one name; -1 for anything else, a link's target never touched.
int open_for_rewrite(const std::string& path, mode_t mode);

} // namespace kovra::store
