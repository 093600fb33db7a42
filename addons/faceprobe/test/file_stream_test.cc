// The stream font_info_create reads through: only regular files, a file that
// shrinks under FreeType is a read error, not a fault, and a large read of
// what is mostly holes is refused.
#include "file_stream.h"

#include "temp_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace faceprobe {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = FACEPROBE_FIXTURES_DIR;

using FileStreamTest = TempFolderTest;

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
    const std::unique_ptr<FileStream> file = FileStream::Open(c.path.c_str());
    EXPECT_EQ(file != nullptr, c.opens) << c.path;
    if (file) {
      EXPECT_EQ(file->stream()->size, fs::file_size(c.path)) << c.path;
    }
  }
}

// Reads count bytes at offset through the stream's read callback.
unsigned long ReadAt(FT_Stream stream, unsigned long offset, std::vector<unsigned char>& buffer,
                     unsigned long count) {
  buffer.resize(count);
  return stream->read(stream, offset, buffer.data(), count);
}

TEST_F(FileStreamTest, ServesPiecesOfAFileLargerThanItsWindow) {
  const fs::path data = dir_ / "data.bin";
  const std::size_t size = 3 * FileStream::kWindowSize + 123;
  std::vector<unsigned char> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + i / 251);
  {
    std::FILE* out = std::fopen(data.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, size, out), size);
    std::fclose(out);
  }
  const std::unique_ptr<FileStream> file = FileStream::Open(data.c_str());
  ASSERT_TRUE(file);
  FT_Stream stream = file->stream();
  struct Piece {
    unsigned long offset;
    unsigned long count;
  };
  const unsigned long window = FileStream::kWindowSize;
  const Piece pieces[] = {
      {0, 12},  {12, 100}, {window - 4, 8},  // across the window's end
      {5, 2 * window},                         // larger than the window
      {100, 4},                                // behind the current window
      {size - 10, 10},                         // the very end
  };
  std::vector<unsigned char> buffer;
  for (const Piece& p : pieces) {
    ASSERT_EQ(ReadAt(stream, p.offset, buffer, p.count), p.count) << p.offset;
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), bytes.begin() + p.offset)) << p.offset;
  }
  EXPECT_EQ(ReadAt(stream, size - 10, buffer, 11), 10u);  // past the end: short
  EXPECT_EQ(stream->read(stream, size, nullptr, 0), 0u);      // the end is a valid position
  EXPECT_NE(stream->read(stream, size + 1, nullptr, 0), 0u);  // past it is not
}

TEST_F(FileStreamTest, LargeReadsNeedFileDataForAtLeastHalfTheirLength) {
  constexpr unsigned long K = 1024;
  constexpr unsigned long M = 1024 * K;
  const std::string data(64 * K, 'x');
  // Data in [0, 64K) and [2M, 2M + 64K), holes elsewhere up to 4M.
  const fs::path sparse = dir_ / "sparse.bin";
  if (!WriteSparse(sparse, {{0, data}, {2 * M, data}}, 4 * M)) {
    GTEST_SKIP() << "the temporary directory's file system keeps no holes";
  }
  const std::unique_ptr<FileStream> file = FileStream::Open(sparse.c_str());
  ASSERT_TRUE(file);
  FT_Stream stream = file->stream();
  struct Case {
    const char* what;
    unsigned long offset;
    unsigned long count;
    unsigned long served;  // 0: refused
  };
  const Case cases[] = {
      {"data only", 0, 64 * K, 64 * K},
      {"a hole only", M, M, 0},
      {"as much data as hole", 2 * M - 32 * K, 128 * K, 128 * K},
      {"a little less data than hole", 2 * M - 32 * K - 2, 128 * K + 4, 0},
      {"the last data and the hole after it", 2 * M, 2 * M, 0},
      {"a small read inside a hole", M, 4 * K, 4 * K},  // from the window: zeros
  };
  std::vector<unsigned char> buffer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadAt(stream, c.offset, buffer, c.count), c.served);
  }
  EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0), 4 * K);
}

TEST_F(FileStreamTest, AFileThatShrinksGivesShortReadsAndFreeTypeFails) {
  const fs::path font = dir_ / "shrinking.ttf";
  fs::copy_file(kFixtures / "mac-only.ttf", font);
  const std::unique_ptr<FileStream> file = FileStream::Open(font.c_str());
  ASSERT_TRUE(file);
  FT_Stream stream = file->stream();
  const unsigned long size = stream->size;
  ASSERT_GT(size, 64u);

  // Cut short after it was opened: what was there is gone.
  fs::resize_file(font, 12);
  std::vector<unsigned char> buffer;
  EXPECT_EQ(ReadAt(stream, 0, buffer, size), 12u);
  EXPECT_EQ(ReadAt(stream, 64, buffer, 16), 0u);

  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = stream;
  FT_Face face = nullptr;
  EXPECT_NE(FT_Open_Face(library, &args, 0, &face), 0);
  FT_Done_FreeType(library);
}

}  // namespace
}  // namespace faceprobe
