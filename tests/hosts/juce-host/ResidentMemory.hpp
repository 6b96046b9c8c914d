// The host process's resident memory, for measuring what each plug-in instance costs.
#pragma once

#include <cstdint>

// Kilobytes of this process resident in memory, or -1 where the platform's figure is not read.
int64_t residentKilobytes();
