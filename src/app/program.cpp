/*
 * Runs the windowed program from start-up to shutdown. install_handlers points the store's and
 * shell's global hooks at objects owned here, preferring the test replacements when they are set.
 * start walks start-up and either returns an exit code after shutdown, or -1 with the main window
 * shown; run adds the message loop. shutdown closes and destroys the window and the instance
 * server, releases the single-instance lock, resets the key index and clears the hooks. steps
 * records each stage in the order it ran.
 */
#include "app/program.h"

#include "app/main_window.h"
#include "app/splash_window.h"
#include "controls/screen_look.h"
#include "report/printer_config.h"
#include "shell/command_line.h"
#include "shell/messages.h"
#include "shell/user_registry.h"
#include "shell/version_text.h"
#include "store/container.h"
#include "store/corruption.h"
#include "store/key_index.h"
#include "store/log.h"
#include "store/store_notice.h"

#include <QApplication>
#include <QFileInfo>
#include <stdexcept>
#include <unistd.h>

namespace kovra::app {

kovra_program::kovra_program() = default;

// Runs shutdown only if the window or the hooks are still in place; shutdown clears both, so it
// does not run a second time here.
kovra_program::~kovra_program() {
  if (main_ || handlers_installed_) shutdown();
}

void kovra_program::install_handlers() {
  // A test-supplied sink wins over the built-in boxes; passwords below follow the same rule.
  shell::set_message_sink(messages ? messages : &message_boxes);
  store::set_store_notice_sink(&notices_);
  // Without a supplied end_program, the default flushes the log and leaves with _exit, which skips
  // destructors and atexit handlers, so none of this object's shutdown runs.
  auto end = end_program ? end_program : [](int code) {
    store::flush_log();
    ::_exit(code);  // the damaged file is left as it is; its working copy restores it next time
  };
  // Copies of documents never written back would greet the next open as leftovers.
  auto end_now = [end](int code) {
    // Leftover working copies are removed before either way of ending, the supplied one included.
    store::remove_needless_working_copies();
    end(code);
  };
  // The corruption handler and the fatal handler share end_now, so both ways out of a damaged
  // store end the same way.
  corruption_ = std::make_unique<shell::catalogue_corruption_handler>(end_now);
  fatal_.end_program = end_now;
  store::set_corruption_handler(corruption_.get());
  store::set_fatal_handler(&fatal_);
  wait_bar_ = std::make_unique<Tdlg_wait_bar>();
  shell::set_progress_ui(wait_bar_.get());
  shell::set_timer_control(&timers_);
  document::set_password_question(passwords ? passwords : &password_dialog);
  handlers_installed_ = true;
}

// Does nothing unless installed. The hooks are cleared in the reverse of install order, and the
// progress window is freed only after no hook points at it.
void kovra_program::remove_handlers() {
  if (!handlers_installed_) return;
  document::set_password_question(nullptr);
  shell::set_timer_control(nullptr);
  shell::set_progress_ui(nullptr);
  store::set_fatal_handler(nullptr);
  store::set_corruption_handler(nullptr);
  store::set_store_notice_sink(nullptr);
  shell::set_message_sink(nullptr);
  wait_bar_.reset();
  handlers_installed_ = false;
}

int kovra_program::start(const shell::startup_input& input) {
  install_handlers();
  // Without a set socket_name, the socket is derived from XDG_RUNTIME_DIR, or from an empty text
  // when that variable is missing.
  const auto runtime = input.env.find("XDG_RUNTIME_DIR");
  const QString socket = !socket_name.isEmpty() ? socket_name
                         : instance_socket_name(runtime == input.env.end() ? std::string() : runtime->second);
  // Drops args[0], the program name; with no arguments, or only the name, words is empty.
  std::vector<std::string> words(input.args.size() > 1 ? input.args.begin() + 1 : input.args.end(), input.args.end());
  std::vector<std::string> files = shell::file_arguments(words);
  // Relative paths are made absolute against the caller's directory before they can be forwarded,
  // e.g. a.kvr started in /work becomes /work/a.kvr.
  for (auto& f : files)
    if (!f.empty() && f[0] != '/') f = input.current_dir + "/" + f;

  // A second start given files hands them to the running program and ends.
  if (!files.empty() && forward_to_running(socket, files)) {
    // Reached only when forwarding succeeded; a failed forward goes on to start a program of its
    // own.
    steps.push_back("forwarded");
    shutdown();
    return 0;
  }
  // A copy, so the caller's input is left as it was; only the readers it left empty get the
  // defaults below.
  shell::startup_input with_reader = input;
  if (!with_reader.read_printer_config)  // prnconf.cfg into the configuration text printing uses
    with_reader.read_printer_config = [](const std::string& path) { report::load_current_printer_config(path); };
  if (!with_reader.load_screen_look)  // the grids' and editors' look, an older kovra.des taken over
    with_reader.load_screen_look = [](const std::string& ini) { controls::load_screen_look(ini); };
  // The test login answers when one is set; the result also holds the single-instance lock that
  // shutdown releases.
  startup_ = shell::start_up(with_reader, login ? login : &login_dialog);
  steps.push_back("start_up");
  if (startup_.already_running()) {
    shutdown();
    return 0;
  }
  // A fatal error during start-up gives exit code 1, while another running instance or a refused
  // login gives 0; each way out runs shutdown first.
  if (store::fatal_error_raised()) {
    shutdown();
    return 1;
  }
  if (!startup_.logged_in) {
    steps.push_back("login refused");
    shutdown();
    return 0;
  }
  steps.push_back("login");
  if (startup_.association_written) refresh_desktop_databases(shell::registry_folders_of(input).data_folder);
  // An exception while building the main window or the splash is shown as an error text and ends
  // with code 0.
  try {
    main_ = std::make_unique<Tfrm_main>(startup_.environment.ini_path, QString::fromStdString(shell::version_text()),
                                        startup_.environment.help_path, startup_.environment.data_folder);
    main_->prnconf_path = startup_.environment.prnconf_path;
    steps.push_back("main window");
    check_shortcuts();  // the hint and shortcut table
    store::reset_key_index_state();
    steps.push_back("tables");
    // The splash lives only inside this block and is destroyed before the main window is shown.
    Tdlg_winieta splash;
    splash.show_step("Inicjalizacja programu", 0);
    splash.show_step("Inicjalizacja programu", 4);
    splash.show_step("Inicjalizacja katalogów", 10);
    steps.push_back("splash");
  } catch (const std::exception& e) {
    shell::show_error_text(e.what());
    shutdown();
    return 0;
  }
  // The server starts only after start-up succeeded, so a duplicate start or a refused login never
  // listens on the socket.
  server_ = std::make_unique<instance_server>();
  // Commands forwarded by later starts go to the main window, unless the window is already gone.
  server_->on_command = [this](const std::string& command) {
    if (main_) main_->open_request(command);
  };
  server_->listen(socket);
  main_->set_insert_mode(true);
  steps.push_back("status line");
  main_->show();
  // Only paths naming an existing regular file are opened; any other path given is skipped without
  // a message.
  for (const std::string& f : files)
    if (QFileInfo(QString::fromStdString(f)).isFile()) main_->open_estimate(f, 0, true);
  // -1 tells run, or a caller using start alone, that the loop must still run and shutdown must
  // still be called.
  return -1;
}

int kovra_program::run(const shell::startup_input& input) {
  int rc = start(input);
  if (rc >= 0) return rc;
  // A fatal error while the files given were opened: the loop never starts.
  if (store::fatal_error_raised()) {
    shutdown();
    return 1;
  }
  // The value exec returns, such as the 1 a fatal error passes to exit, becomes the exit code once
  // shutdown has run.
  rc = QApplication::exec();
  shutdown();
  return rc;
}

void kovra_program::shutdown() {
  if (main_) {
    if (main_->isVisible()) main_->close();  // documents closed, placement and recent list stored
    // The server goes before the window, so no forwarded command can reach a window being
    // destroyed.
    server_.reset();
    main_.reset();
    steps.push_back("main window destroyed");
  }
  // Runs even when start returned before the window existed, so a lock left in startup_ is always
  // released.
  startup_.lock.release();
  steps.push_back("single instance released");
  store::reset_key_index_state();
  steps.push_back("key index freed");
  remove_handlers();
}

} // namespace kovra::app
