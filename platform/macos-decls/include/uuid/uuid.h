// Stand-in: the 16-byte UUID value type.
#pragma once

typedef unsigned char uuid_t[16];
typedef char uuid_string_t[37];
