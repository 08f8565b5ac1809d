// What each frame of the window cost, kept for `brawl --frame-stats`: the main
// thread's time for update, render and present, and the CPU time of the whole
// process (every thread, as the operating system counts it).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace brawl::fe {

// The process's CPU time so far, in seconds (all threads).
double processCpuSeconds();
// Milliseconds since the operating system started this process.
double msSinceProcessStart();

struct FrameCost {
  double update = 0, render = 0, present = 0;  // main thread, seconds
  double cpu = 0;                              // whole process, seconds
  bool drawn = true;                           // false: nothing moved, nothing was drawn
};

// Median, 99th percentile and maximum of a list of seconds.
struct Spread {
  double median = 0, p99 = 0, max = 0;
};
// Nearest-rank percentiles; all zero for an empty list.
Spread spreadOf(std::vector<double> values);

class FrameStats {
 public:
  void add(const FrameCost& c) { frames_.push_back(c); }
  std::size_t size() const { return frames_.size(); }
  // The report printed at exit: one line per measure in milliseconds, the
  // frames whose main-thread work took over 16.7 ms, and how many were skipped
  // because nothing on screen moved. `firstFrameMs` is when the first picture
  // was shown, counted from the start of the process.
  std::string report(double firstFrameMs) const;

 private:
  std::vector<FrameCost> frames_;
};

}  // namespace brawl::fe
