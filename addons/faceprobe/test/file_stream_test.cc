// The stream font_info_create reads through: only regular files, and a file
// that shrinks under FreeType is a read error, not a fault.
#include "file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace faceprobe {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = FACEPROBE_FIXTURES_DIR;

class FileStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "faceprobe-stream-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

TEST_F(FileStreamTest, OpensOnlyRegularFiles) {
  const fs::path fifo = dir_ / "pipe.ttf";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path link = dir_ / "link.ttf";
  fs::create_symlink(kFixtures / "mac-only.ttf", link);
  struct Case {
    std::string path;
    bool opens;
  };
  const Case cases[] = {
      {(kFixtures / "mac-only.ttf").string(), true},
      {link.string(), true},
      {fifo.string(), false},  // no writer: a blocking open would wait for good
      {"/dev/null", false},
      {kFixtures.string(), false},
      {(dir_ / "missing.ttf").string(), false},
  };
  for (const Case& c : cases) {
    FT_StreamRec stream;
    EXPECT_EQ(OpenFileStream(c.path.c_str(), stream), c.opens) << c.path;
    if (c.opens) {
      EXPECT_EQ(stream.size, fs::file_size(c.path)) << c.path;
      CloseFileStream(stream);
      CloseFileStream(stream);  // a second close does nothing
    }
    EXPECT_EQ(stream.descriptor.value, -1) << c.path;
  }
}

TEST_F(FileStreamTest, AFileThatShrinksGivesShortReadsAndFreeTypeFails) {
  const fs::path font = dir_ / "shrinking.ttf";
  fs::copy_file(kFixtures / "mac-only.ttf", font);
  FT_StreamRec stream;
  ASSERT_TRUE(OpenFileStream(font.c_str(), stream));
  const unsigned long size = stream.size;
  ASSERT_GT(size, 64u);

  std::vector<unsigned char> buffer(size);
  EXPECT_EQ(stream.read(&stream, 0, buffer.data(), size), size);
  EXPECT_EQ(stream.read(&stream, size, nullptr, 0), 0u);      // the end is a valid position
  EXPECT_NE(stream.read(&stream, size + 1, nullptr, 0), 0u);  // past it is not

  // Truncated under the open stream: what was there is gone.
  fs::resize_file(font, 12);
  EXPECT_EQ(stream.read(&stream, 0, buffer.data(), size), 12u);
  EXPECT_EQ(stream.read(&stream, 64, buffer.data(), 16), 0u);

  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = &stream;
  FT_Face face = nullptr;
  EXPECT_NE(FT_Open_Face(library, &args, 0, &face), 0);
  CloseFileStream(stream);
  FT_Done_FreeType(library);
}

}  // namespace
}  // namespace faceprobe
