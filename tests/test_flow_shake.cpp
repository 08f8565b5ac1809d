// The camera shake request becomes one "Shake" trigger per frame that asked.
#include "state/shared.h"
#include "test_flow_fixture.h"

namespace brawl {
namespace {

using namespace flowtest;
using ShakeTest = FlowTest;

TEST_F(ShakeTest, RequestsInOneFrameGiveOneShakeAndAreConsumed) {
  World w;
  ObjectSpec camera = withAnimator(object("MainCamera"));
  camera.components.push_back(component("CamareShake", nlohmann::json::object()));
  state::CamareShake::Shake = true;  // left over from the last scene
  w.spawnAll({camera});
  Animator& anim = *w.findByName("MainCamera")->animator();
  w.frame(1.0 / 60.0);
  EXPECT_EQ(anim.triggerCount("Shake"), 0);  // cleared when it starts
  state::CamareShake::Shake = true;
  state::CamareShake::Shake = true;  // a dash and a shot in the same frame
  w.frame(1.0 / 60.0);
  EXPECT_EQ(anim.triggerCount("Shake"), 1);
  EXPECT_FALSE(state::CamareShake::Shake);
  w.frame(1.0 / 60.0);
  EXPECT_EQ(anim.triggerCount("Shake"), 1);
}

}  // namespace
}  // namespace brawl
