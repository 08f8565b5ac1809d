/*
 * Builds one list of pressable items from the current page and language, and lets drawing, pointer
 * hits and focus targets all work from that list, so what is seen and what can be pressed stay in
 * step. Pointer events pass through handle(), which remembers the item pressed and calls
 * activate() on release; focus ids are turned back into the same items by itemOf(). A binding
 * takes two steps: activate() on a cell starts listening, and a later key or button goes through
 * bindListened(). Values are read from the preferences again on each draw, while the single
 * player's bindings also live in Controls and must be set there as well as saved.
 */
#include "frontend/settings_screen.h"

#include <algorithm>
#include <cmath>

#include "frontend/access.h"
#include "frontend/controls.h"
#include "frontend/layout.h"
#include "frontend/palette.h"
#include "frontend/shapes.h"
#include "frontend/versus_play.h"
#include "frontend/words.h"
#include "platform/world.h"
#include "state/keys.h"
#include "state/shared.h"
#include "state/versus.h"

namespace brawl::fe {

namespace {

// The screen's words in both languages.
struct Words {
  const char* english;
  const char* arabic;
};
constexpr Words kTitle{"SETTINGS", "الإعدادات"};
constexpr Words kKeyboard{"KEYBOARD", "لوحة المفاتيح"};
constexpr Words kController{"CONTROLLER", "وحدة التحكم"};
// The pages' tabs, and the versus page's columns and the words under them.
constexpr Words kPages[] = {{"ONE PLAYER", "لاعب واحد"}, {"VERSUS", "مواجهة"}};
// In the order of kVersusX and of the three versus cell kinds, since one index picks from all of
// them.
constexpr Words kVersusHeads[] = {
    {"LEFT HALF", "النصف الأيسر"}, {"RIGHT HALF", "النصف الأيمن"}, {"CONTROLLERS", "وحدات التحكم"}};
constexpr Words kVersusTest{
    "The keys of each half light as they are pressed; the halves never share a key.",
    "تضيء مفاتيح كل نصف عند ضغطها؛ ولا يتشارك النصفان مفتاحًا."};
constexpr Words kTest{"Press your keys or buttons to test them:",
                      "اضغط مفاتيحك أو أزرارك لتجربتها:"};
constexpr Words kPressKey{"Press the new key (Esc: keep the old one)",
                          "اضغط المفتاح الجديد (Esc: أبقِ القديم)"};
constexpr Words kPressButton{"Press the new controller button (Esc or Back: keep the old one)",
                             "اضغط الزر الجديد في وحدة التحكم (Esc أو Back: أبقِ القديم)"};
constexpr Words kSound{"SOUND", "الصوت"};
constexpr Words kMusic{"Music", "الموسيقى"};
constexpr Words kEffects{"Effects", "المؤثرات"};
constexpr Words kDisplay{"DISPLAY", "العرض"};
constexpr Words kFullscreen{"Fullscreen", "ملء الشاشة"};
constexpr Words kWindowSize{"Window size", "حجم النافذة"};
constexpr Words kAccess{"ACCESSIBILITY", "سهولة الوصول"};
constexpr Words kPalette{"Colour-blind palette", "ألوان لعمى الألوان"};
constexpr Words kReduce{"Reduce screen shake and flashes", "تقليل اهتزاز الشاشة والوميض"};
constexpr Words kTextSize{"Text size", "حجم النص"};
constexpr Words kOneThumb{"One-thumb touch layout", "تحكم لمسي بإبهام واحد"};
constexpr Words kOn{"ON", "تشغيل"};
constexpr Words kOff{"OFF", "إيقاف"};
constexpr Words kReset{"RESET TO DEFAULTS", "استعادة الافتراضي"};
constexpr Words kBack{"BACK", "رجوع"};
constexpr Words kWaiting{"...", "..."};

// The layout direction decides the language, and it is asked on each call, so a switch shows at
// the next draw.
std::string say(Words w) { return rightToLeftLayout() ? w.arabic : w.english; }
std::string say(std::string_view english, std::string_view arabic) {
  return std::string(rightToLeftLayout() ? arabic : english);
}

// Canvas layout (1600 x 900, centre origin, y up), left to right in English.
constexpr float kPanelW = 1540, kPanelH = 860;
constexpr float kLabelX = -600, kKeyX = -345, kPadX = -75;
constexpr float kKeyW = 290, kPadW = 210, kCellH = 56;
constexpr float kRowTop = 185, kRowStep = 68;
// Chips are 96 wide and 106 apart, which leaves 10 between them.
constexpr float kChipY = -265, kChipX = -650, kChipStep = 106, kChipW = 96;
constexpr float kNameX = 200, kValueX = 500, kValueW = 280, kRowH = 50;
constexpr float kSwatchX = 700;
// The page tabs, and the versus page's three columns.
constexpr float kTabY = 300, kTabW = 250, kTabX[] = {-560, -290};
constexpr float kVersusX[] = {-425, -235, -45}, kVersusW = 180;

// Row 0 is at 185 and each further row is 68 lower, so row 5 is at -155.
float rowY(int i) { return kRowTop - i * kRowStep; }

// One line of the right-hand column. items() and draw() both walk this table, so a row added here
// gets its rectangle and its name from the same entry.
struct RightRow {
  SettingsScreen::Kind kind;
  Words name;
  float y;
};
// Rows are 60 apart within a group, and a gap of 120 leaves room for the next group's heading,
// which draw() puts 60 above the group's first row (300, 120 and -60). Each kind stands here once,
// so index 0 is enough to find it.
constexpr RightRow kRightRows[] = {
    {SettingsScreen::Kind::Music, kMusic, 240},
    {SettingsScreen::Kind::Effects, kEffects, 180},
    {SettingsScreen::Kind::Fullscreen, kFullscreen, 60},
    {SettingsScreen::Kind::WindowSize, kWindowSize, 0},
    {SettingsScreen::Kind::Palette, kPalette, -120},
    {SettingsScreen::Kind::ReduceMotion, kReduce, -180},
    {SettingsScreen::Kind::TextSize, kTextSize, -240},
    {SettingsScreen::Kind::OneThumb, kOneThumb, -300},
};

// Mirrors a centre point only; widths stay as they are, so a rectangle must be placed by its
// centre and not by an edge.
Vec2 place(float x, float y) { return {rightToLeftLayout() ? -x : x, y}; }

// The next window size after the stored one.
WindowSizeChoice nextSize(int w, int h) {
  for (const WindowSizeChoice& s : kWindowSizes)
    if (s.w > w || (s.w == w && s.h > h)) return s;
  return kWindowSizes[0];
}

}  // namespace

// Touches the store only. Controls keeps bindings of its own, so a caller that has one must also
// hand it the defaults, as activate() does.
void resetSettings(Prefs& prefs) {
  Bindings{}.save(prefs);
  VersusSets{}.save(prefs);
  keys::write(prefs, keys::MusicVolume, keys::MusicVolume.absent);
  keys::write(prefs, keys::EffectsVolume, keys::EffectsVolume.absent);
  keys::write(prefs, keys::Fullscreen, keys::Fullscreen.absent);
  keys::write(prefs, keys::WindowWidth, keys::WindowWidth.absent);
  keys::write(prefs, keys::WindowHeight, keys::WindowHeight.absent);
  writeAccess(prefs, Access{});
}

void SettingsScreen::open() {
  open_ = true;
  // Opened in a versus match, it shows the versus devices' keys first.
  versusPage_ = state::versus::on();
  // Drops a half-finished press or wait, so that a release arriving after opening cannot activate
  // anything.
  listening_.reset();
  pressed_.reset();
  dragging_ = false;
}

// There is nothing to save here, because each change was stored when it was made. The page is left
// alone, since open() chooses it again.
void SettingsScreen::close() {
  open_ = false;
  listening_.reset();
  pressed_.reset();
  dragging_ = false;
}

// Built afresh on each call, so it follows the page and the language of that moment. The binding
// cells of the page not shown are left out, while the tabs, the right-hand column and the two
// bottom buttons are there on both pages. The order counts where hit areas overlap, as itemAt()
// takes the first match.
std::vector<SettingsScreen::Item> SettingsScreen::items() const {
  std::vector<Item> out;
  for (int page = 0; page < 2; ++page)
    out.push_back({Kind::Page, page, {place(kTabX[page], kTabY), {kTabW - 20, 50}}});
  for (int i = 0; i < kActionCount; ++i) {
    if (versusPage_) {
      // The column is the kind's distance from LeftCell (0, 1 or 2), so these three kinds must
      // stay next to each other and in this order in the enum.
      for (Kind k : {Kind::LeftCell, Kind::RightCell, Kind::VersusPadCell})
        out.push_back(
            {k,
             i,
             {place(kVersusX[static_cast<int>(k) - static_cast<int>(Kind::LeftCell)], rowY(i)),
              {kVersusW, kCellH}}});
      continue;
    }
    out.push_back({Kind::KeyCell, i, {place(kKeyX, rowY(i)), {kKeyW, kCellH}}});
    out.push_back({Kind::PadCell, i, {place(kPadX, rowY(i)), {kPadW, kCellH}}});
  }
  for (const RightRow& r : kRightRows) {
    bool slider = r.kind == Kind::Music || r.kind == Kind::Effects;
    // Sliders and the window size take the full 280; the switches and the text size take 140.
    float w = slider || r.kind == Kind::WindowSize ? kValueW : kValueW * 0.5f;
    // Shifts the narrow boxes so that the edges nearest the names line up: a full box spans 360 to
    // 640, and a half one centred on 430 spans 360 to 500.
    float x = kValueX - (kValueW - w) / 2;
    out.push_back({r.kind, 0, {place(x, r.y), {w, kRowH}}});
  }
  out.push_back({Kind::Reset, 0, {place(-250, -385), {420, 70}}});
  out.push_back({Kind::Back, 0, {place(250, -385), {260, 70}}});
  return out;
}

// Empty when the item is not on the current page, so a caller that dereferences the result must
// ask only for kinds the page has.
std::optional<WidgetRect> SettingsScreen::rectOf(Kind kind, int index) const {
  for (const Item& it : items())
    if (it.kind == kind && it.index == index) return it.rect;
  return std::nullopt;
}

std::optional<SettingsScreen::Item> SettingsScreen::itemAt(Vec2 p) const {
  for (const Item& it : items()) {
    WidgetRect r = it.rect;
    // Only this copy grows, so the item returned keeps its drawn rectangle. The taller areas (70
    // on rows 60 apart) overlap by 10 between the two sliders, and there Music wins as the earlier
    // item.
    if (it.kind == Kind::Music || it.kind == Kind::Effects) r.size.y *= 1.4f;  // easy to grab
    if (r.contains(p)) return it;
  }
  return std::nullopt;
}

// Packs each item into an id: the scope bit, the kind from bit 8 up and the index in the low 8
// bits, so an index must stay below 256. RightCell (kind 4) in row 2 becomes 0x402 plus the scope
// bit. Just one item is the main one, because KeyCell and LeftCell are never listed together.
FocusScreen SettingsScreen::focusScreen() const {
  FocusScreen screen;
  screen.scope = kScope;
  screen.rightToLeft = rightToLeftLayout();
  for (const Item& it : items())
    screen.targets.push_back(
        {.id = kScope | static_cast<std::uint64_t>(it.kind) << 8 |
               static_cast<std::uint64_t>(it.index),
         .rect = it.rect,
         .main = (it.kind == Kind::KeyCell || it.kind == Kind::LeftCell) && it.index == 0,
         .back = it.kind == Kind::Back,
         .slider = it.kind == Kind::Music || it.kind == Kind::Effects});
  return screen;
}

// Rebuilds the ids with the same packing as focusScreen(), so the two formulas must change
// together. An id kept from the other page's cells matches nothing and gives an empty result.
std::optional<SettingsScreen::Item> SettingsScreen::itemOf(std::uint64_t id) const {
  for (const Item& it : items())
    if ((kScope | static_cast<std::uint64_t>(it.kind) << 8 |
         static_cast<std::uint64_t>(it.index)) == id)
      return it;
  return std::nullopt;
}

void SettingsScreen::adjust(Kind kind, int step, World& world) {
  if (kind != Kind::Music && kind != Kind::Effects) return;
  auto key = kind == Kind::Music ? keys::MusicVolume : keys::EffectsVolume;
  // Works in twentieths and rounds after the step, so a value off the grid lands on it: 0.52 with
  // +1 is 10.4 + 1 = 11.4, rounded to 11, which is 0.55. The clamp holds the value at 0 and 1 when
  // stepping past an end.
  float k = std::clamp(std::round(keys::read(world.prefs(), key) * 20 + step) / 20, 0.0f, 1.0f);
  keys::write(world.prefs(), key, k);
}

// Turns a pointer x into a volume by its share of the track's width. In English the track runs
// from 360 to 640, so x = 440 gives 80 / 280 = 0.286, stored as 0.30. A pointer beyond an end is
// clamped, so a drag may run past the track.
void SettingsScreen::setSlider(Kind kind, float x, World& world) {
  auto r = rectOf(kind);
  if (!r) return;
  float k = std::clamp((x - (r->center.x - r->size.x / 2)) / r->size.x, 0.0f, 1.0f);
  // In the mirrored layout the track fills from the right: x = -440 on a track from -640 to -360
  // is 0.714 from the left, so 0.286 of volume.
  if (rightToLeftLayout()) k = 1 - k;
  k = std::round(k * 20) / 20;  // steps of 5 %
  keys::write(world.prefs(), kind == Kind::Music ? keys::MusicVolume : keys::EffectsVolume, k);
}

// The accessibility cases change the copy `a` and break, to reach the one writeAccess() at the
// end; the other cases return, having stored what they needed to.
void SettingsScreen::activate(const Item& item, World& world, Controls& controls) {
  Prefs& prefs = world.prefs();
  Access a = readAccess(prefs);
  switch (item.kind) {
    case Kind::KeyCell:
    case Kind::PadCell:
    case Kind::LeftCell:
    case Kind::RightCell:
    case Kind::VersusPadCell:
      // Only starts the wait. The cell's kind is kept because the same action has a cell in
      // several sets, and bindListened() needs to know which one to change.
      listening_ = Listening{item.kind == Kind::PadCell || item.kind == Kind::VersusPadCell,
                             static_cast<Action>(item.index), item.kind};
      return;
    case Kind::Page:
      versusPage_ = item.index == 1;
      // The waiting cell belongs to the page being left, so the wait ends with it.
      listening_.reset();
      return;
    case Kind::Music:
    case Kind::Effects:
      // A press does nothing to a slider: the pointer sets it through setSlider() and the focus
      // through adjust().
      return;
    case Kind::Fullscreen:
      keys::write(prefs, keys::Fullscreen, keys::read(prefs, keys::Fullscreen) ? 0 : 1);
      return;
    case Kind::WindowSize: {
      // Counts from the stored size, so it goes on from the last choice made here.
      WindowSizeChoice s =
          nextSize(keys::read(prefs, keys::WindowWidth), keys::read(prefs, keys::WindowHeight));
      keys::write(prefs, keys::WindowWidth, s.w);
      keys::write(prefs, keys::WindowHeight, s.h);
      return;
    }
    case Kind::Palette:
      a.safePalette = !a.safePalette;
      break;
    case Kind::ReduceMotion:
      a.reduceMotion = !a.reduceMotion;
      break;
    case Kind::TextSize: {
      const int* at = std::ranges::find(kTextPercents, a.textPercent);
      std::size_t i = static_cast<std::size_t>(at - std::begin(kTextPercents));
      // Steps to the next listed size and wraps from the last to the first.
      a.textPercent = kTextPercents[(i + 1) % std::size(kTextPercents)];
      break;
    }
    case Kind::OneThumb:
      a.oneThumb = !a.oneThumb;
      break;
    case Kind::Reset:
      resetSettings(prefs);
      // Controls holds its own copy, which would otherwise go on using the old bindings after the
      // store was reset.
      controls.setBindings(Bindings{});
      // Must return and not break: `a` was read before the reset, and writing it below would put
      // the old accessibility choices back.
      return;
    case Kind::Back:
      close();
      return;
  }
  writeAccess(prefs, a);
}

// Needs exactly one of `key` and `button`, of the sort being waited for: the single player's path
// reads the button whenever there is no key. True means the binding was changed and stored; on
// false nothing has been written. Ending the wait is left to handle().
bool SettingsScreen::bindListened(World& world, Controls& controls, std::optional<SDL_Scancode> key,
                                  std::optional<SDL_GameControllerButton> button) {
  if (!listening_) return false;
  const Action a = listening_->action;
  if (listening_->cell == Kind::KeyCell || listening_->cell == Kind::PadCell) {
    // Tried on a copy, so a refused key leaves the bindings in use untouched.
    Bindings b = controls.bindings();
    if (!(key ? b.bindKey(a, *key) : b.bindButton(a, *button))) return false;
    b.save(world.prefs());
    controls.setBindings(b);
    return true;
  }
  // A versus device's: a key taken from the other half leaves it.
  VersusSets sets = VersusSets::load(world.prefs());
  bool bound = false;
  if (listening_->cell == Kind::VersusPadCell)
    bound = button && sets.pad.bindButton(a, *button);
  else if (key)
    bound = listening_->cell == Kind::LeftCell ? sets.left.bindKeyApart(a, *key, sets.right)
                                               : sets.right.bindKeyApart(a, *key, sets.left);
  // Saves the sets together, since giving a key to one half may have changed the other half too.
  if (bound) sets.save(world.prefs());
  return bound;
}

// The order of the checks matters: giving up a wait, then keys, then a button to bind, then the
// pointer. Each earlier step returns, so a key or button meant for a binding does not also act on
// the screen.
void SettingsScreen::handle(const SDL_Event& e, World& world, Controls& controls,
                            std::optional<Vec2> at) {
  if (!open_) return;
  // A controller's B gives up waiting for a key, its Back for a button.
  if (e.type == SDL_CONTROLLERBUTTONDOWN && listening_ &&
      e.cbutton.button ==
          (listening_->controller ? SDL_CONTROLLER_BUTTON_BACK : SDL_CONTROLLER_BUTTON_B)) {
    // The two waits use different buttons so that B can itself be bound. This comes before the
    // binding step further down, which would otherwise take Back as the new button.
    listening_.reset();
    return;
  }
  // Repeats are ignored, so a key still held from before can neither bind itself nor close the
  // screen.
  if (e.type == SDL_KEYDOWN && !e.key.repeat) {
    SDL_Scancode sc = e.key.keysym.scancode;
    if (listening_) {
      // While a key is awaited, Esc skips the binding, and a refused key returns with the wait
      // still on.
      if (sc != SDL_SCANCODE_ESCAPE && !listening_->controller &&
          !bindListened(world, controls, sc, std::nullopt))
        return;  // F11 and the like: keep waiting
      // Ends the wait after Esc or a bound key. While a controller button is awaited, other keys
      // change nothing and the wait goes on.
      if (sc == SDL_SCANCODE_ESCAPE || !listening_->controller) listening_.reset();
      return;
    }
    // Esc closes the screen only when no binding is waiting; otherwise the first Esc gives up the
    // wait and a second one closes.
    if (sc == SDL_SCANCODE_ESCAPE) close();
    return;
  }
  if (e.type == SDL_CONTROLLERBUTTONDOWN && listening_ && listening_->controller) {
    // The result is not used: one button ends the wait, whether or not it was taken.
    bindListened(world, controls, std::nullopt,
                 static_cast<SDL_GameControllerButton>(e.cbutton.button));
    listening_.reset();
    return;
  }
  // The rest is pointer work and needs a position on the canvas.
  if (!at) return;
  bool down = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN;
  bool up = e.type == SDL_MOUSEBUTTONUP || e.type == SDL_FINGERUP;
  bool motion = e.type == SDL_MOUSEMOTION || e.type == SDL_FINGERMOTION;
  if (down) {
    listening_.reset();  // a click elsewhere keeps the old binding
    pressed_ = itemAt(*at);
    dragging_ = pressed_ && (pressed_->kind == Kind::Music || pressed_->kind == Kind::Effects);
    // The volume jumps to the pointer at once, without waiting for the release.
    if (dragging_) setSlider(pressed_->kind, at->x, world);
  } else if (motion && dragging_ && pressed_) {
    // Follows the slider first pressed and uses only x, so the pointer may wander off the row
    // during a drag.
    setSlider(pressed_->kind, at->x, world);
  } else if (up) {
    // Acts only if the release is on the item that was pressed, compared by kind and index, so
    // sliding off before letting go cancels the press.
    std::optional<Item> hit = itemAt(*at);
    if (pressed_ && hit && hit->kind == pressed_->kind && hit->index == pressed_->index)
      activate(*hit, world, controls);
    pressed_.reset();
    dragging_ = false;
  }
}

void SettingsScreen::draw(Gfx& g, TextRenderer& text, const View& v, World& world,
                          const Controls& controls, double realTime) {
  if (!open_) return;
  const Prefs& prefs = world.prefs();
  const Access a = readAccess(prefs);
  const Bindings& b = controls.bindings();
  // `s` turns canvas units into pixels; outlines never get thinner than 2 pixels.
  float s = v.canvasScale, ow = std::max(2.0f, 3.0f * s);
  // Canvas size to whole pixels, with the player's text scale and a floor of 6: size 24 at a
  // canvas scale of 0.5 and a text scale of 1.25 is 15.5 after the rounding term, so 15.
  auto textPx = [&](float size) {
    return std::max(6, static_cast<int>(size * s * accessibility().textScale() + 0.5f));
  };
  // `wrap` > 0 wraps at that width; < 0 shrinks the text to one line of that width.
  auto label = [&](const std::string& str, Vec2 at, float size, RGBA col, int align = 0,
                   float wrap = 0) {
    TextStyle st;
    st.px = textPx(size);
    // Measured before any wrap width is set, so `w` is the length on one line. With a limit of 180
    // at scale 1, text that is 240 wide at 26 pixels shrinks to 26 * 180 / 240 = 19 pixels.
    if (wrap < 0)
      if (int w = text.measure(str, st).x; w > -wrap * s)
        st.px = std::max(6, static_cast<int>(st.px * (-wrap * s) / w));
    st.color = col;
    // A dark rim only around light letters: dark ones sit on a light face.
    st.outline = col.r + col.g + col.b > 300 ? std::max(1, st.px / 14) : 0;
    st.wrap = static_cast<int>(std::max(0.0f, wrap) * s);
    // Goes with place(): once the point is mirrored, the text must grow the other way from it.
    if (rightToLeftLayout()) align = -align;
    P p = v.canvas(at);
    if (align == 0) {
      drawLabel(g, text, str, st, p);
    } else {
      // Sends out the shapes queued so far, so that the text lands on top of them.
      g.flush();
      text.draw(g, str, st, p.x, p.y, align);
    }
  };
  // Takes a centred rectangle in canvas units and draws it from its top left corner in pixels.
  auto box = [&](const WidgetRect& r, RGBA fill, float radius = 14) {
    P c = v.canvas(r.center);
    float w = r.size.x * s, h = r.size.y * s;
    g.outlinedRoundRect(c.x - w / 2, c.y - h / 2, w, h, radius * s, ow, fill, kInk);
  };
  const RGBA white{255, 255, 255, 255}, gold = hex(0xffd166), face = hex(0x3a506b);

  // Dim the game, then the panel.
  g.rect(0, 0, static_cast<float>(v.w), static_cast<float>(v.h), RGBA{0, 0, 0, 150});
  box({{0, 0}, {kPanelW, kPanelH}}, hex(0x1c2a48, 248), 30);
  label(say(kTitle), {0, 385}, 56, gold);

  // Bindings, with the test of what is held now: the page tabs first.
  for (int page = 0; page < 2; ++page) {
    const WidgetRect r = *rectOf(Kind::Page, page);
    const bool on = versusPage_ == (page == 1);
    box(r, on ? gold : face, 25);
    label(say(kPages[page]), r.center, 26, on ? hex(0x1b1a2a) : white, 0, r.size.x - 16);
  }
  // On for 0.5 of every 0.8 seconds.
  const bool blink = std::fmod(realTime, 0.8) < 0.5;
  if (versusPage_) {
    // Loaded on each draw, so a binding just stored shows in the next frame.
    const VersusSets sets = VersusSets::load(prefs);
    constexpr Kind kCells[] = {Kind::LeftCell, Kind::RightCell, Kind::VersusPadCell};
    for (int c = 0; c < 3; ++c)
      label(say(kVersusHeads[c]), place(kVersusX[c], 245), 24, hex(0x9fb3c8));
    for (int i = 0; i < kActionCount; ++i) {
      const ActionRow& row = kActions[static_cast<std::size_t>(i)];
      // Starts at -710 and shrinks to 180, so it ends at -530, short of the first column's edge at
      // -515.
      label(say(row.english, row.arabic), place(kLabelX - 110, rowY(i)), 26, white, -1, -180);
      for (Kind k : kCells) {
        const WidgetRect r = *rectOf(k, i);
        const bool pad = k == Kind::VersusPadCell;
        // Hides the outer `b`: within this loop it is the set of the column being drawn.
        const Bindings& b = k == Kind::LeftCell ? sets.left : pad ? sets.pad : sets.right;
        const bool waiting =
            listening_ && listening_->cell == k && static_cast<int>(listening_->action) == i;
        // Lit while one of its keys or buttons is held: the test of the set.
        const bool held =
            pad ? std::ranges::any_of(b.buttons(row.action),
                                      [&](auto btn) { return controls.buttonHeld(btn); })
                : std::ranges::any_of(b.keys(row.action),
                                      [&](auto key) { return controls.keyHeld(key); });
        // Waiting wins over held, so a cell keeps blinking while keys are being pressed.
        box(r, waiting ? (blink ? gold : shade(gold, 0.8f)) : held ? hex(0x06d6a0) : face, 12);
        label(waiting ? say(kWaiting)
              : pad   ? b.buttonNames(row.action, ", ")
                      : b.keyNames(row.action, ", "),
              r.center, 22, waiting || held ? hex(0x1b1a2a) : white, 0, r.size.x - 12);
      }
    }
    label(say(kVersusTest), place(-380, -230), 24, hex(0x9fb3c8), 0, -720);
  }
  if (!versusPage_) {
    label(say(kKeyboard), place(kKeyX, 245), 26, hex(0x9fb3c8));
    label(say(kController), place(kPadX, 245), 26, hex(0x9fb3c8));
  }
  // The page test in the loop's condition is needed: on the versus page rectOf() has no KeyCell or
  // PadCell to return, and the rectangle below is dereferenced unchecked.
  for (int i = 0; i < kActionCount && !versusPage_; ++i) {
    const ActionRow& row = kActions[static_cast<std::size_t>(i)];
    label(say(row.english, row.arabic), place(kLabelX - 110, rowY(i)), 28, white, -1, -215);
    for (bool pad : {false, true}) {
      WidgetRect r = *rectOf(pad ? Kind::PadCell : Kind::KeyCell, i);
      bool waiting = listening_ && listening_->cell == (pad ? Kind::PadCell : Kind::KeyCell) &&
                     static_cast<int>(listening_->action) == i;
      box(r, waiting ? (blink ? gold : shade(gold, 0.8f)) : face, 12);
      std::string names = waiting ? say(kWaiting)
                          : pad   ? b.buttonNames(row.action)
                                  : b.keyNames(row.action);
      label(names, r.center, 24, waiting ? hex(0x1b1a2a) : white, 0, r.size.x - 12);
    }
  }
  if (!versusPage_) label(say(kTest), place(-710, -215), 24, hex(0x9fb3c8), -1);
  for (int i = 0; i < kActionCount && !versusPage_; ++i) {
    const ActionRow& row = kActions[static_cast<std::size_t>(i)];
    // Asks for the action as a whole, unlike the versus cells, which test the keys and buttons of
    // their own set.
    bool held = controls.held(row.action);
    WidgetRect r{place(kChipX + i * kChipStep, kChipY), {kChipW, 52}};
    box(r, held ? hex(0x06d6a0) : hex(0x2b3a55), 26);
    // Picked by the action's row, so both lists need an entry for each action, in the order of
    // kActions.
    static constexpr const char* kChipEnglish[] = {"<", ">", "JUMP", "DASH", "HIT", "II"};
    static constexpr const char* kChipArabic[] = {"<", ">", "قفز", "اندفاع", "ضرب", "II"};
    label(say(kChipEnglish[i], kChipArabic[i]), r.center, 22, held ? hex(0x1b1a2a) : white, 0,
          kChipW - 6);
  }
  // Drawn on both pages; with nothing waiting, it describes the single player's bindings for the
  // device in use.
  std::string hint = !listening_              ? bindingHint(controls.device(), b)
                     : listening_->controller ? say(kPressButton)
                                              : say(kPressKey);
  label(hint, place(-380, -325), 24, listening_ ? gold : hex(0x9fb3c8), 0, -720);

  // Sound, display and accessibility.
  label(say(kSound), place(390, 300), 38, gold);
  label(say(kDisplay), place(390, 120), 38, gold);
  label(say(kAccess), place(390, -60), 38, gold);
  auto onOff = [&](bool on) { return say(on ? kOn : kOff); };
  for (const RightRow& row : kRightRows) {
    // Wraps at 290, from 60 to 350, just short of the value boxes at 360.
    label(say(row.name), place(kNameX - 140, row.y), 24, white, -1, 290);
    WidgetRect r = *rectOf(row.kind);
    switch (row.kind) {
      case Kind::Music:
      case Kind::Effects: {
        float k =
            keys::read(prefs, row.kind == Kind::Music ? keys::MusicVolume : keys::EffectsVolume);
        // Keeps the fill and the knob on the track even if the stored number is out of range.
        k = std::clamp(k, 0.0f, 1.0f);
        P c = v.canvas(r.center);
        float w = r.size.x * s, th = 14 * s;
        float x0 = c.x - w / 2;
        // Never shorter than the track is thick, so its round ends keep their shape; at volume 0
        // the knob covers this stub.
        float filled = std::max(th, w * k);
        g.outlinedRoundRect(x0, c.y - th / 2, w, th, th / 2, ow, RGBA{30, 26, 40, 220}, kInk);
        g.roundRect(rightToLeftLayout() ? x0 + w - filled : x0, c.y - th / 2, filled, th, th / 2,
                    hex(0x3a86ff));
        float knob = rightToLeftLayout() ? x0 + w * (1 - k) : x0 + w * k;
        g.outlinedCircle({knob, c.y}, 16 * s, ow, RGBA{250, 250, 255, 255}, kInk);
        // The rectangle's centre is already mirrored, so the offset to the percentage changes sign
        // by hand instead of going through place().
        label(std::to_string(static_cast<int>(std::lround(k * 100))) + "%",
              {r.center.x + (rightToLeftLayout() ? -1 : 1) * (r.size.x / 2 + 62), r.center.y}, 22,
              white);
        break;
      }
      case Kind::WindowSize:
        box(r, face, 12);
        label(std::to_string(keys::read(prefs, keys::WindowWidth)) + " x " +
                  std::to_string(keys::read(prefs, keys::WindowHeight)),
              r.center, 26, white);
        break;
      case Kind::TextSize:
        box(r, face, 12);
        label(std::to_string(a.textPercent) + "%", r.center, 26, white);
        break;
      // The on/off rows. The last choice takes whatever is not named before it, so a new switch
      // needs its own test here or it would show the one-thumb state.
      default: {
        bool on = row.kind == Kind::Fullscreen     ? keys::read(prefs, keys::Fullscreen) != 0
                  : row.kind == Kind::Palette      ? a.safePalette
                  : row.kind == Kind::ReduceMotion ? a.reduceMotion
                                                   : a.oneThumb;
        box(r, on ? hex(0x06d6a0) : face, 12);
        label(onOff(on), r.center, 26, on ? hex(0x1b1a2a) : white);
        break;
      }
    }
    if (row.kind == Kind::Palette) {
      // The four fighters as the palette draws them, each with its shape.
      for (int slot = 0; slot < 4; ++slot) {
        // Centres at 610, 652, 694 and 736, to the right of the switch, which ends at 500.
        Vec2 at = place(kSwatchX - 90 + slot * 42.0f, row.y);
        RGBA col = kSafePalette.fighters[static_cast<std::size_t>(slot)];
        P c = v.canvas(at);
        // The colours come from the safe palette even when it is off; they are then faded as a
        // preview.
        float shown = a.safePalette ? 1.0f : 0.45f;
        g.outlinedCircle(c, 17 * s, ow, alpha(col, shown), alpha(kInk, shown));
        drawCue(g, c, 9 * s, kSafePalette.cues[static_cast<std::size_t>(slot)],
                alpha(hex(0xf4f4f8), shown), alpha(kInk, shown));
      }
    }
  }

  box(*rectOf(Kind::Reset), hex(0xef476f), 16);
  label(say(kReset), rectOf(Kind::Reset)->center, 30, white, 0, 400);
  box(*rectOf(Kind::Back), hex(0x06d6a0), 16);
  label(say(kBack), rectOf(Kind::Back)->center, 32, white);
  // Sends out what is still queued, so the screen is complete when this returns.
  g.flush();
}

}  // namespace brawl::fe
