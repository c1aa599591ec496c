#pragma once
// Messages the store must show on its own: catalogue message 180 for the leftover working
// copy, and the refusal to open a working copy as a document. The store does not know the
// catalogue: the program installs a sink that does.
#include <string>

namespace kovra::store {

class store_notice_sink {
public:
  virtual ~store_notice_sink() = default;
  // Shows catalogue message `number` with one value: a file path as the system names it
  // (UTF-8), never converted to the internal code page.
  virtual void notice(int number, const std::string& value) = 0;
  // A warning the catalogue does not hold (UTF-8); by default only logged.
  virtual void warning(const std::string& text);
};

// nullptr: messages are only written to the log.
void set_store_notice_sink(store_notice_sink* sink);
void store_notice(int number, const std::string& value);
void store_warning(const std::string& text);

} // namespace kovra::store
