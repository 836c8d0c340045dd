/*
 * Both summaries sort their own copy of the samples, pick one by index, and give 0 when there are
 * none.
 */
#pragma once
// Summaries of timing samples for the benchmarks.
#include <algorithm>
#include <cstddef>
#include <vector>

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  // With an even count this takes the upper middle: four samples give v[2].
  return v.empty() ? 0 : v[v.size() / 2];
}
inline double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  // The index p times the count is clamped to the last sample; 40 samples at 0.9 give v[36].
  return v.empty() ? 0 : v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}
