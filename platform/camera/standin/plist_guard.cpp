/*
 * Measures a property list without building it, so its nesting and expanded size are known before
 * a recursive parser sees it. The first eight bytes pick the route: binary lists go through
 * BinaryWalk, anything else is scanned as XML tags. BinaryWalk::run reads the trailer and then
 * recurses from the top object, recording the first fault as text; an empty string means none was
 * found. That run also sets up the table sizes and proves the top dictionary's references in
 * range, so the two NUL lookups depend on a faultless run before them.
 */
#include "plist_guard.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace camera::standin {
namespace {

constexpr std::string_view kBinaryMagic = "bplist00";

// XML: the nesting of <array> and <dict> elements, counted from the tags.
// Comments, processing instructions, declarations and CDATA hold no tags.
std::string checkXmlDepth(std::string_view xml, size_t maxDepth) {
  size_t depth = 0;
  size_t at = 0;
  // Moves `at` just behind the next `end`. When there is none, `at` becomes the end of the text,
  // so the next search finds nothing and the scan stops.
  auto skipPast = [&](std::string_view end) {
    const size_t found = xml.find(end, at);
    at = found == std::string_view::npos ? xml.size() : found + end.size();
  };
  while ((at = xml.find('<', at)) != std::string_view::npos) {
    const std::string_view rest = xml.substr(at);
    if (rest.starts_with("<!--")) {
      skipPast("-->");
      continue;
    }
    if (rest.starts_with("<![CDATA[")) {
      skipPast("]]>");
      continue;
    }
    if (rest.starts_with("<?")) {
      skipPast("?>");
      continue;
    }
    // Must come after the comment and CDATA tests, which share this prefix: a '>' inside a comment
    // would otherwise end it early, and tags quoted in it would be counted.
    if (rest.starts_with("<!")) {
      skipPast(">");
      continue;
    }
    const size_t close = rest.find('>');
    if (close == std::string_view::npos) break;
    std::string_view tag = rest.substr(1, close - 1);
    // `close` is relative to `rest`, which starts at `at`, so this lands on the character after
    // the '>'.
    at += close + 1;
    const bool closing = tag.starts_with('/');
    if (closing) tag.remove_prefix(1);
    // A self-closed element such as <dict/> has no matching closing tag, so counting it would
    // leave the depth one too high for the rest of the text.
    const bool empty = tag.ends_with('/');
    if (empty) tag.remove_suffix(1);
    const size_t nameEnd = tag.find_first_of(" \t\r\n");
    // Cut at the first blank, so <dict a="b"> still gives "dict". The comparison is on the whole
    // name, so <dictionary> does not count.
    const std::string_view name = tag.substr(0, nameEnd);
    if (name != "array" && name != "dict") continue;
    if (closing) {
      // A stray closing tag at depth 0 is ignored; decrementing the unsigned depth would wrap it
      // to a huge value.
      if (depth > 0) --depth;
    } else if (!empty) {
      // With maxDepth 64 the 64th open level passes and the 65th is refused.
      if (++depth > maxDepth) return "property list nested deeper than " + std::to_string(maxDepth) + " levels";
    }
  }
  return {};
}

// Binary: the object graph from the trailer's top object, each reference
// followed (shared objects count every time they are reached, as libplist
// expands them).
class BinaryWalk {
 public:
  BinaryWalk(std::string_view data, const PlistBounds& bounds) : data_(data), bounds_(bounds) {}

  std::string run() {
    // The 8 magic bytes and the 32-byte trailer make 40 the least size. Every trailer read below,
    // and the subtraction of 32, relies on this.
    if (data_.size() < kBinaryMagic.size() + 32) return "truncated binary property list";
    const size_t trailer = data_.size() - 32;
    offsetSize_ = byte(trailer + 6);
    refSize_ = byte(trailer + 7);
    objects_ = number(trailer + 8, 8);
    const uint64_t top = number(trailer + 16, 8);
    offsetTable_ = number(trailer + 24, 8);
    // The object count is compared through a division because objects_ * offsetSize_ could wrap
    // with a count taken from the file. Passing it means each table entry lies wholly before the
    // trailer, so walk can read the entry of any index below objects_.
    if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8 || objects_ == 0 || top >= objects_ ||
        offsetTable_ >= trailer || objects_ > (trailer - offsetTable_) / offsetSize_) {
      return "malformed binary property list";
    }
    walk(top, 1);
    return error_;
  }

  // The top dictionary's string values that hold a NUL, read whole (libplist
  // ends a string at its first NUL). Call after run() found no fault.
  std::map<std::string, std::string> topLevelStringsWithNul() const {
    std::map<std::string, std::string> found;
    forEachTopLevelEntry([&](std::optional<std::string> key, std::optional<std::string> value) {
      // Should a key occur twice with such values, emplace keeps the first one.
      if (key && value && value->find('\0') != std::string::npos) found.emplace(std::move(*key), std::move(*value));
    });
    return found;
  }

  // Whether a key of the top dictionary holds a NUL. Call after run() found
  // no fault.
  bool topLevelKeyWithNul() const {
    bool found = false;
    forEachTopLevelEntry([&](const std::optional<std::string>& key, const std::optional<std::string>&) {
      found = found || (key && key->find('\0') != std::string::npos);
    });
    return found;
  }


 private:
  uint8_t byte(uint64_t at) const { return static_cast<uint8_t>(data_[at]); }
  // Big-endian, as the format stores its integers: bytes 01 2C give 300. Neither this nor byte()
  // checks the range, so callers must have proved it first.
  uint64_t number(uint64_t at, size_t size) const {
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i) value = value << 8 | byte(at + i);
    return value;
  }
  bool fail(std::string why) {
    // Keeps only the first reason, and returns false so that a caller can report and unwind in one
    // statement.
    if (error_.empty()) error_ = std::move(why);
    return false;
  }

  bool walk(uint64_t object, size_t depth) {
    if (!error_.empty()) return false;
    // Counts visits, not distinct objects. Five arrays, each holding ten references to the next
    // and the last to one string, are six objects but 1 + 10 + 100 + 1,000 + 10,000 + 100,000 =
    // 111,111 visits, beyond the default 100,000.
    if (++nodes_ > bounds_.maxNodes) {
      return fail("property list expands to more than " + std::to_string(bounds_.maxNodes) + " values");
    }
    if (object >= objects_) return fail("malformed binary property list");
    const uint64_t offset = number(offsetTable_ + object * offsetSize_, offsetSize_);
    // Objects live between the magic and the offset table, so an offset outside that range cannot
    // be one.
    if (offset < kBinaryMagic.size() || offset >= offsetTable_) return fail("malformed binary property list");
    const uint8_t kind = byte(offset) >> 4;
    // The high four bits give the type: 0xA is an array, 0xC a set, 0xD a dictionary. Leaves
    // return before the depth test, so a string inside the deepest permitted container still
    // passes.
    if (kind != 0xA && kind != 0xC && kind != 0xD) return true;  // no children
    if (depth > bounds_.maxDepth) {
      return fail("property list nested deeper than " + std::to_string(bounds_.maxDepth) + " levels");
    }
    // The count may follow as an integer object: marker 0x1n, then 2^n bytes.
    Object container;
    if (!readObject(object, container)) return fail("malformed binary property list");
    const uint64_t count = container.count;
    const uint64_t refs = container.refs;
    // A dictionary stores all its key references and then as many value references.
    const uint64_t references = kind == 0xD ? count * 2 : count;
    // The first test also guards the doubling above: a count of 2^63 would double to 0 and pass
    // the second test alone. readObject leaves refs no greater than offsetTable_, so the
    // subtraction cannot wrap.
    if (count > offsetTable_ || references > (offsetTable_ - refs) / refSize_) {
      return fail("malformed binary property list");
    }
    // A container that refers to itself, directly or through others, needs no special case: each
    // round goes one level deeper until the depth or node bound ends it.
    for (uint64_t i = 0; i < references; ++i) {
      if (!walk(number(refs + i * refSize_, refSize_), depth + 1)) return false;
    }
    return true;
  }

 private:
  struct Object {
    uint8_t kind = 0;
    uint64_t count = 0;
    uint64_t refs = 0;  // where the contents (or references) begin
  };
  // The marker and count of object `index`; false when out of bounds.
  bool readObject(uint64_t index, Object& out) const {
    if (index >= objects_) return false;
    const uint64_t offset = number(offsetTable_ + index * offsetSize_, offsetSize_);
    if (offset < kBinaryMagic.size() || offset >= offsetTable_) return false;
    const uint8_t marker = byte(offset);
    out.kind = marker >> 4;
    out.count = marker & 0x0F;
    out.refs = offset + 1;
    // A low nibble of 15 means the count follows as an integer object. For the bytes DF 10 14 the
    // size is 1, the count 20, and refs ends up three bytes after the object's offset.
    if (out.count == 0x0F) {
      if (out.refs >= offsetTable_) return false;
      const uint8_t intMarker = byte(out.refs);
      const size_t size = size_t{1} << (intMarker & 0x0F);
      if ((intMarker >> 4) != 0x1 || size > 8 || out.refs + 1 + size > offsetTable_) return false;
      out.count = number(out.refs + 1, size);
      out.refs += 1 + size;
    }
    return true;
  }
  // Calls visit(key, value) for each entry of the top dictionary, each as
  // its text, or nullopt when it is not a string object.
  template <typename Visit>
  void forEachTopLevelEntry(Visit visit) const {
    const uint64_t top = number(data_.size() - 32 + 16, 8);
    Object dict;
    if (!readObject(top, dict) || dict.kind != 0xD) return;
    for (uint64_t i = 0; i < dict.count; ++i) {
      const uint64_t keyRef = number(dict.refs + i * refSize_, refSize_);
      // Values start after all the keys: with three entries, entry 1 has its key at reference 1
      // and its value at reference 4.
      const uint64_t valueRef = number(dict.refs + (dict.count + i) * refSize_, refSize_);
      visit(text(keyRef), text(valueRef));
    }
  }
  // An ASCII or UTF-16 string object as UTF-8, all of it.
  std::optional<std::string> text(uint64_t index) const {
    Object string;
    if (!readObject(index, string)) return std::nullopt;
    if (string.kind == 0x5) {
      if (string.count > offsetTable_ - string.refs) return std::nullopt;
      return std::string(data_.substr(string.refs, string.count));
    }
    // The count is in 16-bit units, hence the halved room.
    if (string.kind != 0x6 || string.count > (offsetTable_ - string.refs) / 2) return std::nullopt;
    std::string utf8;
    for (uint64_t i = 0; i < string.count; ++i) {
      uint32_t unit = static_cast<uint32_t>(number(string.refs + 2 * i, 2));
      // A high surrogate followed by a low one forms a single code point: D83D DE00 gives 0x10000
      // + 0xF400 + 0x200 = 0x1F600. An unpaired surrogate is kept as it is and takes the
      // three-byte form below.
      if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < string.count) {
        const uint32_t low = static_cast<uint32_t>(number(string.refs + 2 * (i + 1), 2));
        if (low >= 0xDC00 && low < 0xE000) {
          unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
          ++i;
        }
      }
      if (unit < 0x80) {
        utf8 += static_cast<char>(unit);
      } else if (unit < 0x800) {
        utf8 += static_cast<char>(0xC0 | unit >> 6);
        utf8 += static_cast<char>(0x80 | (unit & 0x3F));
      } else if (unit < 0x10000) {
        utf8 += static_cast<char>(0xE0 | unit >> 12);
        utf8 += static_cast<char>(0x80 | (unit >> 6 & 0x3F));
        utf8 += static_cast<char>(0x80 | (unit & 0x3F));
      } else {
        utf8 += static_cast<char>(0xF0 | unit >> 18);
        utf8 += static_cast<char>(0x80 | (unit >> 12 & 0x3F));
        utf8 += static_cast<char>(0x80 | (unit >> 6 & 0x3F));
        utf8 += static_cast<char>(0x80 | (unit & 0x3F));
      }
    }
    return utf8;
  }

  std::string_view data_;
  // A reference, and data_ is a view: both the bounds and the bytes must outlive the walk.
  const PlistBounds& bounds_;
  size_t offsetSize_ = 0;
  size_t refSize_ = 0;
  uint64_t objects_ = 0;
  uint64_t offsetTable_ = 0;
  // Not reset by run(), as error_ is not either, so each object serves one run.
  size_t nodes_ = 0;
  std::string error_;
};

}  // namespace

std::map<std::string, std::string> binaryTopLevelStringsWithNul(std::string_view bytes) {
  if (!bytes.starts_with(kBinaryMagic)) return {};
  const PlistBounds bounds;
  BinaryWalk walk(bytes, bounds);
  // Besides refusing faulty lists, run() fills in the table offsets and sizes that the lookup
  // reads.
  if (!walk.run().empty()) return {};
  return walk.topLevelStringsWithNul();
}

bool binaryTopLevelKeyWithNul(std::string_view bytes) {
  if (!bytes.starts_with(kBinaryMagic)) return false;
  const PlistBounds bounds;
  BinaryWalk walk(bytes, bounds);
  return walk.run().empty() && walk.topLevelKeyWithNul();
}

std::string checkPlistBounds(std::string_view bytes, const PlistBounds& bounds) {
  // Tested first, so an oversized list is refused without being scanned.
  if (bytes.size() > bounds.maxBytes) {
    return "property list larger than " + std::to_string(bounds.maxBytes) + " bytes";
  }
  if (bytes.starts_with(kBinaryMagic)) return BinaryWalk(bytes, bounds).run();
  return checkXmlDepth(bytes, bounds.maxDepth);
}

}  // namespace camera::standin
