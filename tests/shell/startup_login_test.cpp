// Start-up's login step with its dialog answered by a stand-in, and the screen look loaded
// only once the user is in.
#include "shell/startup.h"

#include "shell/config_file_support.h"
#include "shell/general_settings.h"
#include "shell/ini_file.h"
#include "shell/messages.h"
#include "shell/temp_folder.h"
#include "shell/user_registry.h"
#include "shell/users.h"
#include "store/file_header.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

using namespace kovra::shell;
using namespace kovra::test;
namespace fs = std::filesystem;

namespace {

// Counts each call to ask and hands the login state to the test's answer function; in the tests
// below a false answer leaves start_up with logged_in false.
struct scripted_login : login_question {
  std::function<bool(login_start&)> answer;
  int asked = 0;
  bool ask(login_start& s) override {
    ++asked;
    return answer(s);
  }
};

struct StartupLoginTest : ::testing::Test {
  temp_folder tmp;
  recording_message_sink sink;

  // The message sink, INI file name, general settings and current user are shared state, so each
  // is cleared before a start and no earlier test's login or paths carry over.
  void SetUp() override {
    set_message_sink(&sink);
    reset_ini_filename();
    reset_general_settings();
    reset_current_user();
  }
  // The sink is detached before the fixture that owns it is destroyed; the header template is
  // reset here as well, after the start-up has run.
  void TearDown() override {
    set_message_sink(nullptr);
    reset_ini_filename();
    reset_current_user();
    kovra::store::reset_header_template();
  }
  std::vector<std::string> looks_loaded;  // the INI files the screen look was loaded from
  // Builds a start-up input rooted in the temp folder: the program is prog/kovra and HOME is
  // home/. Loading the screen look only records its INI path, so a test sees whether that step ran
  // and with which file.
  startup_input input() {
    startup_input in;
    in.load_screen_look = [this](const std::string& ini) { looks_loaded.push_back(ini); };
    in.args = {tmp.path() + "prog/kovra"};
    in.env["HOME"] = tmp.path() + "home";
    in.env["XDG_RUNTIME_DIR"] = tmp.path();
    in.current_dir = tmp.path();
    return in;
  }
};

user_entry user(const std::string& login, const std::string& password) {
  user_entry e;
  e.user.login = login;
  e.user.password_value = password_value(password);
  return e;
}

} // namespace

TEST_F(StartupLoginTest, FirstRunLogsInSilentlyAsTheDefaultUserWithItsDataFolder) {
  scripted_login dialog;
  dialog.answer = [](login_start&) { return true; };
  startup_result r = start_up(input(), &dialog);
  // With no users file in place, no one is asked: the plan is silent and the dialog is never
  // called.
  EXPECT_EQ(r.login, login_plan::silent);
  EXPECT_TRUE(r.logged_in);
  EXPECT_EQ(dialog.asked, 0);
  EXPECT_EQ(current_user().login, "Administrator");
  // The data folder and the settings file are found beside the program path prog/kovra, not under
  // HOME.
  EXPECT_EQ(current_user().data_folder, tmp.path() + "prog/dane/");
  EXPECT_EQ(current_user().settings_path, tmp.path() + "prog/kovra.cfg");
  // The login start_up chose is also stored in the INI file's Uzytkownik section, so the next
  // start can see who was last in.
  EXPECT_EQ(ini_read(r.environment.ini_path, "Uzytkownik", "Login"), "Administrator");
  // The per-user settings and the association went under the start's HOME.
  EXPECT_TRUE(fs::exists(tmp.path() + "home/.config/kovra/Kovra8.conf"));
  EXPECT_TRUE(r.association_written);
  EXPECT_TRUE(sink.requests().empty());
}

TEST_F(StartupLoginTest, DialogAnswersWrongThenRightAndARefusalEndsStartUpBeforeTheScreenLook) {
  program_environment e = make_program_environment(input());
  // Two users are stored in the users file before start-up, so the plan becomes ask instead of
  // silent.
  write_file(e.psd_path, concat(config_header_bytes(), encode_users({user("Kowalski", "abcdef"), user("Nowak", "")}, 0)));

  scripted_login refuse;
  refuse.answer = [](login_start&) { return false; };
  {
    startup_result r = start_up(input(), &refuse);
    EXPECT_EQ(r.login, login_plan::ask);
    EXPECT_FALSE(r.logged_in);
    EXPECT_EQ(refuse.asked, 1);
    EXPECT_TRUE(looks_loaded.empty());  // the steps after the login never ran
    // A refused login leaves the current user at the default Administrator.
    EXPECT_EQ(current_user().login, "Administrator");
  }
  // Cleared again, as SetUp did before the first run, so the second start_up resolves the INI path
  // afresh.
  reset_ini_filename();
  scripted_login dialog;
  // answer_login is tried three times inside one dialog call. Changing one letter of the password
  // gives wrong_password and changing one letter of the login gives no_such_user, before the right
  // pair is accepted.
  dialog.answer = [](login_start& s) {
    EXPECT_EQ(s.plan.logins, (std::vector<std::string>{"Kowalski", "Nowak"}));
    EXPECT_EQ(answer_login(s, "Kowalski", "abcdeg"), login_answer::wrong_password);
    EXPECT_EQ(answer_login(s, "Kowalsky", "abcdef"), login_answer::no_such_user);
    return answer_login(s, "Kowalski", "abcdef") == login_answer::accepted;
  };
  startup_result r = start_up(input(), &dialog);
  EXPECT_TRUE(r.logged_in);
  EXPECT_EQ(current_user().login, "Kowalski");
  EXPECT_EQ(ini_read(e.ini_path, "Uzytkownik", "Login"), "Kowalski");
  // Exactly one message request is expected in this run, numbered 311.
  ASSERT_EQ(sink.requests().size(), 1u);
  EXPECT_EQ(sink.requests()[0].number, 311);

  // After the accepted login the screen look loads once, from the INI file of this environment.
  EXPECT_EQ(looks_loaded, (std::vector<std::string>{e.ini_path}));
}

// With no umask to narrow them, the settings files of a first start are written by this
// user alone, and the users file with its password values is read by this user alone.
TEST_F(StartupLoginTest, SettingsFilesAreTheUsersAloneAndPasswordValuesForTheUsersEyesOnly) {
  scripted_login dialog;
  dialog.answer = [](login_start&) { return true; };
  // With the umask cleared, the modes seen below are exactly the ones start-up requested. It is
  // restored right after, so later tests run as before.
  const mode_t umask_before = ::umask(0);
  startup_result r = start_up(input(), &dialog);
  ::umask(umask_before);
  ASSERT_TRUE(r.logged_in);
  auto mode = [](const std::string& p) {
    struct stat st {};
    // Only the permission bits are kept; a file that cannot be stat'ed gives 0, which none of the
    // expectations accept.
    return ::stat(p.c_str(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
  };
  EXPECT_EQ(mode(r.environment.psd_path), 0600u);
  EXPECT_EQ(mode(r.environment.cfg_path), 0644u);
  EXPECT_EQ(mode(r.environment.ini_path), 0644u);
  EXPECT_EQ(mode(program_settings_path(registry_folders_of(input()))), 0644u);
}
