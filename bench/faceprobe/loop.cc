// faceprobe-bench-loop LIST ROUNDS: times font_info_create, reading both
// names, and font_info_destroy for every file named in LIST (one path a
// line), after one untimed warm-up pass. Prints one line of JSON:
//   {"files":N,"named":K,"samples_ns":[...]}  per round, file by file.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "font_info.h"

namespace {

// Opens one file, touches both names as a caller would, and releases it.
// Returns whether the file named a family.
bool ProbeOnce(const std::string& path, std::size_t& checksum) {
  font_info* info = font_info_create(path.c_str());
  if (info == nullptr) return false;
  const bool named = info->family_name.len != 0;
  if (named) {
    checksum += static_cast<unsigned char>(info->family_name.data[0]) + info->subfamily_name.len;
  }
  font_info_destroy(info);
  return named;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FILE-LIST ROUNDS\n", argv[0]);
    return 2;
  }
  std::ifstream list(argv[1]);
  if (!list) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<std::string> files;
  for (std::string line; std::getline(list, line);) {
    if (!line.empty()) files.push_back(line);
  }
  const int rounds = std::atoi(argv[2]);
  if (rounds < 1) {
    std::fprintf(stderr, "ROUNDS must be a positive number\n");
    return 2;
  }

  std::size_t checksum = 0;
  std::size_t named = 0;
  for (const std::string& file : files) named += ProbeOnce(file, checksum) ? 1 : 0;

  std::vector<long long> samples;
  samples.reserve(files.size() * static_cast<std::size_t>(rounds));
  for (int round = 0; round < rounds; ++round) {
    for (const std::string& file : files) {
      const auto start = std::chrono::steady_clock::now();
      ProbeOnce(file, checksum);
      const auto end = std::chrono::steady_clock::now();
      samples.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count());
    }
  }

  std::cout << "{\"files\":" << files.size() << ",\"named\":" << named
            << ",\"checksum\":" << checksum << ",\"samples_ns\":[";
  for (std::size_t i = 0; i < samples.size(); ++i) std::cout << (i ? "," : "") << samples[i];
  std::cout << "]}\n";
  return 0;
}
