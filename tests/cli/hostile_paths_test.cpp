// Paths that lead where they should not and files others hold or plant: external chapters
// a build would write outside the estimate's folder or over other files, an estimate a
// window holds, and the reports of a damaged file in the folder a command runs in.
#include "cli_run.h"
#include "document/estimate_file.h"
#include "document/estimate_layout.h"
#include "store/byte_order.h"
#include "store/container.h"
#include "store/record_set.h"
#include "store/set_header.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using kovra::test::file_bytes;
using kovra::test::run_cli;
using nlohmann::json;
namespace fs = std::filesystem;
namespace store = kovra::store;

namespace {

json house() {
  std::ifstream in(std::string(KOVRA_SOURCE_DIR) + "/examples/demo_house.json", std::ios::binary);
  return json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
}

// A compound of one internal chapter and one external chapter at `external_path`.
std::string compound_spec(const kovra::test::cli_folder& dir, const std::string& external_path) {
  const json doc = house();
  const json spec = {{"general", {{"name", "Złożony"}}},
                     {"chapters", {{{"number", "1"}, {"storage_name", "internal"}, {"document", doc}},
                                   {{"number", "2"}, {"storage_name", "external"}, {"path", external_path},
                                    {"document", doc}}}}};
  const std::string path = dir / "compound.json";
  std::ofstream(path, std::ios::binary) << spec.dump();
  return path;
}

int store_open(const std::string& path, int mode) {
  return store::open_container(path, store::STORAGE_DIRECT, mode | store::OPEN_KEEP_COUNT, store::FILE_TYPE_ESTIMATE,
                               store::CONTAINER_VERSION, 0, nullptr);
}

} // namespace

TEST(HostilePaths, ExternalChaptersAreWrittenOnlyInTheEstimatesFolderAndOnlyOverEstimates) {
  kovra::test::cli_folder dir;
  fs::create_directories(dir / "est");
  fs::create_directories(dir / "victim");
  std::ofstream(dir / "victim/notes.txt") << "notes";
  std::ofstream(dir / "est/list.txt") << "list";
  fs::create_symlink(dir / "victim/notes.txt", dir / "est/link.kvr");
  const std::string target = dir / "est/z.kvr";
  for (const std::string& outside : {std::string("../victim/notes.txt"), dir / "victim/abs.kvr", std::string("link.kvr")}) {
    const auto r = run_cli({"build", compound_spec(dir, outside), "-o", target});
    EXPECT_EQ(r.exit_code, 1) << outside;
    EXPECT_NE(r.err.find("outside the folder"), std::string::npos) << r.err;
  }
  // Not over a file that is no estimate, even where writing is allowed.
  for (const std::string& other : {std::string("list.txt"), std::string("../victim/notes.txt")}) {
    const auto r = run_cli({"build", compound_spec(dir, other), "-o", target, "--allow-outside"});
    EXPECT_EQ(r.exit_code, 1) << other;
    EXPECT_NE(r.err.find("is not an estimate"), std::string::npos) << r.err;
  }
  EXPECT_EQ(file_bytes(dir / "victim/notes.txt"), "notes");
  EXPECT_EQ(file_bytes(dir / "est/list.txt"), "list");
  EXPECT_FALSE(fs::exists(target));
  EXPECT_FALSE(fs::exists(dir / "victim/abs.kvr"));

  // Inside the folder, or outside when asked to.
  EXPECT_EQ(run_cli({"build", compound_spec(dir, "./ch.kvr"), "-o", target}).exit_code, 0);
  EXPECT_EQ(run_cli({"build", compound_spec(dir, dir / "victim/abs.kvr"), "-o", target, "--allow-outside"}).exit_code, 0);
  EXPECT_TRUE(fs::exists(dir / "est/ch.kvr"));
  EXPECT_TRUE(fs::exists(dir / "victim/abs.kvr"));
}

// A window holding the estimate (or a compound's chapter) keeps a build from renaming a new
// file over it: the window would later write its own copy over the build.
TEST(HostilePaths, AnEstimateHeldOpenIsNotReplacedByABuild) {
  kovra::test::cli_folder dir;
  const std::string spec = dir / "house.json", target = dir / "dom.kvr";
  std::ofstream(spec) << house().dump();
  ASSERT_EQ(run_cli({"build", spec, "-o", target}).exit_code, 0);
  ASSERT_EQ(run_cli({"build", compound_spec(dir, "ch.kvr"), "-o", dir / "z.kvr"}).exit_code, 0);
  const std::string before = file_bytes(target), chapter = file_bytes(dir / "ch.kvr"), compound = file_bytes(dir / "z.kvr");
  const std::size_t files = dir.files();
  for (int mode : {store::OPEN_EXCLUSIVE, store::OPEN_READ_SHARED}) {
    const int held = store_open(target, mode);
    ASSERT_GE(held, 0);
    const auto r = run_cli({"build", spec, "-o", target});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("dom.kvr: the file is open"), std::string::npos) << r.err;
    store::close_container(held);
  }
  const int held = store_open(dir / "ch.kvr", store::OPEN_EXCLUSIVE);
  ASSERT_GE(held, 0);
  EXPECT_EQ(run_cli({"build", compound_spec(dir, "ch.kvr"), "-o", dir / "z.kvr"}).exit_code, 1);
  store::close_container(held);
  EXPECT_EQ(file_bytes(target), before);
  EXPECT_EQ(file_bytes(dir / "ch.kvr"), chapter);
  EXPECT_EQ(file_bytes(dir / "z.kvr"), compound);
  EXPECT_EQ(dir.files(), files);  // no temporaries left behind
  EXPECT_EQ(run_cli({"build", spec, "-o", target}).exit_code, 0);
  store::reset_containers();
}

// The corruption report of a damaged file goes to the program's folder, never into the
// folder the command runs in, and never through a link planted there.
TEST(HostilePaths, ReportsOfADamagedFileStayOutOfTheCurrentFolder) {
  kovra::test::cli_folder dir;
  const std::string spec = dir / "house.json", target = dir / "dom.kvr";
  std::ofstream(spec) << house().dump();
  ASSERT_EQ(run_cli({"build", spec, "-o", target}).exit_code, 0);
  {  // the first node's block names itself as its predecessor (the checksum stored again)
    auto records = kovra::document::open_estimate_set(target, false);
    ASSERT_TRUE(records);
    const int h = store::set_handle(records->set());
    uint8_t self[4];
    const int32_t first = store::set_header_of(records->set()).first[kovra::document::CHAIN_ELPZ];
    store::put_i32(self, first);
    ASSERT_TRUE(store::write_at(h, first + 9, self, 4));
    ASSERT_TRUE(store::flush_record_set(records->set()));
    ASSERT_TRUE(store::flush_container(h));
    records->close();
    store::reset_containers();
  }
  kovra::test::cli_folder here;
  std::ofstream(here / "victim.txt") << "keep me";
  fs::create_symlink(here / "victim.txt", here / "opis_bledu_multi_zbioru.err");
  fs::create_symlink(here / "victim.txt", here / "LOG.LOG");
  const fs::path before = fs::current_path();
  fs::current_path(here.dir);
  const auto r = run_cli({"tree", target});
  fs::current_path(before);
  EXPECT_TRUE(fs::exists(fs::path(KOVRA_CLI).parent_path() / "opis_bledu_multi_zbioru.err")) << r.err;
  EXPECT_EQ(file_bytes(here / "victim.txt"), "keep me");
  EXPECT_EQ(here.files(), 3u);
}
