/*
 * Reads the process's CPU time and age from the operating system, and turns the recorded frame
 * costs into a text table. Costs stay in seconds until they are printed in milliseconds. The
 * report copies each measure into its own list, because every list is sorted separately for its
 * percentiles.
 */
#include "frontend/frame_stats.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace brawl::fe {

double processCpuSeconds() {
  timespec t{};
  // A clock that cannot be read counts as 0 and raises no error.
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return 0;
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

namespace {
// When this program began, for systems without a process start time to read.
const auto kLoaded = std::chrono::steady_clock::now();
}  // namespace

double msSinceProcessStart() {
  // The start time in clock ticks since boot: the 22nd field of /proc/self/stat,
  // counted after the command name's closing parenthesis (which may hold spaces).
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  timespec boot{};
  // The last parenthesis is the right one, since the command name may contain some itself.
  auto close = stat.rfind(')');
  if (close != std::string::npos && clock_gettime(CLOCK_BOOTTIME, &boot) == 0) {
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    // close + 2 skips the parenthesis and a space, so reading starts at field 3; this consumes
    // fields 3 to 21 and leaves the 22nd next.
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    unsigned long long ticks = 0;
    long perSecond = sysconf(_SC_CLK_TCK);
    if (fields >> ticks && perSecond > 0) {
      double now =
          static_cast<double>(boot.tv_sec) * 1e3 + static_cast<double>(boot.tv_nsec) * 1e-6;
      // Both times count from boot: a clock at 50,000 ms and 4,900 ticks at 100 a second give
      // 50,000 - 49,000 = 1,000 ms. The result is no finer than one tick.
      return now - static_cast<double>(ticks) * 1e3 / static_cast<double>(perSecond);
    }
  }
  // Reached when any step above fails. It counts from this program's static initialisation, so it
  // leaves out the loading before that.
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kLoaded)
      .count();
}

// Takes its own copy, as sorting would disturb the caller's order.
Spread spreadOf(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  auto rank = [&](double p) {
    // For 200 values the 99th percentile is rank 198, index 197. Below 100 values the rank rounds
    // up to the last, so p99 equals the maximum.
    auto k = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())));
    return v[std::clamp<std::size_t>(k, 1, v.size()) - 1];
  };
  return {rank(0.5), rank(0.99), v.back()};
}

std::string FrameStats::report(double firstFrameMs) const {
  constexpr double kBudget = 1.0 / 60.0;
  std::vector<double> update, render, present, cpu;
  int over = 0, cpuOver = 0, skipped = 0;
  for (const FrameCost& f : frames_) {
    update.push_back(f.update);
    render.push_back(f.render);
    present.push_back(f.present);
    cpu.push_back(f.cpu);
    // A comparison adds 1 or 0. Present is included, so time spent waiting there counts towards
    // the budget.
    over += f.update + f.render + f.present > kBudget;
    cpuOver += f.cpu > kBudget;
    // Undrawn frames are counted here and still enter the rows above.
    skipped += !f.drawn;
  }
  std::string out;
  char line[160];
  std::snprintf(line, sizeof line, "frame statistics: %zu frames, first frame at %.0f ms\n",
                frames_.size(), firstFrameMs);
  out += line;
  out += "                       median      p99      max  (ms)\n";
  auto row = [&](const char* name, const std::vector<double>& values) {
    Spread s = spreadOf(values);
    std::snprintf(line, sizeof line, "  %-18s %8.2f %8.2f %8.2f\n", name, s.median * 1e3,
                  s.p99 * 1e3, s.max * 1e3);
    out += line;
  };
  row("update", update);
  row("render", render);
  row("present", present);
  row("process CPU", cpu);
  std::snprintf(line, sizeof line,
                "  frames over 16.7 ms: %d of main-thread work, %d of process CPU\n"
                "  frames not drawn (nothing moved): %d\n",
                over, cpuOver, skipped);
  out += line;
  return out;
}

}  // namespace brawl::fe
