/*
 * Tests the text log kept as LOG.LOG in the program folder and the fatal-error path built on it.
 * Each test points the program folder at a fresh temporary folder and installs a handler that
 * records fatal texts. Together the tests pin down the log's behaviour: truncation on first use,
 * appending afterwards, cut lengths, the "Error Exit:" line that fatal_error writes straight to
 * disk, and a one-time report when the log cannot be opened. reset_log_state must run between
 * tests so the next first use truncates again.
 */
#include "store/log.h"

#include "store/corruption.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "store/temp_folder_support.h"

using namespace kovra::store;
using kovra::test::temp_folder;

namespace {

// Stands in for the default handler, which writes to standard error, and keeps every text in order
// so that tests can count the reports and compare their words.
class recording_handler : public fatal_handler {
public:
  void fatal(const std::string& text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

class LogTest : public ::testing::Test {
protected:
  // Both settings are made before any logging, so the first use opens LOG.LOG in the temporary
  // folder and any failure reaches the recorder.
  void SetUp() override {
    set_program_folder(dir.folder());
    set_fatal_handler(&handler);
  }
  void TearDown() override {
    // This runs first, while the temporary folder and the handler still exist, so that closing the
    // log and clearing the fatal flag touch nothing stale.
    reset_log_state();
    set_fatal_handler(nullptr);
    set_program_folder("");
  }
  std::string log_content() {
    // log_text output may not reach the file until a flush, so each read flushes first.
    flush_log();
    return dir.read("LOG.LOG");
  }
  temp_folder dir;
  recording_handler handler;
};

} // namespace

TEST_F(LogTest, FirstUseTruncatesTheOldLogAndLaterTextIsAppended) {
  dir.write("LOG.LOG", "left over from the last run");
  EXPECT_EQ(log_path(), dir.folder() + "LOG.LOG");
  log_text("one %d\n", 1);
  log_text("two %s\n", "x");
  EXPECT_EQ(log_content(), "one 1\ntwo x\n");
  EXPECT_TRUE(handler.texts.empty());
  EXPECT_FALSE(fatal_error_raised());
}

TEST_F(LogTest, LogTextKeepsAtMost500Characters) {
  const std::string long_text(700, 'a');
  log_text("%s", long_text.c_str());
  // The 700 'a' are cut to 500 and "|" follows straight after, so the cut adds no newline.
  log_text("|");
  EXPECT_EQ(log_content(), std::string(500, 'a') + "|");
}

TEST_F(LogTest, FatalErrorLogsTellsTheHandlerAndReturns) {
  log_text("before");
  fatal_error("Za malo pamieci.");
  EXPECT_TRUE(fatal_error_raised());
  EXPECT_EQ(last_fatal_text(), "Za malo pamieci.");
  ASSERT_EQ(handler.texts.size(), 1u);
  EXPECT_EQ(handler.texts[0], "Za malo pamieci.");
  // fatal_error pushes its text to disk itself: read without flushing first.
  EXPECT_EQ(dir.read("LOG.LOG"), "before\nError Exit: Za malo pamieci.\n");
}

TEST_F(LogTest, FatalErrorTextIsCutAt512Characters) {
  const std::string long_text(600, 'b');
  fatal_error("%s", long_text.c_str());
  EXPECT_EQ(last_fatal_text(), std::string(512, 'b'));
  // The 600 'b' are cut to 512 in both places; the log line begins with a newline even though
  // nothing was logged before it.
  EXPECT_EQ(log_content(), "\nError Exit: " + std::string(512, 'b') + "\n");
}

TEST_F(LogTest, UnopenableLogIsReportedOnceAndNotRetried) {
  const std::string folder = dir.folder() + "missing/";
  set_program_folder(folder);
  log_text("lost");
  ASSERT_EQ(handler.texts.size(), 1u);
  EXPECT_EQ(handler.texts[0], "Nie mozna otworzyc zbioru: " + folder + "LOG.LOG\n");
  // The failed open is not retried: only "later" reaches the handler, and the missing folder is
  // never created.
  log_text("lost again");
  fatal_error("later");
  ASSERT_EQ(handler.texts.size(), 2u);
  EXPECT_EQ(handler.texts[1], "later");
  EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(LogTest, ResetClosesTheLogAndForgetsTheFatalState) {
  fatal_error("broken %d", 7);
  reset_log_state();
  EXPECT_FALSE(fatal_error_raised());
  EXPECT_EQ(last_fatal_text(), "");
  EXPECT_EQ(dir.read("LOG.LOG"), "\nError Exit: broken 7\n");
  // The next use opens the log anew, truncated.
  log_text("fresh");
  EXPECT_EQ(log_content(), "fresh");
}

TEST_F(LogTest, DefaultHandlerWritesToStandardError) {
  set_fatal_handler(nullptr);
  ::testing::internal::CaptureStderr();
  fatal_error("Error %s", "text");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Error text"), std::string::npos);
  EXPECT_TRUE(fatal_error_raised());
}

// The program folder may be shared: a link planted as LOG.LOG or as the corruption report
// is never written through (its target keeps its bytes); the log is refused instead.
TEST_F(LogTest, LinksPlantedAsTheLogOrTheReportAreNeverWrittenThrough) {
  const std::string victim = dir.write("victim.txt", "keep me");
  // Both names point to the same victim, so a refusal to follow either one leaves its bytes
  // untouched.
  std::filesystem::create_symlink(victim, dir.folder() + "LOG.LOG");
  std::filesystem::create_symlink(victim, dir.folder() + corruption_report_name);
  log_text("lost");
  ASSERT_EQ(handler.texts.size(), 1u);
  EXPECT_EQ(handler.texts[0], "Nie mozna otworzyc zbioru: " + dir.folder() + "LOG.LOG\n");
  EXPECT_FALSE(write_corruption_report(-1, -1));
  EXPECT_EQ(dir.read("victim.txt"), "keep me");
  // A report of its own is written in place of an old one.
  std::filesystem::remove(dir.folder() + corruption_report_name);
  dir.write(corruption_report_name, std::string(5000, 'x'));
  // The 5000 'x' file is replaced rather than overwritten in place: the report starts with its own
  // header and no run of old bytes remains.
  EXPECT_TRUE(write_corruption_report(-1, -1));
  EXPECT_EQ(dir.read(corruption_report_name).rfind("\nZbior: ", 0), 0u);
  EXPECT_EQ(dir.read(corruption_report_name).find(std::string(100, 'x')), std::string::npos);
  reset_corruption_state();
}
