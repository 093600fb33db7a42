// Conversions from the platform's continuous trait values to the OpenType
// weight and width classes of FontDescriptor.
#pragma once

#include "font_descriptor.h"

namespace typecatalog {

// Weight trait (-1 ... 1, 0 regular) to weight class 100 ... 900. Each bracket
// includes its upper bound.
FontWeight weightClassFromTrait(float trait);

// Width trait (-1 ... 1, 0 normal) to width class 1 ... 9.
FontWidth widthClassFromTrait(float trait);

}  // namespace typecatalog
