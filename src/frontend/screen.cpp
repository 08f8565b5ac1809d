#include "frontend/screen.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "frontend/access.h"
#include "frontend/mode_banner.h"
#include "frontend/net_line.h"
#include "frontend/png.h"
#include "frontend/save_notice.h"
#include "frontend/widget_focus.h"
#include "frontend/words.h"
#include "game/versus.h"
#include "platform/world.h"
#include "state/shared.h"

namespace brawl::fe {

// The largest 16:9 box that fits, centred: 1920 x 1200 gives 1920 x 1080 at (0, 60), and 2560 x
// 1080 gives 1920 x 1080 at (320, 0). Sides are at least 1 because windowToCanvas() divides by
// them.
Letterbox fitLetterbox(int w, int h) {
  Letterbox b;
  b.w = std::max(1, std::min(w, h * 16 / 9));
  b.h = std::max(1, b.w * 9 / 16);
  b.x = (w - b.w) / 2;
  b.y = (h - b.h) / 2;
  return b;
}

// Scales points to output pixels first, then measures from the letterbox. With a 960 x 600 window
// on a 1920 x 1200 output, (0, 30) becomes pixel (0, 60), the picture's top-left corner, so canvas
// (-800, 450). Points on the black borders land outside the canvas and are not clamped.
Vec2 windowToCanvas(const WindowSize& size, float x, float y) {
  float px = x * size.outputW / std::max(1, size.windowW);
  float py = y * size.outputH / std::max(1, size.windowH);
  Letterbox b = fitLetterbox(size.outputW, size.outputH);
  return {(px - b.x) / b.w * kCanvasW - kCanvasW / 2, kCanvasH / 2 - (py - b.y) / b.h * kCanvasH};
}

Screen::Screen(World& world, SDL_Renderer* renderer, const FontFiles& fonts)
    : world_(world),
      text_(renderer, fonts),
      gfx_(renderer),
      arenaDraw_(SDL_GetPerformanceCounter()) {}

// ------------------------------------------------------------------ versus

VersusScreens::Now Screen::versusNow() const {
  return {.touch = controls_.touchOnly() || controls_.device() == InputDevice::Touch,
          .waiting = play_.running() ? play_.waiting() : std::nullopt,
          .netJoiner = lockstep_ && versus_.net() && !versus_.net()->hosting(),
          .netStopped = lockstep_ && netStopped_ ? netStopped_() : std::string()};
}

void Screen::beginVersus(const state::versus::Config& config, const VersusPlay::People& people) {
  releaseAll();
  nav_.release();
  // As every way out of a scene does, the next one starts running.
  world_.setTimeScale(1.0);
  versus::begin(world_, config);
  play_.start(people, config, pilots_);
  world_.loadSceneNow(config.arena);
  noticeScene();
}

void Screen::versusAsk(VersusScreens::Ask ask) {
  using Ask = VersusScreens::Ask;
  switch (ask) {
    case Ask::None:
      return;
    case Ask::Back:
      versus_.closeJoin(world_.prefs());
      return;
    case Ask::NetStart: {
      // The others start from the same set-up: the arena is drawn here.
      versus_.lobby().save(world_.prefs());
      if (NetGame* net = versus_.net()) net->start(versus_.netConfig(drawArena()));
      return;
    }
    case Ask::Start:
    case Ask::Rematch: {
      if (lockstep_) {
        // A network match's rematch is the host's, for everyone.
        if (NetGame* net = versus_.net(); net && ask == Ask::Rematch) net->rematch();
        return;
      }
      const VersusLobby& lobby = versus_.lobby();
      const int arena = drawArena();
      VersusPlay::People people = play_.people();
      std::array<bool, state::versus::kSlots> handed{};
      if (ask == Ask::Start) {
        for (int i = 0; i < VersusLobby::kPlaces; ++i)
          people[static_cast<std::size_t>(i)] = lobby.place(i).person;
        versus_.closeJoin(world_.prefs());
      } else {
        for (int i = 0; i < VersusLobby::kPlaces; ++i)
          handed[static_cast<std::size_t>(i)] = play_.handedOver(i);
      }
      beginVersus(lobby.config(arena), people);
      // A place given to a computer fighter stays its for the rematch.
      for (int i = 0; i < VersusLobby::kPlaces; ++i)
        if (handed[static_cast<std::size_t>(i)]) play_.handOver(i, pilots_);
      return;
    }
    case Ask::Menu:
      if (lockstep_) {
        if (NetGame* net = versus_.net()) {
          net->menu();
        } else {
          // A window opened for one network match (brawl host, brawl join)
          // has no menu to go back to: leaving the match closes it.
          SDL_Event quit{};
          quit.type = SDL_QUIT;
          SDL_PushEvent(&quit);
        }
        return;
      }
      releaseAll();
      world_.setTimeScale(1.0);
      // Loading the menu ends the match (game/versus.h).
      world_.loadSceneNow(0);
      play_.stop();
      noticeScene();
      return;
    case Ask::HandOver:
      if (auto place = play_.waiting()) play_.handOver(*place, pilots_);
      return;
  }
}

int Screen::drawArena() {
  int arena = versus_.lobby().arena();
  if (arena == 0) {
    // A draw of its own: the world's generator is the match's.
    arenaDraw_ = arenaDraw_ * 6364136223846793005ull + 1442695040888963407ull;
    arena = 1 + static_cast<int>((arenaDraw_ >> 33) % VersusLobby::kArenas);
  }
  return arena;
}

void Screen::pauseForAll() {
  if (play_.waiting() || state::versus::roundDecided()) return;
  Controls::togglePause(world_);
}

bool Screen::versusEvent(const SDL_Event& e) {
  if (!play_.running() || !state::versus::on() || world_.sceneIndex() == 0) return false;
  const bool device = e.type == SDL_KEYDOWN || e.type == SDL_CONTROLLERBUTTONDOWN;
  if (!device) return false;
  controls_.track(e);
  if (e.type == SDL_KEYDOWN && e.key.repeat) return true;
  if (play_.handle(e) == VersusPlay::Ask::Pause) pauseForAll();
  if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) pauseForAll();
  return true;
}

void Screen::noticeScene() {
  if (world_.sceneLoads() == seenLoads_) return;
  seenLoads_ = world_.sceneLoads();
  const SceneInfo* info = currentSceneInfo(world_);
  look_ = info ? info->look : SceneLook{};
  sceneCamera_ = info ? info->camera : SceneCamera{};
  arena_.sceneChanged(world_, info);
  hud_.sceneChanged();
  beat_.reset();
  camera_.reset();
  // The focus each panel had belongs to the scene left.
  focus_ = Focus{};
  navScope_ = ~std::uint64_t{0};
}

void Screen::pauseMatch() {
  if (world_.adverts().isShowing() || world_.timeScale() == 0.0) return;
  // A versus match that is over waits on its result screen, not paused.
  if (state::versus::on() && state::versus::match().over) return;
  if (GameObject* b = world_.findButton("Pasue.Panel_")) world_.click(*b);
}

void Screen::applyStored(const View* view) {
  Access a = readAccess(world_.prefs());
  // Touch controls at least 9 mm across for the smallest (150 canvas units).
  if (view && dpi_ > 0) {
    float mm = 150.0f * view->canvasScale / dpi_ * 25.4f;
    a.touchScale = std::clamp(9.0f / std::max(0.1f, mm), 1.0f, 1.5f);
  } else {
    a.touchScale = accessibility().touchScale;
  }
  if (!(a == accessibility())) setAccess(a);
  Bindings b = Bindings::load(world_.prefs());
  if (!(b == controls_.bindings())) controls_.setBindings(b);
  VersusSets sets = VersusSets::load(world_.prefs());
  if (!(sets == play_.sets())) play_.setSets(sets);
}

namespace {
constexpr std::uint64_t kAdvertScope = std::uint64_t{1} << 61;
constexpr std::uint64_t kAdvertClose = kAdvertScope | 1;
constexpr std::uint64_t kQuit = kOwnIds | 1;
}  // namespace

void Screen::refreshOwnButtons() {
  std::vector<OwnButton> own;
  // The desktop menu ends the game from QUIT, under SETTINGS, as the pause
  // panel does; a phone's menu has none.
  if (world_.sceneIndex() == 0 && !controls_.touchOnly())
    if (GameObject* settings = world_.findButton("SettingsMenu.Open")) {
      WidgetRect r = widgetRect(*settings);
      own.push_back({.id = kQuit,
                     .after = settings->ref(),
                     .rect = {r.center - Vec2{0, r.size.y + 20}, r.size},
                     .label = quitLabel(),
                     .face = Color{0x5c, 0x67, 0x7d, 0xff},
                     .op = "Pasue.QuitGame"});
    }
  controls_.setOwnButtons(std::move(own));
}

std::optional<FocusScreen> Screen::focusScreen() {
  if (world_.adverts().isShowing()) {
    // Only the rewarded advert can be closed early.
    FocusScreen s;
    s.scope = kAdvertScope;
    if (auto placement = world_.adverts().showingPlacement();
        placement && *placement == "rewardedVideo")
      s.targets.push_back(
          {.id = kAdvertClose, .rect = AdvertOverlay::closeRect(), .main = true, .back = true});
    s.press = [this](const FocusTarget&) { world_.closeAdvertEarly(); };
    return s;
  }
  if (!settings_.isOpen())
    if (std::optional<FocusScreen> s = versus_.focusScreen(versusNow())) {
      s->press = [this](const FocusTarget& t) {
        if (auto item = versus_.itemOf(t.id, versusNow())) versusAsk(versus_.press(*item));
      };
      return s;
    }
  if (settings_.isOpen()) {
    FocusScreen s = settings_.focusScreen();
    s.press = [this](const FocusTarget& t) {
      if (auto item = settings_.itemOf(t.id)) settings_.activate(*item, world_, controls_);
    };
    s.adjust = [this](const FocusTarget& t, int step) {
      if (auto item = settings_.itemOf(t.id)) settings_.adjust(item->kind, step, world_);
    };
    return s;
  }
  refreshOwnButtons();
  std::optional<FocusScreen> s = widgetFocus(world_, controls_.ui());
  if (!s) return s;
  s->press = [this](const FocusTarget& t) { pressWidget(t); };
  s->adjust = [this](const FocusTarget& t, int step) {
    GameObject* o = objectOfId(world_, t.id);
    Widget* w = o ? o->widget() : nullptr;
    if (w)
      w->value =
          std::clamp(w->value + (w->maxValue - w->minValue) * 0.05f * static_cast<float>(step),
                     w->minValue, w->maxValue);
  };
  return s;
}

void Screen::pressWidget(const FocusTarget& t) {
  if (t.id & kOwnIds) {
    for (const OwnButton& b : controls_.ui().own)
      if (b.id == t.id) world_.callOperation(nullptr, b.op);
    return;
  }
  GameObject* o = objectOfId(world_, t.id);
  const Widget* w = o ? o->widget() : nullptr;
  if (!w) return;
  if (w->kind == WidgetKind::InputField)
    controls_.type(world_, o->ref());
  else if (w->kind == WidgetKind::Button)
    world_.click(*o);
}

void Screen::navigate(const FocusScreen& screen, Nav nav) {
  const bool settingsOpen = settings_.isOpen();
  focus_.apply(screen, nav);
  if (settingsOpen && !settings_.isOpen()) state::SettingsMenu::Open = false;
}

void Screen::handle(const SDL_Event& e, const WindowSize& size) {
  // A network match: the devices are followed, nothing else is done but
  // the result's REMATCH and MENU.
  if (lockstep_ && versus_.layer(versusNow()) != VersusScreens::Layer::Result) {
    controls_.track(e);
    return;
  }
  // The address field takes what is typed while it has the focus; the keys
  // that move the focus or press still do.
  if (versus_.fieldFocused(focus_)) {
    if (e.type == SDL_TEXTINPUT) {
      versus_.type(e.text.text);
      return;
    }
    if (e.type == SDL_KEYDOWN) {
      const SDL_Scancode key = e.key.keysym.scancode;
      if (key == SDL_SCANCODE_BACKSPACE) {
        versus_.erase();
        return;
      }
      if (key != SDL_SCANCODE_UP && key != SDL_SCANCODE_DOWN && key != SDL_SCANCODE_TAB &&
          key != SDL_SCANCODE_RETURN && key != SDL_SCANCODE_KP_ENTER && key != SDL_SCANCODE_ESCAPE)
        return;
    }
  }
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
    releaseAll();
    nav_.release();
    pauseMatch();
  }
  // A versus match follows its devices letting go, moving a stick and
  // coming and going whatever screen is up.
  if (play_.running() &&
      (e.type == SDL_KEYUP || e.type == SDL_CONTROLLERBUTTONUP ||
       e.type == SDL_CONTROLLERAXISMOTION || e.type == SDL_CONTROLLERDEVICEREMOVED))
    if (play_.handle(e) == VersusPlay::Ask::Gone) pauseMatch();
  // On the join screen a device's own buttons take and leave places.
  if (versus_.joinOpen() && !world_.adverts().isShowing()) {
    const VersusScreens::Took took = versus_.deviceEvent(e, play_.sets());
    if (took != VersusScreens::Took::No) {
      controls_.track(e);
      if (took == VersusScreens::Took::Press)
        if (std::optional<FocusScreen> screen = focusScreen()) navigate(*screen, Nav::Press);
      return;
    }
  }
  // Held directions are followed whatever takes the event.
  std::vector<Nav> navs = nav_.take(e);
  const bool typing = !controls_.ui().focused.isNone();
  const bool listening = settings_.isOpen() && settings_.listening().has_value();
  std::optional<FocusScreen> screen;
  if (!typing && !listening) screen = focusScreen();
  if (screen && screen->scope != navScope_) {
    navScope_ = screen->scope;
    focus_.show(*screen);
  }
  bool used = false;
  if (screen && !navs.empty()) {
    for (Nav n : navs) {
      navigate(*screen, n);
      // A press may open or close a screen: the next request is for that one.
      if (n == Nav::Press || n == Nav::Back) break;
    }
    used = true;
  }
  if (screen && e.type == SDL_MOUSEMOTION && e.motion.which != SDL_TOUCH_MOUSEID &&
      (e.motion.xrel != 0 || e.motion.yrel != 0)) {
    // The mouse, when it moves, takes the focus to what it is over.
    Vec2 at = windowToCanvas(size, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
    focus_.show(*screen);
    for (auto it = screen->targets.rbegin(); it != screen->targets.rend(); ++it)
      if (it->rect.contains(at) && focus_.take(it->id)) break;
  }

  // A versus screen takes the pointer: a press on a target presses it.
  if (screen && screen->scope >= VersusScreens::kScope && screen->scope < SettingsScreen::kScope &&
      !world_.adverts().isShowing()) {
    std::optional<Vec2> up;
    if (e.type == SDL_MOUSEBUTTONUP && e.button.which != SDL_TOUCH_MOUSEID &&
        e.button.button == SDL_BUTTON_LEFT)
      up = windowToCanvas(size, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
    if (e.type == SDL_FINGERUP)
      up = windowToCanvas(size, e.tfinger.x * size.windowW, e.tfinger.y * size.windowH);
    if (up)
      for (auto it = screen->targets.rbegin(); it != screen->targets.rend(); ++it)
        if (it->rect.contains(*up) && focus_.take(it->id)) {
          navigate(*screen, Nav::Press);
          break;
        }
    const bool pointer = e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN ||
                         e.type == SDL_MOUSEBUTTONUP || e.type == SDL_FINGERDOWN ||
                         e.type == SDL_FINGERUP || e.type == SDL_FINGERMOTION;
    if (pointer) {
      controls_.noteDevice(e);
      return;
    }
  }
  if (settings_.isOpen() && !world_.adverts().isShowing()) {
    std::optional<Vec2> at;
    if (e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      float x = static_cast<float>(e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x);
      float y = static_cast<float>(e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y);
      at = windowToCanvas(size, x, y);
    } else if (e.type == SDL_FINGERDOWN || e.type == SDL_FINGERUP || e.type == SDL_FINGERMOTION) {
      at = windowToCanvas(size, e.tfinger.x * size.windowW, e.tfinger.y * size.windowH);
    }
    // Keys and buttons also light the binding test.
    if (!(e.type == SDL_KEYDOWN && e.key.repeat)) controls_.track(e);
    if (used)
      controls_.spend(e);
    else
      settings_.handle(e, world_, controls_, at);
    if (controls_.takeUnplugged()) pauseMatch();
    if (!settings_.isOpen()) state::SettingsMenu::Open = false;
    return;
  }
  if (world_.adverts().isShowing()) {
    if (used) return;
    std::optional<Vec2> up;
    if (e.type == SDL_MOUSEBUTTONUP && e.button.which != SDL_TOUCH_MOUSEID)
      up = windowToCanvas(size, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
    if (e.type == SDL_FINGERUP)
      up = windowToCanvas(size, e.tfinger.x * size.windowW, e.tfinger.y * size.windowH);
    if (up && advert_.closes(world_.adverts(), *up)) world_.closeAdvertEarly();
    // Controllers still come and go.
    if (e.type != SDL_CONTROLLERDEVICEADDED && e.type != SDL_CONTROLLERDEVICEREMOVED) return;
  }
  if (used) {
    // Keys and buttons that went to the menus are followed, not played.
    if (!(e.type == SDL_KEYDOWN && e.key.repeat)) controls_.track(e);
    controls_.spend(e);
    return;
  }
  // The join screen's keys and buttons are its own; the game underneath
  // (the menu's demo fight) is not the player's.
  if (versus_.joinOpen()) {
    if (!(e.type == SDL_KEYDOWN && e.key.repeat)) controls_.track(e);
    return;
  }
  if (versusEvent(e)) return;
  controls_.handle(
      e, world_, [&](float x, float y) { return windowToCanvas(size, x, y); }, size.windowW,
      size.windowH);
  // A controller unplugged mid-match: the game waits for the player.
  if (controls_.takeUnplugged()) pauseMatch();
}

void Screen::step(double dt) {
  if (replay_) {
    stepReplay(dt);
    return;
  }
  if (lockstep_) {
    stepLockstep(dt);
    return;
  }
  bool advertUp = world_.adverts().isShowing();
  if (advertUp != advertWasUp_) {
    releaseAll();
    advertWasUp_ = advertUp;
  }
  if (advertUp) {
    if (observe_) observe_(world_, true);
    world_.adverts().update(dt, world_.time().frame);
    observed();
    return;
  }
  applyStored(nullptr);
  if (state::SettingsMenu::Open && !settings_.isOpen()) {
    releaseAll();
    settings_.open();
  }
  if (std::exchange(state::versus::joinScreenAsked(), false) && world_.sceneIndex() == 0 &&
      !state::versus::on() && !settings_.isOpen()) {
    releaseAll();
    versus_.openJoin(world_.prefs());
  }
  // The match ended by itself (the pause panel's MENU loaded the menu).
  if (play_.running() && !state::versus::on()) play_.stop();
  versus_.update(world_);
  if (versus_.joinOpen()) versus_.lookAtNet();
  // Typed characters come only while the address field has the focus.
  if (const bool typing = versus_.fieldFocused(focus_); typing != textInput_) {
    textInput_ = typing;
    if (typing)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }
  // Held directions repeat on the screen shown; a screen that comes or goes
  // (a panel opening, the match resuming) lets go of them.
  {
    std::vector<Nav> repeats = nav_.tick(dt);
    const bool listening = settings_.isOpen() && settings_.listening().has_value();
    std::optional<FocusScreen> screen;
    if (controls_.ui().focused.isNone() && !listening) screen = focusScreen();
    const std::uint64_t scope = screen ? screen->scope : ~std::uint64_t{0};
    if (scope != navScope_) {
      nav_.release();
      navScope_ = scope;
      repeats.clear();
    }
    if (screen) {
      focus_.show(*screen);
      for (Nav n : repeats) navigate(*screen, n);
    }
  }
  if (settings_.isOpen() || versus_.joinOpen()) {
    // The game goes on underneath (the menu's demo fight), without the player's input.
    if (observe_) observe_(world_, false);
    world_.frame(dt);
    observed();
    if (scriptAfter_) scriptAfter_(world_);
    noticeScene();
    if (!settings_.isOpen()) state::SettingsMenu::Open = false;
    afterWorld(dt);
    return;
  }
  if (scriptBefore_) {
    scriptBefore_(world_);
    play_.beforeStep(world_);
    if (observe_) observe_(world_, false);
    world_.frame(dt);
    observed();
    play_.afterStep(world_);
    if (scriptAfter_) scriptAfter_(world_);
  } else {
    controls_.beforeFrame(world_);
    // After the controls: a touch screen's place reads what they put in.
    play_.beforeStep(world_);
    if (observe_) observe_(world_, false);
    world_.frame(dt);
    observed();
    play_.afterStep(world_);
    controls_.afterFrame();
  }
  noticeScene();
  afterWorld(dt);
}

void Screen::stepReplay(double dt) {
  if (replay_(world_)) {
    world_.adverts().update(dt, world_.time().frame);
    return;
  }
  applyStored(nullptr);
  // The settings screen follows the game's switch, for the picture only.
  if (state::SettingsMenu::Open != settings_.isOpen()) {
    if (state::SettingsMenu::Open)
      settings_.open();
    else
      settings_.close();
  }
  world_.frame(dt);
  versus_.update(world_);
  noticeScene();
  afterWorld(dt);
}

void Screen::stepLockstep(double dt) {
  controls_.beforeFrame(world_);
  using In = state::versus::SlotInput;
  In own;
  const Input& in = world_.input();
  own.axis = std::clamp(in.axis("Horizontal"), -1.0f, 1.0f);
  for (auto [name, bit] : {std::pair{"Jump", In::kJump}, std::pair{"Dash", In::kDash},
                           std::pair{"AttckHand", In::kHit}}) {
    if (in.held(name)) own.held |= bit;
    if (in.pressed(name)) own.pressed |= bit;
  }
  const bool go = lockstep_(world_, own);
  if (go) {
    if (observe_) observe_(world_, false);
    world_.frame(dt);
    observed();
    // The round wins, the scoreboard and the result follow the match.
    versus_.update(world_);
  }
  controls_.afterFrame();
  if (!go) return;
  noticeScene();
  afterWorld(dt);
}

void Screen::afterWorld(double dt) {
  beat_.update(world_);
  camera_.update(world_, dt);
  // The arena's effects slow down and stop with the game's time scale, whereas the camera gets the
  // plain step.
  arena_.update(world_, dt * world_.timeScale());
}

View Screen::view(int w, int h) const {
  return camera_.view(w, h, sceneCamera_.center, sceneCamera_.height);
}

void Screen::draw(int w, int h, double realTime) {
  record(w, h, realTime);
  gfx_.submit();
}

bool Screen::record(int w, int h, double realTime) {
  gfx_.setRecording(true);
  View view = this->view(w, h);
  // Under a shut transition only what lies on top of it shows. The window's
  // first frame draws nothing else, so it comes up at once; the frames after
  // it paint the hidden rest too (its pictures and labels, for the opening)
  // without showing it.
  Gfx hidden(gfx_.renderer());
  hidden.setRecording(true);
  Gfx* under = &gfx_;
  if (hud_.shut(world_)) under = recorded_ > 0 ? &hidden : nullptr;
  ++recorded_;
  arena_.setDashMark(!controls_.ui().touchControls);
  if (under) {
    arena_.draw(*under, text_, world_, view, look_);
    beat_.draw(*under, view, world_);
    under->flush();
  }
  refreshOwnButtons();
  controls_.refreshHover(world_);
  hud_.draw(gfx_, under, text_, world_, view, controls_.ui());
  hidden.discard();
  drawModeBanner(gfx_, text_, world_, view);
  gfx_.flush();
  versus_.draw(gfx_, text_, view, world_, play_.sets(), versusNow(), realTime);
  applyStored(&view);
  settings_.draw(gfx_, text_, view, world_, controls_, realTime);
  if (world_.adverts().isShowing()) {
    advert_.draw(gfx_, text_, view, world_.adverts(), realTime);
    gfx_.flush();
  }
  // The focus, on whatever is on top; not for a player using touch.
  if (controls_.device() != InputDevice::Touch)
    if (std::optional<FocusScreen> screen = focusScreen()) {
      focus_.show(*screen);
      if (const FocusTarget* t = focus_.target()) {
        drawFocus(gfx_, text_, view, t->rect, t->reason);
        gfx_.flush();
      }
    }
  drawSaveNotice(gfx_, text_, world_, view);
  if (netLine_) drawNetLine(gfx_, text_, view, netLine_());
  gfx_.flush();
  return gfx_.changed();
}

bool saveScreenshot(SDL_Renderer* renderer, const std::filesystem::path& file, std::string* error) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  // Three bytes a pixel with no padding between rows, hence the row length of w * 3 in both calls
  // below.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 3);
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, pixels.data(), w * 3) != 0) {
    if (error) *error = std::string("cannot read the picture: ") + SDL_GetError();
    return false;
  }
  return writePng(file, w, h, pixels.data(), w * 3, error);
}

}  // namespace brawl::fe
