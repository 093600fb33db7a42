// Stand-in: same switches as <Availability.h>.
#pragma once
#include <Availability.h>
