/*
 * Exercises the file log against real files: appending, discarding, refusing what is not a regular
 * file, and reporting a failed write. Most cases build their files under the test temp folder and
 * remove them at the end. The write failure is provoked with a process-wide file size limit, which
 * has to be lifted again before other code writes files.
 */
#include "system_extensions/standin/file_unified_log.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace sysext::standin {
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
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // the log opens it.
  std::ofstream(path) << "earlier\n";
  {
    FileUnifiedLog log(path.string());
    log.logDefault("first: with colon");
    // An empty message still produces its line feed, seen as the blank line in the expected text.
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

TEST(FileUnifiedLogTest, OnlyARegularFileIsAcceptedAndOpeningNeverBlocks) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "file_unified_log_kinds";
  // A FIFO left by an interrupted run would make mkfifo fail because the name exists.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A FIFO without a reader would block a plain open for ever; a directory
  // and a character device are no log files either.
  for (const std::filesystem::path& path : {fifo, dir, std::filesystem::path("/dev/null")}) {
    // The FIFO and the directory are refused by open itself; /dev/null opens and is turned down by
    // the regular-file check.
    SCOPED_TRACE(path.string());
    try {
      FileUnifiedLog log(path.string());
      // Records the failure without leaving the test, so the remaining paths are tried and the
      // folder is removed.
      ADD_FAILURE() << "accepted";
    } catch (const LogFileError& error) {
      EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(FileUnifiedLogTest, AFailedWriteIsReportedOnceNamingTheFile) {
  const auto path = std::filesystem::path(::testing::TempDir()) / "file_unified_log_full.log";
  std::filesystem::remove(path);
  char* reported = nullptr;
  size_t reportedSize = 0;
  // Collects the notice in memory, which the file size limit does not touch.
  std::FILE* errors = open_memstream(&reported, &reportedSize);
  ASSERT_NE(errors, nullptr);
  {
    FileUnifiedLog log(path.string(), errors);
    // Files of this process may not grow past 8 bytes for a moment: writes
    // fail with EFBIG instead of raising SIGXFSZ.
    struct sigaction ignore {};
    struct sigaction before {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &before), 0);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Lowers the soft limit and keeps the hard one, so the old value can be restored without
    // privileges.
    const rlimit small{8, limit.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The file starts empty, so at most 8 of this line's 34 bytes fit and the flush fails. The
    // second message fails too but must add no notice.
    log.logDefault("a message longer than eight bytes");
    log.logDefault("and another one");
    // Restored inside the block, before the log is closed.
    setrlimit(RLIMIT_FSIZE, &limit);
    sigaction(SIGXFSZ, &before, nullptr);
  }
  // Closing brings the buffer pointer and size up to date; the buffer then belongs to the test and
  // is released with free.
  std::fclose(errors);
  const std::string text(reported, reportedSize);
  std::free(reported);
  EXPECT_NE(text.find("cannot write to log file " + path.string()), std::string::npos) << text;
  // The first line feed is also the last character, so the notice is a single line.
  EXPECT_EQ(text.find('\n'), text.size() - 1) << "reported once: " << text;
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace sysext::standin
