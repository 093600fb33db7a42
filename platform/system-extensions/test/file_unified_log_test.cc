#include "system_extensions/sim/file_unified_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace sysext::sim {
namespace {

std::string contentsOf(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(FileUnifiedLogTest, AppendsEachMessageAsALineAfterWhatTheFileHeld) {
  const auto path = std::filesystem::path(::testing::TempDir()) / "file_unified_log_test.log";
  std::filesystem::remove(path);
  std::ofstream(path) << "earlier\n";
  {
    FileUnifiedLog log(path.string());
    log.logDefault("first: with colon");
    log.logDefault("");
    log.logDefault("third");
  }
  EXPECT_EQ(contentsOf(path), "earlier\nfirst: with colon\n\nthird\n");
  std::filesystem::remove(path);
}

TEST(FileUnifiedLogTest, EmptyPathDiscardsMessages) {
  FileUnifiedLog log("");
  EXPECT_NO_THROW(log.logDefault("nowhere"));
}

TEST(FileUnifiedLogTest, UnopenableFileIsReportedWithItsPath) {
  try {
    FileUnifiedLog log("/nonexistent-dir/for/sure.log");
    FAIL() << "opened a file in a missing folder";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("/nonexistent-dir/for/sure.log"), std::string::npos);
  }
}

}  // namespace
}  // namespace sysext::sim
