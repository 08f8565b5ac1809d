// The simulator's events and trace kept on disk while a run goes: the dump
// written from them is the dump that holding them would have given, byte for
// byte (tests and tools read it).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "sim/json_spool.h"

namespace brawl {
namespace {

using nlohmann::json;

TEST(JsonSpool, TheDumpIsTheSameAsWithTheArraysHeld) {
  const json events[] = {
      json::array(),
      json::array({{{"frame", 0}, {"kind", "sceneLoaded"}, {"scene", 1}}}),
      json::array({{{"frame", 3}, {"kind", "sound"}, {"clip", "tick"}, {"object", nullptr}},
                   {{"frame", 4},
                    {"kind", "openUrl"},
                    {"url", "line\nbreak \"quoted\" \u00e9"},
                    {"nested", {{"a", json::array({1, 2.5, json::array(), json::object()})}}}},
                   json::object(),
                   "a bare string",
                   json::array({json::array({1}), 2})}),
  };
  for (const json& list : events) {
    for (bool withTrace : {false, true}) {
      SCOPED_TRACE(list.dump() + (withTrace ? " with a trace" : ""));
      json held = {{"adverts", json::array()},
                   {"events", list},
                   {"frame", 60},
                   // The member's name elsewhere in the dump must not be taken for it.
                   {"log", json::array({"\"events\": null", "  \"trace\": null"})},
                   {"objects", json::array({{{"name", "events"}, {"tag", "trace"}}})}};
      if (withTrace)
        held["trace"] = json::array({{{"frame", 1}, {"shared", {{"A.b", true}}}}, list});
      json spooled = held;
      JsonSpool eventSpool(1), traceSpool(1);
      for (const json& e : list) eventSpool.push_back(e);
      spooled["events"] = nullptr;
      std::vector<std::pair<std::string, const JsonSpool*>> spools{{"events", &eventSpool}};
      if (withTrace) {
        for (const json& e : held["trace"]) traceSpool.push_back(e);
        spooled["trace"] = nullptr;
        spools.emplace_back("trace", &traceSpool);
      }
      std::ostringstream out;
      std::string why;
      ASSERT_TRUE(writeDumpWithSpools(out, spooled, spools, &why)) << why;
      EXPECT_EQ(out.str(), held.dump(2));
      EXPECT_EQ(eventSpool.size(), list.size());
    }
  }
}

}  // namespace
}  // namespace brawl
