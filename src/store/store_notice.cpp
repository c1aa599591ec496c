/*
 * Sends store notices and warnings to the one sink the program installs, or to the log while none
 * is installed.
 */
#include "store/store_notice.h"

#include "store/log.h"

namespace kovra::store {

namespace {
store_notice_sink*& current() {
  // A function-local static: the pointer is only held here, never owned or deleted.
  static store_notice_sink* sink = nullptr;
  return sink;
}
} // namespace

void store_notice_sink::warning(const std::string& text) { log_text("%s\n", text.c_str()); }

void set_store_notice_sink(store_notice_sink* sink) { current() = sink; }

void store_notice(int number, const std::string& value) {
  if (current()) current()->notice(number, value);
  else log_text("message %d: %s\n", number, value.c_str());
}

void store_warning(const std::string& text) {
  if (current()) current()->warning(text);
  else log_text("%s\n", text.c_str());
}

} // namespace kovra::store
