/*
 * Turns device events into the input records that a versus match reads. handle() keeps what is
 * down in keys_ and pads_ and notes fresh presses in pressed_; beforeStep() folds both into the
 * record of a person's slot, or lets that slot's pilot play instead, and afterStep() gives the
 * pilots a turn once the world has moved. start() has to come first, because the step methods do
 * nothing until running_ is set. gone_ and handed_ follow an unplugged controller: the first makes
 * its place wait, the second shuts its device out until the next start().
 */
#include "frontend/versus_play.h"

#include <algorithm>
#include <cmath>

#include "platform/world.h"

namespace brawl::fe {

namespace vs = state::versus;

namespace {

constexpr std::array<std::pair<Action, std::uint8_t>, 3> kButtons{{
    {Action::Jump, vs::SlotInput::kJump},
    {Action::Dash, vs::SlotInput::kDash},
    {Action::AttckHand, vs::SlotInput::kHit},
}};

// Gives 0 for an action without a bit, such as Left or Pause, so handle() can OR the result into
// pressed_ without a check.
std::uint8_t bitOf(Action a) {
  for (auto [action, bit] : kButtons)
    if (action == a) return bit;
  return 0;
}

}  // namespace

VersusSets VersusSets::load(const Prefs& prefs) {
  return {Bindings::load(prefs, kLeftHalf), Bindings::load(prefs, kRightHalf),
          Bindings::load(prefs, kVersusPad)};
}

void VersusSets::save(Prefs& prefs) const {
  left.save(prefs);
  right.save(prefs);
  pad.save(prefs);
}

// The left half is asked first, so a key bound in both halves counts as the left one's. Presses
// and releases match alike, so a caller that wants presses filters the event type itself.
std::optional<std::pair<Device, Action>> versusAction(const SDL_Event& e, const VersusSets& sets) {
  if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
    for (DeviceKind k : {DeviceKind::LeftHalf, DeviceKind::RightHalf})
      if (auto a = sets.of(k).actionOfKey(e.key.keysym.scancode)) return std::pair{Device{k}, *a};
    return std::nullopt;
  }
  if (e.type == SDL_CONTROLLERBUTTONDOWN || e.type == SDL_CONTROLLERBUTTONUP) {
    auto b = static_cast<SDL_GameControllerButton>(e.cbutton.button);
    if (auto a = sets.pad.actionOfButton(b))
      return std::pair{Device{DeviceKind::Controller, e.cbutton.which}, *a};
  }
  return std::nullopt;
}

void VersusPlay::start(const People& people, const vs::Config& config, const PilotMaker& pilots) {
  running_ = true;
  people_ = people;
  gone_ = {};
  handed_ = {};
  pressed_ = {};
  release();
  for (auto& p : pilots_) p.reset();
  if (!pilots) return;
  // Slot 0 has no brain: its computer fighter plays through its record.
  if (config.seats[0] == vs::Seat::Cpu) pilots_[0] = pilots(0, config.skill[0]);
  // Runs after slot 0's own pilot is made, so an autopilot skill for slot 0 replaces that pilot.
  for (int s = 0; s < vs::kSlots; ++s)
    if (const auto& skill = config.autopilot[static_cast<std::size_t>(s)])
      pilots_[static_cast<std::size_t>(s)] = pilots(s, *skill);
}

VersusPlay::People keyboardPeople(const vs::Config& config) {
  VersusPlay::People people{};
  std::array kinds{DeviceKind::LeftHalf, DeviceKind::RightHalf};
  std::size_t next = 0;
  // next moves on only when a place takes a half: with P1 and P3 as people and P2 a computer
  // fighter, P1 gets the left half and P3 the right. A third person's place stays without a
  // device.
  for (std::size_t s = 0; s < vs::kSlots && next < kinds.size(); ++s)
    if (config.seats[s] == vs::Seat::Person && !config.autopilot[s])
      people[s] = Device{kinds[next++]};
  return people;
}

void VersusPlay::stop() {
  running_ = false;
  for (auto& p : pilots_) p.reset();
  people_ = {};
}

void VersusPlay::release() {
  keys_.clear();
  // The pads stay listed but read as centred, with nothing down, until their next event. A key
  // still physically down sends only repeats, which handle() drops, so it must be let go and
  // pressed again.
  for (auto& [id, pad] : pads_) pad = {};
  pressed_ = {};
}

std::optional<int> VersusPlay::waiting() const {
  for (int s = 0; s < vs::kSlots; ++s)
    if (gone_[static_cast<std::size_t>(s)] && !handed_[static_cast<std::size_t>(s)]) return s;
  return std::nullopt;
}

void VersusPlay::handOver(int place, const PilotMaker& pilots) {
  const auto s = static_cast<std::size_t>(place);
  // The range test comes before s is used as an index. The device stays in people_: beforeStep()
  // looks at the pilot first, and handle() ignores a handed-over place's device.
  if (place < 0 || place >= vs::kSlots || !people_[s] || handed_[s]) return;
  handed_[s] = true;
  if (pilots) pilots_[s] = pilots(place, vs::kMiddleSkill);
}

VersusPlay::Ask VersusPlay::handle(const SDL_Event& e) {
  auto placeOf = [&](Device d) -> std::optional<int> {
    for (int s = 0; s < vs::kSlots; ++s)
      if (people_[static_cast<std::size_t>(s)] == d) return s;
    return std::nullopt;
  };
  switch (e.type) {
    case SDL_KEYUP:
      keys_.erase(e.key.keysym.scancode);
      return Ask::None;
    case SDL_CONTROLLERBUTTONUP:
      pads_[e.cbutton.which].buttons.erase(e.cbutton.button);
      return Ask::None;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        pads_[e.caxis.which].leftX = std::clamp(e.caxis.value / 32767.0f, -1.0f, 1.0f);
      return Ask::None;
    case SDL_CONTROLLERDEVICEREMOVED: {
      // For a removal SDL gives the instance id here, the same id that button events carry, so it
      // matches the Device stored in people_.
      pads_.erase(e.cdevice.which);
      auto place = placeOf({DeviceKind::Controller, e.cdevice.which});
      if (!place || handed_[static_cast<std::size_t>(*place)]) return Ask::None;
      gone_[static_cast<std::size_t>(*place)] = true;
      return Ask::Gone;
    }
    case SDL_KEYDOWN:
      if (e.key.repeat) return Ask::None;
      keys_.insert(e.key.keysym.scancode);
      break;
    case SDL_CONTROLLERBUTTONDOWN: {
      const Device pad{DeviceKind::Controller, e.cbutton.which};
      // The press that claims the place returns before it is stored, so it does not also make the
      // fighter jump or hit.
      if (!placeOf(pad))
        if (std::optional<int> w = waiting()) {
          // Back: the controller takes the place that waits for it.
          people_[static_cast<std::size_t>(*w)] = pad;
          gone_[static_cast<std::size_t>(*w)] = false;
          return Ask::None;
        }
      pads_[e.cbutton.which].buttons.insert(e.cbutton.button);
      break;
    }
    default:
      return Ask::None;
  }
  auto act = versusAction(e, sets_);
  if (!act) return Ask::None;
  auto place = placeOf(act->first);
  if (!place || handed_[static_cast<std::size_t>(*place)]) return Ask::None;
  if (act->second == Action::Pause) return Ask::Pause;
  pressed_[static_cast<std::size_t>(*place)] |= bitOf(act->second);
  return Ask::None;
}

bool VersusPlay::keysHeld(const Bindings& b, Action a) const {
  return std::ranges::any_of(b.keys(a), [&](SDL_Scancode k) { return keys_.count(k) != 0; });
}

bool VersusPlay::padHeld(const Pad& pad, Action a) const {
  return std::ranges::any_of(sets_.pad.buttons(a),
                             [&](int b) { return pad.buttons.count(b) != 0; });
}

vs::SlotInput VersusPlay::record(int place, World& w) const {
  vs::SlotInput in;
  const Device d = *people_[static_cast<std::size_t>(place)];
  switch (d.kind) {
    case DeviceKind::LeftHalf:
    case DeviceKind::RightHalf: {
      const Bindings& b = sets_.of(d.kind);
      in.axis =
          (keysHeld(b, Action::Right) ? 1.0f : 0.0f) - (keysHeld(b, Action::Left) ? 1.0f : 0.0f);
      for (auto [action, bit] : kButtons)
        if (keysHeld(b, action)) in.held |= bit;
      break;
    }
    case DeviceKind::Controller: {
      auto it = pads_.find(d.id);
      if (it == pads_.end()) break;
      const Pad& pad = it->second;
      const float x = pad.leftX;
      // A dead zone of 0.25, with the rest stretched over the full range so that motion starts
      // from 0: 0.25 gives 0, 0.625 gives 0.5 and 1 gives 1.
      in.axis = std::fabs(x) < 0.25f ? 0.0f : (x - std::copysign(0.25f, x)) / 0.75f;
      if (padHeld(pad, Action::Left)) in.axis = -1;
      if (padHeld(pad, Action::Right)) in.axis = 1;
      for (auto [action, bit] : kButtons)
        if (padHeld(pad, action)) in.held |= bit;
      break;
    }
    case DeviceKind::Touch: {
      // The on-screen controls, which feed the world's input.
      in.axis = w.input().axis("Horizontal");
      // Touch does not come through versusAction(), so its fresh presses are read here and not
      // from pressed_.
      for (auto [action, bit] : kButtons) {
        const std::string name(rowOf(action).input);
        if (w.input().held(name)) in.held |= bit;
        if (w.input().pressed(name)) in.pressed |= bit;
      }
      break;
    }
  }
  in.axis = std::clamp(in.axis, -1.0f, 1.0f);
  return in;
}

void VersusPlay::beforeStep(World& w) {
  if (!running_ || !vs::on()) return;
  for (int s = 0; s < vs::kSlots; ++s) {
    const auto i = static_cast<std::size_t>(s);
    if (pilots_[i]) {
      pilots_[i]->before(w);
      continue;
    }
    if (!people_[i] || vs::seat(s) != vs::Seat::Person) continue;
    vs::SlotInput& in = vs::input(s);
    if (gone_[i]) {
      in = {};
      continue;
    }
    const vs::SlotInput now = record(s, w);
    // A press quicker than a step still counts: down for that step.
    in.axis = now.axis;
    in.held = static_cast<std::uint8_t>(now.held | pressed_[i]);
    // held is replaced but pressed is added to, so a press not yet consumed from the record is
    // kept. Clearing pressed_ afterwards makes one press count for one step.
    in.pressed |= static_cast<std::uint8_t>(now.pressed | pressed_[i]);
    pressed_[i] = 0;
  }
}

void VersusPlay::afterStep(World& w) {
  if (!running_ || !vs::on()) return;
  for (auto& p : pilots_)
    if (p) p->after(w);
}

}  // namespace brawl::fe
