// Plain parts an object may carry besides its components: what the front end
// draws (sprite, widget), the animator parameters it poses fighters from, and
// the audio source sounds are played on.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/types.h"

namespace brawl {

// What to draw for an object. `shape` names a drawing routine of the front end
// ("box", "circle", "fighter", "pistol", ...); no image files are needed.
struct Sprite {
  std::string shape = "box";
  Color color{};
  Vec2 size{1.0f, 1.0f};
  int order = 0;  // higher draws later
  // A disabled sprite is not drawn (a dead fighter's picture).
  bool enabled = true;
};

// Animator parameters set by name. Triggers are remembered with the frame that
// set them, so the front end can start a one-shot pose.
class Animator {
 public:
  // Set every frame by name: the name is copied only the first time. An
  // animator has a handful of them, so a short list read in order beats a tree.
  void setBool(std::string_view name, bool value) {
    if (bool* b = findBool(bools_, name))
      *b = value;
    else
      bools_.emplace_back(std::string(name), value);
  }
  bool getBool(std::string_view name) const {
    const bool* b = findBool(bools_, name);
    return b && *b;
  }
  void setTrigger(std::string_view name, std::uint64_t frame) {
    auto it = triggers_.find(name);
    if (it == triggers_.end()) it = triggers_.emplace(std::string(name), Trigger{}).first;
    Trigger& t = it->second;
    t.count++;
    t.lastFrame = frame;
  }
  int triggerCount(std::string_view name) const {
    auto it = triggers_.find(name);
    return it == triggers_.end() ? 0 : it->second.count;
  }
  // Frame of the last trigger of that name, or -1 when never set.
  std::int64_t triggerFrame(std::string_view name) const {
    auto it = triggers_.find(name);
    return it == triggers_.end() ? -1 : static_cast<std::int64_t>(it->second.lastFrame);
  }
  const std::vector<std::pair<std::string, bool>>& bools() const { return bools_; }

 private:
  // The named flag in `bools` (const or not), or null.
  template <class Bools>
  static auto findBool(Bools& bools, std::string_view name) -> decltype(&bools.front().second) {
    for (auto& [n, b] : bools)
      if (n == name) return &b;
    return nullptr;
  }
  struct Trigger {
    int count = 0;
    std::uint64_t lastFrame = 0;
  };
  std::vector<std::pair<std::string, bool>> bools_;
  std::map<std::string, Trigger, std::less<>> triggers_;
};

struct AudioSourcePart {
  bool mute = false;
  float volume = 1.0f;
  std::string clip;  // its own clip, for looping music
  bool loop = false;
  bool playing = false;
};

enum class WidgetKind { Text, WorldText, Button, Slider, Image, Panel, InputField, Joystick };
const char* widgetKindName(WidgetKind k);

// A button's bound operation: "Type.Operation" on `target` (or, when the
// target is none, on the first such component of the scene).
struct Binding {
  ObjectRef target;
  std::string op;
};

// User-interface widget. Screen widgets use a 1600 x 900 canvas with the origin
// at its centre and y up; world text sits in the arena.
struct Widget {
  WidgetKind kind = WidgetKind::Text;
  std::string text;
  Color color{255, 255, 255, 255};
  Color textColor{255, 255, 255, 255};
  Vec2 size{200.0f, 60.0f};
  int fontSize = 32;
  bool rightToLeft = false;  // shaped right to left (Arabic labels)
  bool interactable = true;
  std::vector<Binding> onClick;
  float value = 0.0f, minValue = 0.0f, maxValue = 1.0f;  // slider
  float fill = 1.0f;                                     // image fill amount (bars)
  // An image's picture, drawn by the front end as the whole image: one of its
  // pictures in `color` ("star", "starEmpty"), or a sprite shape ("coin",
  // "pistol", "heart", ...) scaled to the widget; empty: a plain bar or block.
  std::string picture;
  // On-screen control: a button that drives an input button ("Jump", "Dash",
  // "AttckHand") while touched, besides running its bound operations on press;
  // a joystick drives the axis "Horizontal".
  std::string inputButton;
};

}  // namespace brawl
