#include "store/working_copy.h"

#include "store/file_access.h"
#include "store/log.h"
#include "store/open_files.h"
#include "store/paths.h"
#include "store/store_notice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include "record_set_support.h"
#include "store/temp_folder_support.h"

using namespace kovra::store;
using namespace kovra::test;

namespace {

class recording_notices : public store_notice_sink {
public:
  void notice(int number, const std::string& value) override { seen.emplace_back(number, value); }
  void warning(const std::string& text) override { warnings.push_back(text); }
  std::vector<std::pair<int, std::string>> seen;
  std::vector<std::string> warnings;
};

class WorkingCopyTest : public ::testing::Test {
protected:
  void SetUp() override {
    reset_containers();
    set_program_folder(dir.folder());
    set_store_notice_sink(&notices);
    path = dir.folder() + "doc.kvr";
    copy = dir.folder() + "doc.kv~";
    ASSERT_TRUE(create_test_set(path));
  }
  void TearDown() override {
    set_store_notice_sink(nullptr);
    reset_containers();
    reset_open_files();
    reset_log_state();
  }
  record_set* open_for_work(test_classes& classes, leftover_decision decision = {}) {
    open_set_request r = test_open_request(path, classes);
    r.working_copy = true;
    r.decision = std::move(decision);
    return open_record_set(r);
  }
  void set_age(const std::string& file, int seconds_ago) {
    struct timeval times[2];
    gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= seconds_ago;
    times[1] = times[0];
    utimes(file.c_str(), times);
  }

  kovra::test::temp_folder dir;
  recording_notices notices;
  std::string path, copy;
};

} // namespace

TEST_F(WorkingCopyTest, CopyLivesWhileTheDocumentIsOpen) {
  test_classes classes;
  record_set* s = open_for_work(classes);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(set_working_copy(s), copy);
  EXPECT_TRUE(std::filesystem::exists(copy));
  EXPECT_EQ(std::filesystem::file_size(copy), std::filesystem::file_size(path));
  ASSERT_TRUE(close_record_set(s));
  EXPECT_FALSE(std::filesystem::exists(copy));
  EXPECT_TRUE(notices.seen.empty());
}

TEST_F(WorkingCopyTest, NewerOrBiggerLeftoverIsRestoredWithMessage180) {
  const std::string original = dir.read("doc.kvr");
  std::string leftover = original + std::string(17, '\0');
  leftover[900 - 293] = 'L';
  dir.write("doc.kv~", leftover);
  set_age(path, 100);
  test_classes classes;
  record_set* s = open_for_work(classes);
  ASSERT_NE(s, nullptr) << int(last_open_error());
  ASSERT_EQ(notices.seen.size(), 1u);
  EXPECT_EQ(notices.seen[0].first, 180);
  EXPECT_EQ(notices.seen[0].second, path);
  close_record_set(s);
  EXPECT_EQ(dir.read("doc.kvr").size(), leftover.size());
}

TEST_F(WorkingCopyTest, OlderAndSmallerLeftoverIsIgnoredAndReplaced) {
  dir.write("doc.kv~", "old");
  set_age(copy, 100);
  test_classes classes;
  record_set* s = open_for_work(classes);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(notices.seen.empty());
  EXPECT_EQ(std::filesystem::file_size(copy), std::filesystem::file_size(path));
  close_record_set(s);
}

TEST_F(WorkingCopyTest, DecisionCanRefuseAndARestoreCanFail) {
  dir.write("doc.kv~", dir.read("doc.kvr"));
  test_classes classes;
  EXPECT_EQ(open_for_work(classes, [](const std::string&, const std::string&) { return leftover_choice::stop; }),
            nullptr);
  EXPECT_EQ(last_open_error(), OPEN_REFUSED_LEFTOVER);
  EXPECT_EQ(classes.c[0].set, nullptr);

  std::filesystem::remove(copy);
  std::filesystem::create_directory(copy);  // a copy that cannot be read as a file
  EXPECT_EQ(open_for_work(classes, [](const std::string&, const std::string&) { return leftover_choice::restore; }),
            nullptr);
  EXPECT_EQ(last_open_error(), OPEN_COPY_FAILED);
  std::filesystem::remove(copy);

  test_classes other;
  open_set_request r = test_open_request(dir.folder() + "none.kvr", other);
  r.working_copy = true;
  EXPECT_EQ(open_record_set(r), nullptr);
  EXPECT_EQ(last_open_error(), OPEN_NOT_FOUND);
}

TEST_F(WorkingCopyTest, CopyOfAnotherLiveOpenIsNotTaken) {
  test_classes first;
  record_set* s = open_for_work(first);
  ASSERT_NE(s, nullptr);
  const std::string live_copy = dir.read("doc.kv~");
  test_classes second;
  record_set* t = open_for_work(second);  // mode 0 shares with mode 0
  ASSERT_NE(t, nullptr) << int(last_open_error());
  EXPECT_TRUE(notices.seen.empty());  // not mistaken for a leftover
  EXPECT_TRUE(set_working_copy(t).empty());
  close_record_set(t);
  EXPECT_TRUE(std::filesystem::exists(copy));  // still the first open's
  close_record_set(s);
  EXPECT_FALSE(std::filesystem::exists(copy));
}

// Names planted beside an estimate in a shared folder: a link, a FIFO or another user's file
// in the copy's place is never written through nor read back; the document stays closed.
TEST_F(WorkingCopyTest, PlantedCopiesAreNeitherFollowedNorRestored) {
  const std::string original = dir.read("doc.kvr");
  const std::string victim = dir.write("victim.txt", std::string(5000, 'v'));
  std::filesystem::create_symlink(victim, copy);
  for (int age : {-100, 100}) {  // newer and bigger: the restore; older and smaller: the fresh copy
    std::filesystem::resize_file(victim, age < 0 ? 5000 : 10);
    set_age(victim, age);
    test_classes classes;
    EXPECT_EQ(open_for_work(classes), nullptr);
    EXPECT_EQ(last_open_error(), OPEN_COPY_FAILED);
    EXPECT_EQ(dir.read("doc.kvr"), original);
    EXPECT_EQ(dir.read("victim.txt"), std::string(age < 0 ? 5000 : 10, 'v'));
  }
  std::filesystem::remove(copy);
  ASSERT_EQ(mkfifo(copy.c_str(), 0600), 0);
  test_classes classes;
  EXPECT_EQ(open_for_work(classes), nullptr);  // not blocked on the FIFO
  EXPECT_EQ(last_open_error(), OPEN_COPY_FAILED);
  std::filesystem::remove(copy);
  if (geteuid() == 0) {  // only root can give a file away
    dir.write("doc.kv~", original + "x");
    ASSERT_EQ(chown(copy.c_str(), 65534, 65534), 0);
    EXPECT_EQ(open_for_work(classes), nullptr);
    EXPECT_EQ(last_open_error(), OPEN_COPY_FAILED);
    EXPECT_EQ(dir.read("doc.kvr"), original);
    std::filesystem::remove(copy);
  }
  EXPECT_TRUE(notices.seen.empty());

  // The copy this program writes carries the estimate's permissions.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  record_set* s = open_for_work(classes);
  ASSERT_NE(s, nullptr);
  struct stat st {};
  ASSERT_EQ(lstat(copy.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  close_record_set(s);
}

// Opening the ".kv~" itself, as a user does to recover after a crash, must not empty it;
// nor may the copy under another name of the document be restored onto it.
TEST_F(WorkingCopyTest, AWorkingCopyIsNeverOpenedForWorkNorCopiedOntoItself) {
  const std::string original = dir.read("doc.kvr");
  dir.write("doc.kv~", original);
  test_classes classes;
  open_set_request r = test_open_request(copy, classes);
  r.working_copy = true;
  EXPECT_EQ(open_record_set(r), nullptr);
  EXPECT_EQ(last_open_error(), OPEN_IS_WORKING_COPY);
  ASSERT_EQ(notices.warnings.size(), 1u);
  EXPECT_NE(notices.warnings[0].find(copy), std::string::npos);
  EXPECT_NE(notices.warnings[0].find("otwórz plik o tej samej nazwie z rozszerzeniem \".kvr\""), std::string::npos);
  EXPECT_EQ(dir.read("doc.kv~"), original);

  std::filesystem::remove(copy);
  std::filesystem::create_hard_link(path, copy);
  set_age(path, 100);
  record_set* s = open_for_work(classes);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(notices.seen.empty());
  EXPECT_EQ(dir.read("doc.kvr").size(), original.size());
  close_record_set(s);
  EXPECT_EQ(dir.read("doc.kvr").size(), original.size());
}

// A full disk while the copy is written: the open fails and leaves no partial copy, which
// the next open would restore over the estimate; a copy cut short is never offered.
TEST_F(WorkingCopyTest, ACopyCutShortIsNeitherLeftNorOffered) {
  const std::string original = dir.read("doc.kvr");
  set_disk_sync(false);
  for (int64_t step = 1;; ++step) {
    test_classes classes;
    open_set_request r = test_open_request(path, classes, STORAGE_DIRECT, OPEN_SHARED | OPEN_KEEP_COUNT);
    r.working_copy = true;
    fail_file_step(step);
    record_set* s = open_record_set(r);
    const bool failed_here = file_steps() >= step;
    fail_file_step(0);
    if (!failed_here) {
      ASSERT_NE(s, nullptr);
      close_record_set(s);
      EXPECT_GT(step, 2);
      break;
    }
    EXPECT_EQ(s, nullptr) << "step " << step;
    EXPECT_EQ(last_open_error(), OPEN_COPY_FAILED);
    if (s) close_record_set(s);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "step " << step;
    EXPECT_EQ(dir.read("doc.kvr"), original);
  }
  set_disk_sync(true);

  // What an older program left after a full disk: the copy's first 400 bytes, newer than
  // the estimate.
  dir.write("doc.kv~", original.substr(0, 400));
  set_age(path, 100);
  test_classes classes;
  record_set* s = open_for_work(classes);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(notices.seen.empty());
  EXPECT_EQ(dir.read("doc.kv~"), dir.read("doc.kvr"));
  close_record_set(s);
  EXPECT_EQ(dir.read("doc.kvr"), original);
}
