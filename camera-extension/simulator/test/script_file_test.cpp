// Reading the script: files, folders, endless and oversized inputs.
#include "script_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace lensbridge::sim {
namespace {

TEST(ScriptFileTest, ReadsAFileOrRefusesItNamingIt) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "script_file_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto small = dir / "small.script";
  std::ofstream(small) << "0 source-start cam1\n1 end\n";
  // Just over the limit the test reads with (the real one is 4 MiB).
  constexpr size_t kLimit = 1000;
  const auto large = dir / "large.script";
  std::ofstream(large) << std::string(kLimit + 1, '#');
  const auto exact = dir / "exact.script";
  std::ofstream(exact) << std::string(kLimit, '#');

  struct Case {
    std::filesystem::path path;
    size_t limit;
    bool read;
    const char* mentions;  // in the error
  };
  const Case cases[] = {
      {small, kLimit, true, ""},
      {exact, kLimit, true, ""},
      {large, kLimit, false, "is larger than 1000 bytes"},
      {dir, kLimit, false, "cannot read script"},
      {dir / "missing.script", kLimit, false, "cannot read script"},
      // Endless input: stops at the limit instead of reading until memory
      // runs out.
      {"/dev/zero", kMaxScriptBytes, false, "is larger than"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    const auto got = readScriptText(c.path.string(), c.limit);
    EXPECT_EQ(got.text.has_value(), c.read) << got.error;
    if (c.read) {
      EXPECT_EQ(got.text->size(), std::filesystem::file_size(c.path));
    } else {
      EXPECT_NE(got.error.find(c.mentions), std::string::npos) << got.error;
      EXPECT_NE(got.error.find(c.path.string()), std::string::npos) << got.error;
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lensbridge::sim
