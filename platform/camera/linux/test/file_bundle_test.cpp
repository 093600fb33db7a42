/*
 * Checks how an Info.plist becomes typed values and how resources are found in a bundle folder on
 * disk. The dictionary tests hand bytes straight to parseInfoDictionary, while the bundle tests
 * lay out a temporary folder, write files into it and then construct a FileBundle over it. The
 * files must be written before that construction, since the constructor is what reads the list.
 */
#include "file_bundle.h"

#include <gtest/gtest.h>
#include <plist/plist.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace camera::standin {
namespace {

namespace fs = std::filesystem;

const char* const kXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>PelloCameraDeviceUUID</key><string>7d8eb205-5e57-4de3-8412-fa8ad2f43500</string>
  <key>Count</key><integer>3</integer>
  <key>Ratio</key><real>1.5</real>
  <key>Enabled</key><true/>
  <key>Nested</key><dict><key>a</key><string>b</string></dict>
  <key>List</key><array><string>x</string></array>
  <key>Empty</key><string></string>
</dict>
</plist>
)";

// A fresh folder laid out as a bundle, removed afterwards.
class BundleFolder {
 public:
  BundleFolder() {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/standin-bundle-XXXXXX";
    root_ = mkdtemp(pattern);
    fs::create_directories(root_ / "Contents" / "Resources");
  }
  ~BundleFolder() { fs::remove_all(root_); }
  void write(const fs::path& relative, const std::string& bytes) const {
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be read by the next one. It makes no folders: the parent must be one the constructor
    // created.
    std::ofstream(root_ / relative, std::ios::binary) << bytes;
  }
  std::string path() const { return root_.string(); }

 private:
  fs::path root_;
};

// Converts through libplist so that both encodings come from one source text. The result is copied
// by length because binary lists contain zero bytes.
std::string toBinary(const std::string& xml) {
  plist_t root = nullptr;
  plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &root);
  char* bin = nullptr;
  uint32_t length = 0;
  plist_to_bin(root, &bin, &length);
  std::string bytes(bin, length);
  std::free(bin);
  plist_free(root);
  return bytes;
}

TEST(InfoDictionaryTest, XmlAndBinaryListsReadTheSame) {
  for (const std::string& bytes : {std::string(kXml), toBinary(kXml)}) {
    auto result = parseInfoDictionary(bytes);
    ASSERT_TRUE(result.dictionary) << result.error;
    const auto& info = *result.dictionary;
    struct Expect {
      const char* key;
      InfoValue::Type type;
    };
    const Expect expected[] = {
        {"PelloCameraDeviceUUID", InfoValue::Type::string}, {"Count", InfoValue::Type::number},
        {"Ratio", InfoValue::Type::number},                 {"Enabled", InfoValue::Type::boolean},
        {"Nested", InfoValue::Type::other},                 {"List", InfoValue::Type::other},
        {"Empty", InfoValue::Type::string},
    };
    for (const auto& e : expected) {
      // Asserting presence first makes a missing key end the test with its name; at() would throw
      // instead.
      ASSERT_TRUE(info.count(e.key)) << e.key;
      EXPECT_EQ(info.at(e.key).type, e.type) << e.key;
    }
    EXPECT_EQ(info.at("PelloCameraDeviceUUID").text, "7d8eb205-5e57-4de3-8412-fa8ad2f43500");
    EXPECT_EQ(info.at("Empty").text, "");
    EXPECT_EQ(info.count("a"), 0u);  // nested keys are not top-level keys
  }
}

TEST(InfoDictionaryTest, UnreadableListsGiveAReason) {
  // In order: no bytes, plain text, a well-formed list whose root is an array, XML cut off inside
  // a dictionary, and a binary header followed by two stray bytes.
  const char* const cases[] = {
      "",
      "not a plist at all",
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>x</string></array></plist>",
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>",
      "bplist00\x01\x02",
  };
  for (const char* bytes : cases) {
    auto result = parseInfoDictionary(bytes);
    EXPECT_FALSE(result.dictionary) << bytes;
    EXPECT_FALSE(result.error.empty()) << bytes;
  }
}

TEST(FileBundleTest, ReadsValuesAndFindsResources) {
  BundleFolder folder;
  folder.write("Contents/Info.plist", kXml);
  folder.write("Contents/Resources/placeholder.png", "png bytes");
  FileBundle bundle(folder.path());
  EXPECT_EQ(bundle.loadError(), "");

  auto uuid = bundle.infoDictionaryValue("PelloCameraDeviceUUID");
  ASSERT_TRUE(uuid);
  EXPECT_EQ(uuid->type, InfoValue::Type::string);
  EXPECT_FALSE(bundle.infoDictionaryValue("PelloCameraSinkUUID"));

  auto found = bundle.urlForResource("placeholder", "png");
  ASSERT_TRUE(found);
  EXPECT_TRUE(fs::path(found->url).is_absolute());
  EXPECT_TRUE(fs::exists(found->url));
  struct Missing {
    const char* name;
    const char* extension;
  };
  // The third pair would resolve from Resources to Contents/Info.plist, which exists here, so it
  // is the slash that gets it refused and not a missing file. The last pair has an empty name.
  for (auto [name, extension] : {Missing{"placeholder", "jpg"}, Missing{"other", "png"},
                                 Missing{"../Info", "plist"}, Missing{"", "png"}}) {
    EXPECT_FALSE(bundle.urlForResource(name, extension)) << name << "." << extension;
  }
}

TEST(FileBundleTest, MissingOrBrokenInfoListLeavesAnEmptyDictionary) {
  BundleFolder missing;
  // The folder has Contents/Resources but no list. Construction still succeeds, and the failure
  // shows only in loadError() and the absent values.
  FileBundle withoutList(missing.path());
  EXPECT_FALSE(withoutList.infoDictionaryValue("PelloCameraDeviceUUID"));
  EXPECT_NE(withoutList.loadError(), "");

  BundleFolder broken;
  broken.write("Contents/Info.plist", "<plist><dict><key>");
  FileBundle withBrokenList(broken.path());
  EXPECT_FALSE(withBrokenList.infoDictionaryValue("PelloCameraDeviceUUID"));
  EXPECT_NE(withBrokenList.loadError(), "");
}

}  // namespace
}  // namespace camera::standin
