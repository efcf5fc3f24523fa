// How many processors the run may use: those its affinity mask allows
// (taskset, a container's cpuset), not those the machine has. Work that
// runs beside the run's own thread pays off only when there are cores for
// it.
#pragma once

namespace platform {

// At least 1.
unsigned usableCores();

}  // namespace platform
