// Files and values a careless or hostile player could hand the game: each is
// refused in one short line or kept in range, and none crashes or runs forever.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "common/modes.h"
#include "platform/bounds.h"
#include "platform/scene_loader.h"
#include "platform/services.h"
#include "scene_fixture.h"
#include "sim/sim.h"
#include "state/shared.h"

using namespace brawl;
using brawl::testing::TempFolder;

namespace {

constexpr std::int64_t kI64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kI64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int32_t kI32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kI32Min = std::numeric_limits<std::int32_t>::min();

// Only the exit code and the error text are kept; what the run prints to its output stream is
// dropped.
struct SimResult {
  int code;
  std::string err;
};
// Runs the simulator inside the test process through runSim, so a crash or an endless loop there
// takes the whole test program with it.
SimResult sim(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int code = runSim(args, out, err);
  return {code, err.str()};
}

// Opening brackets followed by as many closing ones: nested(3) is "[[[]]]", and nested(0) is an
// empty string. The result is balanced, so depth is the only thing wrong with it.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(HostileFiles, AreRefusedInOneShortLine) {
  TempFolder files;
  const std::string bigKey(1 << 20, 'k');
  struct Case {
    const char* label;
    const char* option;
    std::string text;
    std::string expect;
  };
  // The 1 MB keys stay under the 8 MiB file limit, so they reach the key checks. The 9 MiB file is
  // an empty array padded with spaces, valid JSON that only its size can rule out.
  const Case cases[] = {
      // The error path once re-serialised the whole entry, recursing per level.
      {"input nested 100,000 deep", "--input", nested(100000), "nested deeper than 64 levels"},
      {"prefs nested 100,000 deep", "--prefs", "{\"Coin\": " + nested(100000) + "}",
       "nested deeper than 64 levels at Coin"},
      {"a 1 MB unknown key", "--prefs", "{\"" + bigKey + "\": 1}", "bytes)\": not a stored key"},
      {"a 1 MB unknown input key", "--input",
       "[{\"at\": 0, \"press\": \"Jump\", \"" + bigKey + "\": 1}]", "unexpected key \"kkkk"},
      {"a 9 MiB input file", "--input", "[" + std::string(9 << 20, ' ') + "]", "larger than 8 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string file = files.write("file.json", c.text).string();
    const SimResult r = sim({c.option, file, "--seconds", "0"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(c.expect), std::string::npos) << r.err.substr(0, 500);
    // Exactly one line break: a message that copied a raw break from the file would count two, and
    // one without its ending would count none.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err.substr(0, 500);
    // The bound shows that the 1 MB key was cut in the message. The failure text is cut as well,
    // so a failing case does not flood the log.
    EXPECT_LT(r.err.size(), 600u) << r.err.substr(0, 500);
  }
}

TEST(HostileFiles, AnEndlessFileStopsAtTheLimit) {
  // The device never reaches an end of file and has no useful size to ask for, so the limit has to
  // hold while bytes are being read.
  const SimResult r = sim({"--input", "/dev/zero", "--seconds", "0"});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "/dev/zero: larger than 8 MiB\n");
  EXPECT_THROW(readJsonFile("/dev/zero"), SceneError);
}

// A long, well-formed script reads whole: entries cost the same however many
// come before them (the speed itself is in the benchmarks).
TEST(HostileFiles, ALongScriptReadsWhole) {
  TempFolder files;
  std::string text = "[";
  // The times run from 0 to 49 and start over, so the entries are not in time order. Every entry
  // but the first is preceded by a comma.
  for (int i = 0; i < 200000; ++i)
    text +=
        std::string(i ? "," : "") + "{\"at\": " + std::to_string(i % 50) + ", \"press\": \"Jump\"}";
  const auto file = files.write("long.json", text + "]");
  EXPECT_NO_THROW(InputScript{file});
  // The constructor above only shows that nothing is thrown; the count shows that no entry was
  // lost.
  EXPECT_EQ(parseJsonText(text + "]", file).size(), 200000u);
}

TEST(HostileCommandLine, ErrorsAreOneShortLineAndTheUsage) {
  const std::string huge(100000, '9');
  // 18446744073709551616 is 2^64, one more than an unsigned 64-bit integer holds. The 100,000
  // nines are beyond even a double, and the last row uses them as an option name.
  const std::vector<std::vector<std::string>> rows = {{"--scene", "-1"},
                                                      {"--now", "-5"},
                                                      {"--scene", huge},
                                                      {"--seconds", huge + "x"},
                                                      {"--now", "18446744073709551616"},
                                                      {"--now", "99999999999999999999999"},
                                                      {"--" + huge}};
  for (auto& args : rows) {
    SCOPED_TRACE(args[0].substr(0, 20));
    const SimResult r = sim(args);
    EXPECT_EQ(r.code, 2);
    // This would be the largest double printed as the end of an allowed range, which tells a
    // player nothing.
    EXPECT_EQ(r.err.find("e+308"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("OPTIONS:"), std::string::npos) << "no help on an error: " << r.err;
    EXPECT_LT(r.err.size(), 600u) << r.err.substr(0, 600);
    // Two lines here, the error and the usage, where a refused file gives one.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err.substr(0, 600);
  }
}

TEST(HostileText, MessagesCutLongValuesAndEscapeLineBreaks) {
  struct Case {
    std::string in;
    // Limits the bytes kept from the input; the "... (100 bytes)" note comes on top, so a cut
    // result can be longer than this.
    std::size_t max;
    std::string out;
  };
  // In the last case a limit of 5 falls inside the third letter, so the cut moves back to 4 bytes,
  // two whole letters. The size in the note is that of the full input.
  const Case cases[] = {
      {"short", 80, "short"},
      {"line\nbreak\ttab\x01", 80, "line\\nbreak\\ttab\\x01"},
      {std::string(100, 'a'), 10, "aaaaaaaaaa... (100 bytes)"},
      // Never half a character: the Arabic letters are two bytes each.
      {"\xd8\xb9\xd8\xb1\xd8\xa8", 5, "\xd8\xb9\xd8\xb1... (6 bytes)"},
  };
  for (const Case& c : cases) EXPECT_EQ(bounds::shown(c.in, c.max), c.out);
  const std::string line = bounds::oneLine(std::string(5000, 'x') + "\n");
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_LT(line.size(), 500u);
}

// Sums over stored and scripted values stop at the ends of their type; under
// the sanitizers a wrap would be a report.
TEST(HostileNumbers, SumsSaturate) {
  struct Case {
    std::int64_t a, b, sum, difference;
  };
  // The fourth row has a difference of 2^64 - 1, which stops at the top, while its sum is exactly
  // -1. Subtracting by adding the negated value would fail there, as the negation of kI64Min does
  // not fit.
  const Case cases[] = {
      {1, 2, 3, -1},
      {kI64Max, 1, kI64Max, kI64Max - 1},
      {kI64Min, -1, kI64Min, kI64Min + 1},
      {kI64Max, kI64Min, -1, kI64Max},
      {kI64Min, kI64Max, -1, kI64Min},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bounds::addSaturated(c.a, c.b), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ(bounds::subSaturated(c.a, c.b), c.difference) << c.a << " - " << c.b;
  }
  // A plain cast of a double outside the integer's range is undefined behaviour, so the clamp has
  // to come before the conversion.
  EXPECT_EQ(bounds::clampedTo<std::int64_t>(1e30), kI64Max);
  EXPECT_EQ(bounds::clampedTo<std::int64_t>(-1e30), kI64Min);
  // NaN compares false with both ends, so range comparisons alone would let it through; it becomes
  // 0.
  EXPECT_EQ(bounds::clampedTo<std::int32_t>(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(HostileNumbers, RepeatedClockShiftsStopAtTheEnds) {
  WallClock clock(WallClock::kTicksPerSecond);
  for (int i = 0; i < 100; ++i) clock.shift(1e11);
  EXPECT_EQ(clock.now(), kI64Max);
  clock.advance(1e9);
  EXPECT_EQ(clock.now(), kI64Max);
  // More shifts than on the way up, because the clock now has the whole range to cross, from
  // kI64Max towards kI64Min.
  for (int i = 0; i < 300; ++i) clock.shift(-1e11);
  EXPECT_LT(clock.now(), kI64Min / 2);
}

TEST(HostileNumbers, TheModeFactorOfStoredValuesSaturates) {
  state::resetAll();
  struct Case {
    std::int32_t hard, oneShot, factor;
  };
  // The factor is the sum of the two values: 2 plus the one-shot extra gives 52, and the last two
  // rows would pass the ends of the type by 50 and by 1.
  const Case cases[] = {{1, 0, 1},
                        {2, common::kOneShotExtraDamage, 52},
                        {kI32Max, common::kOneShotExtraDamage, kI32Max},
                        {kI32Min, -1, kI32Min}};
  for (const Case& c : cases) {
    state::ButtonHard::DamageHard = c.hard;
    state::OneShot::DamageOneShot = c.oneShot;
    EXPECT_EQ(common::modeDamageFactor(), c.factor);
  }
  // The shared state outlives the test, so the extreme values must not stay behind for the next
  // one.
  state::resetAll();
}

// The game played on stored values at the ends of their ranges: every mode
// value, count and shortening at the top or bottom of an int, in the menu and
// in a fight.
TEST(HostileNumbers, TheGameRunsOnStoredValuesAtTheirEnds) {
  TempFolder files;
  // The ends of a 32-bit int as text, joined into the JSON without quotes so that they are read as
  // numbers.
  for (const char* end : {"2147483647", "-2147483648"}) {
    const std::string v = end;
    const auto prefs = files.write(
        "prefs.json", "{\"DamageHard\": " + v + ", \"OneShot\": 1, \"NumperRespown\": " + v +
                          ", \"TimeFasterWeapons\": " + v + ", \"TimeRate\": " + v +
                          ", \"CollectTheBalls\": " + v + ", \"Levels\": " + v + "}");
    for (const char* scene : {"0", "3"}) {
      SCOPED_TRACE(v + " in scene " + scene);
      // The fixed clock start keeps the run independent of the machine's date. Finishing with code
      // 0 is all that is asked; no outcome of the fight is checked.
      const SimResult r = sim({"--prefs", prefs.string(), "--scene", scene, "--seconds", "3",
                               "--now", "638000000000000000"});
      EXPECT_EQ(r.code, 0) << r.err;
    }
  }
}

}  // namespace
