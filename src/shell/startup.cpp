/*
 * Turns argv, the captured environment variables and the current folder into the program's folders
 * and file paths, then runs the windowless start-up in order. make_program_environment finds the
 * program folder, following PATH and symbolic links, and applies the shared, data, user and ini
 * options. It creates the folders and derives each file path from them. start_up then uses that
 * environment to set the current user and the store's folder, claim the lock, load settings and
 * log in. Every folder value passes through absolute_folder, so each one ends in "/".
 */
#include "shell/startup.h"

#include "shell/config.h"
#include "shell/general_settings.h"
#include "shell/messages.h"
#include "shell/print_look.h"
#include "shell/users.h"
#include "shell/version_text.h"
#include "store/document_texts.h"
#include "store/log.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace kovra::shell {
namespace fs = std::filesystem;

namespace {

// An empty path becomes "/", so a missing current folder reads as the root; a path already ending
// in "/" is returned unchanged.
std::string with_slash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// An absent variable yields an empty string; callers that test it with is_absolute treat that like
// a relative value.
std::string env_value(const startup_input& in, const char* name) {
  auto it = in.env.find(name);
  return it == in.env.end() ? std::string() : it->second;
}

bool is_absolute(const std::string& p) { return !p.empty() && p[0] == '/'; }

} // namespace

std::string program_folder_of(const startup_input& in) {
  std::string name = in.args.empty() ? std::string() : in.args[0];
  std::string file;
  // A name containing "/" is a path, taken against current_dir when relative; a bare name is
  // looked up on PATH the way a shell does.
  if (name.find('/') != std::string::npos) {
    file = is_absolute(name) ? name : with_slash(in.current_dir) + name;
  } else if (!name.empty()) {
    std::string path = env_value(in, "PATH");
    std::size_t start = 0;
    // Using <= lets a trailing ":" or an empty or absent PATH still try one empty entry, which
    // means the current folder; e.g. PATH "/bin:" tries "/bin/name" then "<cwd>/name".
    while (start <= path.size()) {
      std::size_t end = path.find(':', start);
      if (end == std::string::npos) end = path.size();
      std::string dir = path.substr(start, end - start);
      if (dir.empty()) dir = in.current_dir;
      std::string candidate = with_slash(dir) + name;
      // The first executable match wins; a relative PATH entry is then anchored to current_dir.
      if (::access(candidate.c_str(), X_OK) == 0) {
        file = is_absolute(candidate) ? candidate : with_slash(in.current_dir) + candidate;
        break;
      }
      start = end + 1;
    }
  }
  // With no program file found, the current folder stands in as the program folder.
  if (file.empty()) return absolute_folder(".", in.current_dir);
  std::error_code ec;
  // canonical follows symbolic links so a launcher elsewhere resolves to the real program's
  // folder; if that fails, the unresolved path's parent is used.
  fs::path real = fs::canonical(file, ec);
  fs::path folder = ec ? fs::path(file).parent_path() : real.parent_path();
  return absolute_folder(folder.string(), in.current_dir);
}

namespace {

// Order of choice: an absolute XDG_DATA_HOME, then an absolute HOME under .local/share, then
// kovra_p/ beside the program.
std::string default_user_folder(const startup_input& in, const std::string& program_folder) {
  std::string data_home = env_value(in, "XDG_DATA_HOME");
  if (is_absolute(data_home)) return absolute_folder(data_home + "/kovra_p", "/");
  std::string home = env_value(in, "HOME");
  if (is_absolute(home)) return absolute_folder(home + "/.local/share/kovra_p", "/");
  return program_folder + "kovra_p/";
}

// Success means the folder exists afterwards, so an existing folder counts and the
// create_directories error itself is not looked at.
bool make_folder(const std::string& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  return fs::is_directory(folder, ec);
}

} // namespace

startup_input startup_input::from_process(int argc, char** argv) {
  startup_input in;
  // A null argv entry is kept as an empty string so argument positions stay aligned.
  for (int i = 0; i < argc; ++i) in.args.emplace_back(argv[i] ? argv[i] : "");
  // Only these five variables are captured; env_value finds nothing else.
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "PATH"})
    if (const char* v = std::getenv(name)) in.env[name] = v;
  std::error_code ec;
  in.current_dir = fs::current_path(ec).string();
  // Without a readable current folder, relative values are taken against the root.
  if (ec) in.current_dir = "/";
  return in;
}

std::string absolute_folder(const std::string& value, const std::string& current_dir) {
  fs::path p(value);
  // Example: value "../x" with current_dir "/a/b" joins to "/a/b/../x", normalises to "/a/x" and
  // is returned as "/a/x/".
  if (!p.is_absolute()) p = fs::path(with_slash(current_dir.empty() ? "/" : current_dir)) / p;
  std::string folded = p.lexically_normal().string();
  return with_slash(folded);
}

program_environment make_program_environment(const startup_input& in) {
  // argv[0] is dropped so only the options reach the parser; with no arguments the list is empty.
  std::vector<std::string> words(in.args.size() > 1 ? in.args.begin() + 1 : in.args.end(), in.args.end());
  folder_options opt = parse_folder_options(words);
  const std::string& cwd = in.current_dir;

  program_environment e;
  // A folder that cannot be made is only recorded, and building the environment goes on.
  auto create = [&e](const std::string& folder) {
    if (!make_folder(folder)) e.folders_not_created.push_back(folder);
  };

  e.program_folder = program_folder_of(in);
  e.shared_folder = opt.shared ? absolute_folder(*opt.shared, cwd) : e.program_folder;
  create(e.shared_folder);
  e.data_folder = opt.data ? absolute_folder(*opt.data, cwd) : e.program_folder + "dane/";
  create(e.data_folder);
  // The printout and PDF folders always sit under the data folder, which is created before them.
  e.printouts_folder = e.data_folder + "wydruki/";
  e.pdf_folder = e.data_folder + "pdf/";
  create(e.printouts_folder);
  create(e.pdf_folder);
  e.user_folder = opt.user ? absolute_folder(*opt.user, cwd) : default_user_folder(in, e.program_folder);
  create(e.user_folder);

  e.psd_path = e.user_folder + "kovra.psd";
  e.cfg_path = e.user_folder + "kovra.cfg";
  e.prnconf_path = e.user_folder + "prnconf.cfg";
  e.ini_folder = e.user_folder;
  // An ini folder that cannot be made is dropped without being added to folders_not_created, and
  // the user folder is kept.
  if (opt.ini) {
    std::string folder = absolute_folder(*opt.ini, cwd);
    if (make_folder(folder)) e.ini_folder = folder;
  }
  e.ini_path = e.ini_folder + "kovra.ini";
  e.des_path = e.ini_folder + "kovra.des";
  e.bazaaiob_path = e.user_folder + "bazaaiob.dat";
  e.help_path = e.program_folder + "Kovra8_p.hlp";

  std::string runtime = env_value(in, "XDG_RUNTIME_DIR");
  // An absolute XDG_RUNTIME_DIR holds the lock; otherwise it lives in the user folder.
  e.lock_path = (is_absolute(runtime) ? with_slash(runtime) : e.user_folder) + "kovra.lock";

  e.default_user.data_folder = e.data_folder;
  // The default user's configuration is the program folder's kovra.cfg, not the user folder's
  // cfg_path.
  e.default_user.config_path = e.program_folder + "kovra.cfg";
  return e;
}

registry_folders registry_folders_of(const startup_input& in) {
  const std::string home = env_value(in, "HOME");
  // An absolute variable is returned as it stands; else the path under an absolute HOME; with
  // neither, an empty string.
  auto folder = [&](const char* variable, const char* under_home) {
    std::string v = env_value(in, variable);
    if (is_absolute(v)) return v;
    return is_absolute(home) ? with_slash(home) + under_home : std::string();
  };
  return registry_folders{folder("XDG_CONFIG_HOME", ".config"), folder("XDG_DATA_HOME", ".local/share")};
}

namespace {

// Step 8: the users file, the dialog when one is needed, then the last user recorded.
void log_in(const startup_input& input, startup_result& r, login_question* question) {
  const program_environment& e = r.environment;
  const registry_folders folders = registry_folders_of(input);
  login_start start = begin_login(e.psd_path, e.ini_path, current_user(), folders);
  r.login = start.plan.kind;
  // Only a plan of kind ask consults the dialog; with that kind and no question object, the login
  // counts as refused.
  bool confirmed = start.plan.kind != login_plan::ask || (question && question->ask(start));
  // The users file is closed before finish_login writes the registry and kovra.ini.
  start.users.close();
  // The program file joins the resolved program folder with argv[0]'s file name; with no arguments
  // it is empty.
  const std::string program_file = input.args.empty() ? std::string() : e.program_folder + fs::path(input.args[0]).filename().string();
  login_finish f = finish_login(confirmed, e.ini_path, folders, e.program_folder, program_file);
  // Registry and ini errors are shown, but only f.ok decides whether the login succeeded.
  if (f.registry_error) show_error_text(*f.registry_error);
  if (f.ini_error) show_error_text(*f.ini_error);
  r.logged_in = f.ok;
  r.association_written = f.association_written;
}

} // namespace

startup_result start_up(const startup_input& input, login_question* question) {
  startup_result r;
  r.environment = make_program_environment(input);
  // current_user holds the default user from here on, even when another copy is running and
  // start-up stops.
  current_user() = default_user(r.environment.data_folder, r.environment.program_folder);
  // The log, fatal-error path and program files are found through the store's copy.
  store::set_program_folder(r.environment.program_folder);
  // When another copy holds the lock, the result carries only the environment and the lock
  // outcome.
  r.instance = claim_single_instance(r.environment.lock_path, r.lock);
  if (r.already_running()) return r;
  stamp_version();
  store::document_text(0);  // converts the built-in texts once, now
  if (input.read_printer_config) input.read_printer_config(r.environment.prnconf_path);
  set_config_path(r.environment.cfg_path);
  r.ini_error = set_ini_filename(r.environment.ini_path);
  r.general_settings_loaded = load_general_settings(general_settings());
  load_print_look(r.environment.ini_path);
  log_in(input, r, question);
  // A refused or failed login leaves the screen look unloaded.
  if (!r.logged_in) return r;
  if (input.load_screen_look) input.load_screen_look(r.environment.ini_path);
  return r;
}

} // namespace kovra::shell
