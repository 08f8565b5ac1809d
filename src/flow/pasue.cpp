/*
 * Runs a scene from its opening transition to its exit. At start it loads the saved settings into
 * shared state, counts the scene start and draws a random arena; every frame it saves the counters
 * and draws again while the choice equals the current scene. Exits share one path, which shows the
 * transition, queues the loader, restores the time scale and then lets the count decide on an
 * advert. Advert results may arrive after the scene is gone, so their handlers hold the World and
 * shared state rather than this component.
 */
#include "flow/pasue.h"

#include <cstdint>
#include <limits>

#include "common/scene_refs.h"
#include "state/keys.h"
#include "state/shared.h"
#include "state/versus.h"

namespace brawl {

namespace {

constexpr int kMenuScene = 0;
constexpr int kFirstArena = 1;
constexpr int kArenaEnd = 11;  // one past the last arena
constexpr double kTransitionHide = 1.2;
constexpr double kExitDelay = 1.7;
constexpr double kLossExitDelay = 1.6;
constexpr std::int32_t kFreeCoins = 100000;

constexpr std::string_view kInterstitial = "video";
constexpr std::string_view kRewarded = "rewardedVideo";

// Coin and XP sums stay 32-bit; a long run of rewards must not wrap them.
std::int32_t addClamped(std::int32_t a, std::int32_t b) {
  // The sum is taken in 64 bits before the check: 2147483600 + 100000 gives 2147583600, which is
  // above the 32-bit maximum, so 2147483647 is returned.
  std::int64_t s = static_cast<std::int64_t>(a) + b;
  if (s > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (s < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(s);
}

// Logs the advert's outcome; true when it was watched to the end.
bool watched(World& w, AdResult r) {
  switch (r) {
    case AdResult::Failed:
      w.log("Ad failed!");
      return false;
    case AdResult::Skipped:
      w.log("Ad skipped!");
      return false;
    case AdResult::Finished:
      w.log("Give The player his reward!");
      return true;
  }
  return false;
}

}  // namespace

void Pasue::onCreate() {
  // A stored 1 means that audio is on, whatever the key's name suggests, and another value means
  // off. SoundMute writes it in the same sense.
  Ismute_ = keys::read(world().prefs(), keys::MUTED) == 1;
  world().audio().setPausedAll(!Ismute_);
}

void Pasue::onStart() {
  auto& prefs = world().prefs();
  AS = object().audio();
  common::show(world(), transtion, true);

  state::StartGame::startGame = keys::read(prefs, keys::startGame);
  state::Pasue::HealthAds = keys::read(prefs, keys::Healthads);
  state::LanugueManager::Lanugue = keys::read(prefs, keys::Lanugue);
  state::RateGame::TimeRate = keys::read(prefs, keys::TimeRate);

  // Until the first play every exit leads to the first arena.
  Minscecnes = kFirstArena;
  Maxscecnes = state::StartGame::startGame != 0 ? kArenaEnd : kFirstArena;
  scecnes = world().randomRange(Minscecnes, Maxscecnes);

  // Shared state outlives the scene, so a loss left set by the last match would make onFrame leave
  // this scene at once.
  state::Pasue::Lossit = false;
  common::show(world(), Panel, false);
  invoke(kTimedCalls("Trantionfalse_"), kTransitionHide);
  world().adverts().initialize(AndroidGameID);

  // Raised only after the saved values are loaded, so each scene start adds one to the stored
  // total. onFrame does the saving.
  state::Pasue::HealthAds = addClamped(state::Pasue::HealthAds, 1);
  state::RateGame::TimeRate = addClamped(state::RateGame::TimeRate, 1);
}

void Pasue::onFrame() {
  auto& prefs = world().prefs();
  common::show(world(), Mute, !Ismute_);
  // This repeats every frame while the loss stands, closing the panel and restoring the time scale
  // each time, so a pause cannot hold up the exit.
  if (state::Pasue::Lossit) NextLevellossit();
  if (state::Pasue::HealthAds < 0) state::Pasue::HealthAds = 0;
  keys::write(prefs, keys::Healthads, state::Pasue::HealthAds);
  keys::write(prefs, keys::TimeRate, state::RateGame::TimeRate);
  // Never stay in this scene; a repeat is drawn again next frame.
  if (scecnes == Numperscecnes) scecnes = world().randomRange(Minscecnes, Maxscecnes);
  _HealthAds = state::Pasue::HealthAds;
}

void Pasue::clickSound() {
  if (AS) world().playClip(object(), soundButton);
}

void Pasue::Panel_() {
  clickSound();
  common::show(world(), Panel, true);
  world().setTimeScale(0.0);
}

void Pasue::Resume() {
  clickSound();
  common::show(world(), Panel, false);
  world().setTimeScale(1.0);
}

void Pasue::SoundMute() {
  clickSound();
  Ismute_ = !Ismute_;
  world().audio().setPausedAll(!Ismute_);
  keys::write(world().prefs(), keys::MUTED, Ismute_ ? 1 : 0);
}

void Pasue::Sound() { clickSound(); }

void Pasue::QuitGame() {
  clickSound();
  world().log("Quitting game...");
  world().quit();
}

void Pasue::NextLevel() { sceneExit(false, kTimedCalls("NextLevel2"), kExitDelay); }
void Pasue::NextLevellossit() { sceneExit(false, kTimedCalls("NextLevel2"), kLossExitDelay); }
void Pasue::Menu() { sceneExit(true, kTimedCalls("menu2"), kExitDelay); }

// The scene changes only when the delayed loader runs, so the transition has time to play and this
// component keeps getting frames until then.
void Pasue::sceneExit(bool withClick, TimedCall loader, double delay) {
  if (withClick) clickSound();
  common::show(world(), Panel, false);
  Trantiontrue_();
  keys::write(world().prefs(), keys::Healthads, state::Pasue::HealthAds);
  common::setTrigger(world(), transtion, "Start");
  invoke(loader, delay);
  // Leaving from the pause panel would otherwise keep the zero time scale that Panel_ set.
  world().setTimeScale(1.0);
  adPacingCheck();
}

void Pasue::adPacingCheck() {
  // A versus match shows no advert: its scene starts count in its own store,
  // not in the player's pacing.
  if (exitAdvertAsked_ || state::versus::on()) return;
  exitAdvertAsked_ = true;
  // A reference, so the reset below changes the shared counter itself. Over fifteen scene starts,
  // exits at 5 and 15 ask for the interstitial and the one at 10 for the rewarded advert. The last
  // test uses >= so that a count already past 15 is still brought back to 0.
  int& count = state::Pasue::HealthAds;
  if (count == 10) {
    ShowRewardedVideo();
  } else if (count == 5) {
    ShowInterstialNext();
  } else if (count >= 15) {
    ShowInterstialNext();
    // The call above saved the old count; the zero reaches the store with the next onFrame.
    count = 0;
  }
}

void Pasue::Trantiontrue_() {
  for (ObjectRef r : {transtion, transtion1, transtion2, Icon}) common::show(world(), r, true);
}

void Pasue::Trantionfalse_() {
  // transtion itself stays shown, unlike in Trantiontrue_, and receives the Start trigger at the
  // exit.
  for (ObjectRef r : {transtion1, transtion2, Icon}) common::show(world(), r, false);
}

// scecnes is read when the timer fires, so an arena drawn again by onFrame during the delay is the
// one loaded.
void Pasue::NextLevel2() { world().loadScene(scecnes); }
void Pasue::menu2() { world().loadScene(kMenuScene); }

void Pasue::ShowInterstialNext() {
  keys::write(world().prefs(), keys::Healthads, state::Pasue::HealthAds);
  world().adverts().show(kInterstitial);
}

void Pasue::ShowRewardedVideo() {
  World* w = &world();
  // This advert only logs its outcome and pays nothing. The handler captures the World because the
  // scene may have changed by the time the result comes.
  world().adverts().show(kRewarded, [w](AdResult r) { watched(*w, r); });
}

void Pasue::ShowRewardedVideoDubalXPCoin() {
  clickSound();
  world().adverts().show(kRewarded, doubleRewardHandler());
}

void Pasue::ShowRewardedVideoDubalCoin100000() {
  clickSound();
  world().adverts().show(kRewarded, freeCoinsHandler());
}

// The rewards live in the shared state, which outlives the scene: a result
// that arrives after the scene changed still pays. Only the button belongs to
// the scene.
Adverts::Handler Pasue::doubleRewardHandler() {
  World* w = &world();
  // Only this step touches the component, so only it is wrapped. Anything added to the handler
  // that uses this belongs inside the wrapper too.
  auto removeButton = guarded([this] {
    if (auto* b = world().get(DubalXPCoin)) world().destroy(*b);
  });
  return [w, removeButton](AdResult r) {
    if (!watched(*w, r)) return;
    // The bonus amounts are read when the result arrives, not when the advert was asked for. An
    // advert that failed or was skipped has already returned above.
    state::CoinLevels::Coin = addClamped(state::CoinLevels::Coin, state::CoinLevels::CoinDubal);
    state::LEVELS::XP = addClamped(state::LEVELS::XP, state::LEVELS::XpDubal);
    removeButton();
  };
}

Adverts::Handler Pasue::freeCoinsHandler() {
  World* w = &world();
  return [w](AdResult r) {
    if (watched(*w, r)) state::CoinLevels::Coin = addClamped(state::CoinLevels::Coin, kFreeCoins);
  };
}

// Builds the same handler the button uses and runs it at once, so both ways pay alike.
void Pasue::HandleShowResult(AdResult result) { doubleRewardHandler()(result); }
void Pasue::HandleShowResult15(AdResult result) { watched(world(), result); }
void Pasue::HandleShowResult100000(AdResult result) { freeCoinsHandler()(result); }

}  // namespace brawl
