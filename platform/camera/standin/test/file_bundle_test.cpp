/*
 * Tests parseInfoDictionary on property lists held in memory, and FileBundle on temporary folders
 * laid out as bundles. Well-formed lists come from one XML text and its libplist conversion to
 * binary; lists that libplist would not readily write are assembled byte by byte with BinaryPlist.
 * The refusal cases sit on both sides of the nesting limit and match part of the error text, so
 * they depend on the parser's wording. The folder tests write their files before constructing the
 * FileBundle that reads them.
 */
#include "file_bundle.h"

#include <gtest/gtest.h>
#include <plist/plist.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace camera::standin {
namespace {

namespace fs = std::filesystem;

// The raw string opens directly with the XML declaration, which must be the first bytes of a
// document. Integer and real both map to InfoValue's number type, dictionary and array both to
// other.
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
    char pattern[] = "/tmp/standin-bundle-XXXXXX";
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and
    // not a pointer to a literal.
    root_ = mkdtemp(pattern);
    fs::create_directories(root_ / "Contents" / "Resources");
  }
  ~BundleFolder() { fs::remove_all(root_); }
  void write(const fs::path& relative, const std::string& bytes) const {
    // The temporary stream is flushed and closed at the end of this statement, so a FileBundle
    // made next sees the whole file. The parent folder must exist already; only Contents and
    // Contents/Resources are created.
    std::ofstream(root_ / relative, std::ios::binary) << bytes;
  }
  std::string path() const { return root_.string(); }

 private:
  fs::path root_;
};

std::string toBinary(const std::string& xml) {
  plist_t root = nullptr;
  plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &root);
  char* bin = nullptr;
  uint32_t length = 0;
  plist_to_bin(root, &bin, &length);
  std::string bytes(bin, length);
  // plist_to_bin allocates the buffer and leaves it to the caller, so it is freed once its bytes
  // are copied; the node tree is released separately.
  std::free(bin);
  plist_free(root);
  return bytes;
}

TEST(InfoDictionaryTest, XmlAndBinaryListsReadTheSame) {
  for (const std::string& bytes : {std::string(kXml), toBinary(kXml)}) {
    auto result = parseInfoDictionary(bytes);
    // ASSERT ends the test here, because the next line dereferences the dictionary.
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
      ASSERT_TRUE(info.count(e.key)) << e.key;
      EXPECT_EQ(info.at(e.key).type, e.type) << e.key;
    }
    EXPECT_EQ(info.at("PelloCameraDeviceUUID").text, "7d8eb205-5e57-4de3-8412-fa8ad2f43500");
    EXPECT_EQ(info.at("Empty").text, "");
    EXPECT_EQ(info.count("a"), 0u);  // nested keys are not top-level keys
  }
}

TEST(InfoDictionaryTest, UnreadableListsGiveAReason) {
  // In order: no bytes, text that is no list, a valid list whose top value is an array and not a
  // dictionary, XML cut off inside the dictionary, and a binary header without a usable trailer.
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

// A binary property list written object by object (object 0 is the top),
// with 4-byte offsets and references: small inputs with any shape.
class BinaryPlist {
 public:
  // Writes an object's marker: the kind in the high four bits, the count in the low four. Counts
  // from 15 up put 15 there and follow with an integer object. A one-character ASCII string starts
  // with 0x51; a 36-character one starts with 5F 12 00 00 00 24.
  static std::string counted(uint8_t kind, size_t count) {
    std::string out;
    if (count < 15) {
      out += static_cast<char>(kind << 4 | count);
    } else {
      out += static_cast<char>(kind << 4 | 0x0F);
      out += '\x12';  // an integer of 4 bytes follows
      out += bigEndian(count, 4);
    }
    return out;
  }
  static std::string ascii(const std::string& text) { return counted(0x5, text.size()) + text; }
  // UTF-16 of text whose characters are all below U+0100.
  static std::string utf16(const std::string& text) {
    // The count is in UTF-16 units, not bytes: "a" becomes 61 00 61. The cast to unsigned char
    // keeps characters from 0x80 up from being sign-extended.
    std::string out = counted(0x6, text.size());
    for (char c : text) out += bigEndian(static_cast<unsigned char>(c), 2);
    return out;
  }
  static std::string array(const std::vector<uint32_t>& refs) { return counted(0xA, refs.size()) + references(refs); }
  static std::string dict(const std::vector<uint32_t>& keys, const std::vector<uint32_t>& values) {
    // All key references come first, then all value references, and one count covers both, so the
    // two vectors must have the same length.
    return counted(0xD, keys.size()) + references(keys) + references(values);
  }
  // The returned index is the number other objects use to refer to this one. The callers here
  // write their references in advance instead, so the order of their add calls must match those
  // numbers.
  uint32_t add(std::string encoded) {
    objects_.push_back(std::move(encoded));
    return static_cast<uint32_t>(objects_.size() - 1);
  }
  std::string bytes() const {
    std::string out = "bplist00";
    std::vector<size_t> offsets;
    for (const auto& object : objects_) {
      // Offsets count from the start of the data, header included, so object 0 is at offset 8.
      offsets.push_back(out.size());
      out += object;
    }
    const size_t table = out.size();
    for (size_t offset : offsets) out += bigEndian(offset, 4);
    // The trailer is the last 32 bytes, 6 + 1 + 1 + 3 × 8, and readers locate it from the end, so
    // nothing may be appended after it. The two size bytes must agree with the 4-byte offsets and
    // references written above.
    out += std::string(6, '\0');
    out += '\x04';  // offset size
    out += '\x04';  // reference size
    out += bigEndian(objects_.size(), 8);
    out += bigEndian(0, 8);  // top object
    out += bigEndian(table, 8);
    return out;
  }

 private:
  static std::string bigEndian(uint64_t value, size_t size) {
    std::string out(size, '\0');
    // Fills from the last byte backwards, lowest byte first: 36 in 4 bytes gives 00 00 00 24.
    // Bytes of the value beyond `size` are dropped.
    for (size_t i = 0; i < size; ++i) out[size - 1 - i] = static_cast<char>(value >> (8 * i));
    return out;
  }
  static std::string references(const std::vector<uint32_t>& refs) {
    std::string out;
    for (uint32_t ref : refs) out += bigEndian(ref, 4);
    return out;
  }
  std::vector<std::string> objects_;
};

// A dictionary of one key whose value is `text`, as a binary list, the key
// in ASCII or in UTF-16.
std::string binaryDictionaryOf(const std::string& key, const std::string& text, bool utf16Key = false) {
  BinaryPlist plist;
  // Refers to the key as object 1 and the text as object 2, which the next two calls add in that
  // order.
  plist.add(BinaryPlist::dict({1}, {2}));
  plist.add(utf16Key ? BinaryPlist::utf16(key) : BinaryPlist::ascii(key));
  plist.add(BinaryPlist::ascii(text));
  return plist.bytes();
}

TEST(InfoDictionaryTest, StringValuesKeepTheirWholeLengthNulIncluded) {
  const std::string uuid = "7d8eb205-5e57-4de3-8412-fa8ad2f43500";
  // The explicit length of 5 keeps the leading NUL; built from the pointer alone, the string would
  // be empty. The value is then 41 characters long, and a reader stopping at the NUL would return
  // just the first 36.
  const std::string withTail = uuid + std::string("\0junk", 5);
  for (const std::string& text : {uuid, withTail}) {
    auto result = parseInfoDictionary(binaryDictionaryOf("PelloCameraDeviceUUID", text));
    ASSERT_TRUE(result.dictionary) << result.error;
    EXPECT_EQ(result.dictionary->at("PelloCameraDeviceUUID").text, text);
  }
}

TEST(InfoDictionaryTest, HostileListsAreRefusedBeforeParsing) {
  // XML nested 60 000 deep (100 000 once overflowed the parser's stack;
  // 60 000 stays under the size bound), and just
  // within the bound.
  auto nestedXml = [](size_t depth) {
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>";
    // The dictionary is level 1, so the loop adds depth - 1 arrays: 63 of them for a depth of 64.
    // Each costs 15 bytes with its closing tag, so 60 000 levels take about 900 000 bytes, below 1
    // MiB.
    for (size_t i = 1; i < depth; ++i) xml += "<array>";
    for (size_t i = 1; i < depth; ++i) xml += "</array>";
    return xml + "</dict></plist>";
  };
  // Binary arrays each holding the next one: a chain `depth` deep.
  auto nestedBinary = [](size_t depth) {
    BinaryPlist plist;
    plist.add(BinaryPlist::dict({1}, {2}));
    plist.add(BinaryPlist::ascii("a"));
    // Objects 2 to `depth` are the arrays and object depth + 1 is the leaf. With the dictionary
    // that makes `depth` containers; the leaf string does not count as a level. At 100 000 deep, 9
    // bytes per array with its offset still stay below 1 MiB.
    for (uint32_t i = 2; i < depth + 1; ++i) plist.add(BinaryPlist::array({i + 1}));
    plist.add(BinaryPlist::ascii("leaf"));
    return plist.bytes();
  };
  // 40 arrays, each referring twice to the next: a few hundred bytes that
  // expand to 2^40 values.
  auto sharedBinary = [] {
    BinaryPlist plist;
    plist.add(BinaryPlist::dict({1}, {2}));
    plist.add(BinaryPlist::ascii("a"));
    // Objects 2 to 41 are the arrays and 42 is the leaf. Nesting is only 41 levels, within the
    // limit of 64, so this input has to be caught by counting expanded values and not by depth.
    for (uint32_t i = 2; i < 42; ++i) plist.add(BinaryPlist::array({i + 1, i + 1}));
    plist.add(BinaryPlist::ascii("leaf"));
    return plist.bytes();
  };
  struct Case {
    const char* name;
    std::string bytes;
    const char* refusal;  // empty: parsed
  };
  const Case cases[] = {
      {"xml 64 deep", nestedXml(64), ""},
      {"xml 65 deep", nestedXml(65), "nested deeper than 64"},
      {"xml 60000 deep", nestedXml(60000), "nested deeper than 64"},
      {"xml with comments and CDATA",
       "<?xml version=\"1.0\"?><!-- <array> --><plist version=\"1.0\"><dict><key>a</key>"
       "<string><![CDATA[<array><array>]]></string><key>b</key><array/></dict></plist>",
       ""},
      {"binary 64 deep", nestedBinary(64), ""},
      {"binary 65 deep", nestedBinary(65), "nested deeper than 64"},
      {"binary 100000 deep", nestedBinary(100000), "nested deeper than 64"},
      {"binary sharing its objects", sharedBinary(), "expands to more than"},
      {"larger than 1 MiB", std::string(kXml) + std::string(size_t{1} << 20, ' '), "larger than"},
      // A key with a NUL: libplist would read the ASCII one as "a" and
      // abort on the UTF-16 one.
      {"binary ASCII key with a NUL", binaryDictionaryOf(std::string("a\0", 2), "x"),
       "key of the top dictionary holds a NUL"},
      {"binary UTF-16 key with a NUL", binaryDictionaryOf(std::string("a\0", 2), "x", true),
       "key of the top dictionary holds a NUL"},
      {"binary UTF-16 key without one", binaryDictionaryOf("a", "x", true), ""},
  };
  for (const auto& c : cases) {
    // Adds the case name to any failure message, since all cases share the same checks.
    SCOPED_TRACE(c.name);
    auto result = parseInfoDictionary(c.bytes);
    if (*c.refusal == '\0') {
      EXPECT_TRUE(result.dictionary) << result.error;
    } else {
      EXPECT_FALSE(result.dictionary);
      EXPECT_NE(result.error.find(c.refusal), std::string::npos) << result.error;
    }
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
  // "../Info" with "plist" would lead from Resources to the Info.plist written above, which
  // exists, so this lookup must fail because of the name and not because the file is absent.
  for (auto [name, extension] : {Missing{"placeholder", "jpg"}, Missing{"other", "png"},
                                 Missing{"../Info", "plist"}, Missing{"", "png"}}) {
    EXPECT_FALSE(bundle.urlForResource(name, extension)) << name << "." << extension;
  }
}

TEST(FileBundleTest, MissingOrBrokenInfoListLeavesAnEmptyDictionary) {
  BundleFolder missing;
  // The folder has Contents but no Info.plist. Construction still succeeds: lookups find nothing,
  // and loadError is the way to tell this from a list that lacks the key.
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
