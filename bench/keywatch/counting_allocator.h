// Counts every allocation of the process made through operator new.
#pragma once

#include <cstdint>

std::uint64_t allocationCount();
