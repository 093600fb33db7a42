// FontDescriptor: one font face, either as a request (a partial description a
// caller wants matched) or as an answer (a complete description of an
// installed face). ResultSet: an ordered list of owned descriptors.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace typecatalog {

// OpenType weight class (usWeightClass): 100 thin ... 400 normal ... 900
// black. 0 means "not given" and only occurs in requests.
using FontWeight = std::uint32_t;
// OpenType width class (usWidthClass): 1 ultra-condensed ... 5 normal ... 9
// ultra-expanded. 0 means "not given" and only occurs in requests.
using FontWidth = std::uint32_t;

// An absent text is std::nullopt; every present text is the record's own copy.
using OptionalText = std::optional<std::string>;

struct FontDescriptor {
  FontDescriptor(OptionalText path, OptionalText postscriptName, OptionalText family,
                 OptionalText style, FontWeight weight, FontWidth width, bool italic,
                 bool oblique, bool monospace);

  // Records have one owner and are handed on by pointer, never duplicated.
  FontDescriptor(const FontDescriptor&) = delete;
  FontDescriptor& operator=(const FontDescriptor&) = delete;

  OptionalText path;
  OptionalText postscriptName;
  OptionalText family;
  OptionalText style;
  FontWeight weight = 0;
  FontWidth width = 0;
  bool italic = false;
  // Carried through the conversions; never set from a platform face and never
  // used in matching.
  bool oblique = false;
  bool monospace = false;
};

using FontDescriptorPtr = std::unique_ptr<FontDescriptor>;

// Owns its descriptors; appending keeps insertion order.
class ResultSet {
 public:
  ResultSet() = default;
  ResultSet(const ResultSet&) = delete;
  ResultSet& operator=(const ResultSet&) = delete;
  ResultSet(ResultSet&&) = default;
  ResultSet& operator=(ResultSet&&) = default;

  void append(FontDescriptorPtr descriptor) { items_.push_back(std::move(descriptor)); }
  void reserve(std::size_t count) { items_.reserve(count); }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const FontDescriptor* at(std::size_t index) const { return items_[index].get(); }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<FontDescriptorPtr> items_;
};

using ResultSetPtr = std::unique_ptr<ResultSet>;

}  // namespace typecatalog
