#pragma once
// Figures the frame benchmarks print: a percentile of their samples and the calling thread's CPU
// time.
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace benchsupport {

// The p-th percentile (0..1) of the values, 0 for none.
inline double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(std::ceil(p * double(values.size())) - 1));
    return values[index];
}

// CPU time of the calling thread in milliseconds.
inline double ThreadCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1000.0 +
           (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1000.0;
}

} // namespace benchsupport
