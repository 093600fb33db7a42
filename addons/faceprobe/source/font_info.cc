// The font file info core over FreeType.
//
// font_info_create allocates one block: the FreeType library handle, the
// face handle, the source the face is read from and the font_info, followed
// by the text of any name that had to be converted to UTF-8. The caller only
// ever sees the font_info; font_info_destroy finds the block again from it.
// The source has an allocation of its own because FreeType keeps the address
// of its stream while the block may still move.
#include "font_info.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "font_source.h"
#include "name_choice.h"

namespace {

struct font_info_block {
  FT_Library library;
  FT_Face face;
  faceprobe::FontSource* source;
  font_info info;  // last member: font_info_destroy recovers the block from it
};
static_assert(std::is_standard_layout_v<font_info_block>);

font_info_block* BlockOf(font_info* info) {
  return reinterpret_cast<font_info_block*>(reinterpret_cast<char*>(info) -
                                            offsetof(font_info_block, info));
}

char* TextArea(font_info_block* block) {
  return reinterpret_cast<char*>(block) + sizeof(font_info_block);
}

void ReleaseBlock(font_info_block* block) {
  // The face first: FreeType reads the source until it is done with it.
  if (block->face != nullptr) FT_Done_Face(block->face);
  delete block->source;
  if (block->library != nullptr) FT_Done_FreeType(block->library);
  std::free(block);
}

// Opens the first face of the file at path, read through a source of our
// own.
bool OpenFace(font_info_block* block, const char* path) {
  block->source = faceprobe::FontSource::Open(path).release();
  if (block->source == nullptr) return false;
  if (FT_Open_Face(block->library, block->source->open_args(), 0, &block->face) != 0) {
    block->face = nullptr;
    return false;
  }
  return true;
}

std::vector<faceprobe::NameRecord> ReadNameRecords(FT_Face face) {
  std::vector<faceprobe::NameRecord> records;
  const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
  records.reserve(count);
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName name;
    if (FT_Get_Sfnt_Name(face, i, &name) != 0) continue;
    records.push_back({name.platform_id, name.encoding_id, name.language_id, name.name_id,
                       {name.string, name.string_len}});
  }
  return records;
}

// A chosen name: either the record's own bytes or text converted to UTF-8.
struct NameText {
  const faceprobe::NameRecord* record = nullptr;
  std::optional<std::string> converted;

  explicit NameText(const faceprobe::NameRecord* chosen)
      : record(chosen),
        converted(chosen != nullptr ? faceprobe::ConvertedText(*chosen) : std::nullopt) {}

  std::size_t converted_size() const { return converted ? converted->size() : 0; }

  // Points out at the text; converted text is first copied to *area, which
  // then moves past it.
  void Store(font_info_string& out, char*& area) const {
    if (record == nullptr) return;
    if (converted) {
      std::memcpy(area, converted->data(), converted->size());
      out.data = area;
      out.len = static_cast<uint32_t>(converted->size());
      area += converted->size();
    } else {
      out.data = reinterpret_cast<const char*>(record->bytes.data());
      out.len = static_cast<uint32_t>(record->bytes.size());
    }
  }
};

// Reads the names and flags of the open face into the block, growing it for
// converted text. Returns the block (perhaps moved), or null when memory ran
// out; the original block is then still owned by the caller.
font_info_block* FillInfo(font_info_block* block) {
  const std::vector<faceprobe::NameRecord> records = ReadNameRecords(block->face);
  const faceprobe::NameChoice choice = faceprobe::ChooseFaceNames(records);
  const NameText family(choice.family);
  const NameText subfamily(choice.subfamily);

  const std::size_t text_size = family.converted_size() + subfamily.converted_size();
  if (text_size > 0) {
    void* grown = std::realloc(block, sizeof(font_info_block) + text_size);
    if (grown == nullptr) return nullptr;
    block = static_cast<font_info_block*>(grown);
  }
  char* area = TextArea(block);
  family.Store(block->info.family_name, area);
  subfamily.Store(block->info.subfamily_name, area);
  block->info.italic = (block->face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  block->info.bold = (block->face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  return block;
}

}  // namespace

extern "C" font_info* font_info_create(const char* path) {
  if (path == nullptr) return nullptr;
  auto* block = static_cast<font_info_block*>(std::calloc(1, sizeof(font_info_block)));
  if (block == nullptr) return nullptr;
  if (FT_Init_FreeType(&block->library) != 0) {
    block->library = nullptr;
    ReleaseBlock(block);
    return nullptr;
  }
  if (!OpenFace(block, path)) {
    ReleaseBlock(block);
    return nullptr;
  }
  try {
    font_info_block* filled = FillInfo(block);
    if (filled == nullptr) {
      ReleaseBlock(block);
      return nullptr;
    }
    return &filled->info;
  } catch (const std::bad_alloc&) {
    ReleaseBlock(block);
    return nullptr;
  }
}

extern "C" void font_info_destroy(font_info* info) {
  if (info == nullptr) return;
  ReleaseBlock(BlockOf(info));
}
