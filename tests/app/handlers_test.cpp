// What the windowed program does when the core calls it: corruption, fatal errors, store
// notices, and the help opened at its context numbers.
#include "app/app_support.h"
#include "app/document_window.h"
#include "app/help_window.h"
#include "app/main_window.h"
#include "app/message_box.h"
#include "document/estimate_doc.h"
#include "document/estimate_file.h"
#include "store/container.h"
#include "store/corruption.h"
#include "store/key_block_io.h"
#include "store/key_index_header.h"
#include "store/log.h"
#include "store/paths.h"
#include "store/record_set.h"
#include "store/set_header.h"
#include "store/store_notice.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

using namespace kovra;
using namespace kovra::app;

TEST(CoreHandlers, CorruptionEndsTheProgramAndNoticesAndFatalErrorsAreBoxes) {
  test::program_fixture f;
  f.program = std::make_unique<kovra_program>();
  f.program->messages = &f.sink;
  f.program->login = &f.login;
  f.program->socket_name = QString::fromStdString(f.socket());
  std::vector<int> ended;
  f.program->end_program = [&](int code) { ended.push_back(code); };
  ASSERT_EQ(f.program->start(f.input()), -1);

  // A store notice is a box.
  store::store_notice(180, "dom.kvr");
  ASSERT_EQ(f.sink.requests().size(), 1u);
  EXPECT_EQ(f.sink.requests()[0].number, 180);
  EXPECT_EQ(f.sink.requests()[0].caption, "Ostrzeżenie");

  // The corruption report: message 2 naming it, then the end with exit code 1; message 1
  // when the report could not be written.
  ASSERT_NE(f.program->corruption(), nullptr);
  f.program->corruption()->corrupted("/prog/opis_bledu_multi_zbioru.err", true);
  f.program->corruption()->corrupted("/prog/opis_bledu_multi_zbioru.err", false);
  ASSERT_EQ(f.sink.requests().size(), 3u);
  EXPECT_EQ(f.sink.requests()[1].number, 2);
  EXPECT_NE(f.sink.requests()[1].text.find("/prog/opis_bledu_multi_zbioru.err"), std::string::npos);
  EXPECT_EQ(f.sink.requests()[2].number, 1);
  EXPECT_EQ(ended, (std::vector<int>{1, 1}));

  // fatal_error: an "Error Exit" box, then the message loop ends with exit code 1.
  QString caption;
  QTimer::singleShot(0, [] { store::fatal_error("expand_file"); });
  QTimer::singleShot(50, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      caption = box->windowTitle();
      box->accept();
    }
  });
  EXPECT_EQ(QApplication::exec(), 1);
  EXPECT_EQ(caption, "Error Exit");
  store::reset_log_state();

  // Help: the bundled file, at the contents or at a context number's anchor.
  f.main().show_help(78);
  auto* help = f.main().findChild<Tfrm_help*>();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->source().fragment(), "k78");
  EXPECT_TRUE(help->toPlainText().contains("Drukowanie"));
  f.main().item_help_topics->trigger();
  EXPECT_TRUE(help->source().fragment().isEmpty());
}

namespace {

// A program whose ends are recorded instead of ending the test.
struct ending_program {
  test::program_fixture f;
  std::vector<int> ended;
  explicit ending_program() {
    f.program = std::make_unique<kovra_program>();
    f.program->messages = &f.sink;
    f.program->login = &f.login;
    f.program->socket_name = QString::fromStdString(f.socket());
    f.program->end_program = [this](int code) { ended.push_back(code); };
  }
};

bool exists(const std::string& path) { return std::filesystem::exists(path); }

} // namespace

// Ended at once by corruption or a fatal error, the program takes along the working copies
// of documents it never wrote: the next open would warn about them. A document whose file
// was written keeps its copy for the restore.
TEST(CoreHandlers, EndingAtOnceLeavesCopiesOnlyBesideDocumentsThatWereWritten) {
  ending_program p;
  const std::string untouched = p.f.demo("demo_house"), written = p.f.demo("demo_house", "zapisany");
  ASSERT_EQ(p.f.program->start(p.f.input({untouched, written})), -1);
  ASSERT_EQ(p.f.main().documents().size(), 2);
  for (app::Tfrm_child* w : p.f.main().documents())
    if (w->document()->path == written) document::set_changed(*w->document(), true);
  ASSERT_TRUE(exists(store::working_copy_name(untouched)) && exists(store::working_copy_name(written)));

  p.f.program->corruption()->corrupted("/prog/opis_bledu_multi_zbioru.err", true);
  EXPECT_EQ(p.ended, std::vector<int>{1});
  EXPECT_FALSE(exists(store::working_copy_name(untouched)));
  EXPECT_TRUE(exists(store::working_copy_name(written)));
  p.f.stop();
}

// A fatal error while the files given at start are opened ends the program with exit code
// 1 before its message loop runs (the loop would show the estimate as if nothing happened).
TEST(CoreHandlers, AFatalErrorDuringStartUpEndsTheProgramBeforeItsLoop) {
  ending_program p;
  const std::string bad = p.f.demo("demo_house", "zly");
  {  // an old revision, whose price index the open rebuilds, and the top block of that index
     // claiming a level it does not have
    auto records = document::open_estimate_set(bad, false);
    ASSERT_TRUE(records);
    const int h = store::set_handle(records->set());
    uint8_t bytes[store::index_header_size];
    ASSERT_EQ(store::read_at(h, store::main_set_base + store::set_header_size, bytes, sizeof bytes),
              store::index_header_size);
    const int32_t root = store::decode_index_header(bytes).indexes[0].root;
    const uint8_t level[2] = {7, 0}, revision[2] = {1, 0};
    ASSERT_TRUE(store::write_at(h, root + 4, level, 2));
    ASSERT_TRUE(store::write_at(h, 5, revision, 2));
    ASSERT_TRUE(store::flush_record_set(records->set()));  // the checksum stored again
    ASSERT_TRUE(store::flush_container(h));
    records->close();
    store::reset_containers();
  }
  QTimer boxes;  // every "Error Exit" box answered
  QObject::connect(&boxes, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
  });
  boxes.start(20);
  QTimer guard;  // a loop that ran would end here
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  guard.start(5000);
  EXPECT_EQ(p.f.program->run(p.f.input({bad})), 1);
  EXPECT_TRUE(store::fatal_error_raised());
  EXPECT_EQ(p.ended.back(), 1);
  store::reset_log_state();
}
