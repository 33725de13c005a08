// The default number of threads.
#include "calc/parallel.h"

namespace quarven::calc {

int DefaultJobs() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(cores) : 1;
}

}  // namespace quarven::calc
