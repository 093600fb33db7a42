// A fresh folder under the temporary directory for each test, removed after
// it, and what the tests put there: files written at chosen offsets, so that
// the gaps between the pieces are holes.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace faceprobe {

class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "faceprobe-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Writes each piece at its offset into a new file of the given size; what
  // no piece covers is a hole, on a file system that keeps holes. Returns
  // whether the file has a hole before its end.
  static bool WriteSparse(const std::filesystem::path& file,
                          const std::vector<std::pair<std::uint64_t, std::string_view>>& pieces,
                          std::uint64_t size) {
    const int descriptor = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(descriptor, 0) << file;
    if (descriptor < 0) return false;
    for (const auto& [offset, bytes] : pieces) {
      EXPECT_EQ(pwrite(descriptor, bytes.data(), bytes.size(), static_cast<off_t>(offset)),
                static_cast<ssize_t>(bytes.size()))
          << file;
    }
    EXPECT_EQ(ftruncate(descriptor, static_cast<off_t>(size)), 0) << file;
    const off_t hole = lseek(descriptor, 0, SEEK_HOLE);
    close(descriptor);
    return hole >= 0 && static_cast<std::uint64_t>(hole) < size;
  }

  std::filesystem::path dir_;
};

}  // namespace faceprobe
