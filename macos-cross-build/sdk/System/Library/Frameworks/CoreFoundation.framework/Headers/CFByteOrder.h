// Stand-in: byte order conversions.
#pragma once
#include <stdint.h>

// Reverses the four bytes: 0x11223344 becomes 0x44332211. The conversions below swap on
// little-endian targets and return the value unchanged on big-endian ones.
static inline uint32_t CFSwapInt32(uint32_t value) { return __builtin_bswap32(value); }
#if defined(__BIG_ENDIAN__)
static inline uint32_t CFSwapInt32BigToHost(uint32_t value) { return value; }
static inline uint32_t CFSwapInt32HostToBig(uint32_t value) { return value; }
#else
static inline uint32_t CFSwapInt32BigToHost(uint32_t value) { return CFSwapInt32(value); }
static inline uint32_t CFSwapInt32HostToBig(uint32_t value) { return CFSwapInt32(value); }
#endif
