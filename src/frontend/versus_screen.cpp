/*
 * Runs and draws the versus screens: the join screen, the network address and waiting panels, and
 * the match's HUD, round, unplugged and result panels. layer() decides which set of controls is
 * up, and items() lays out its buttons; focusScreen(), itemOf() and the drawing code read that
 * same list, so what is seen, focused and pressed agrees. press() changes lobby_ or the network
 * mode itself and returns an Ask for what the caller must do. update() has to run for the result
 * to appear, and lookAtNet() for the network state to stay current.
 */
#include "frontend/versus_screen.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "frontend/access.h"
#include "frontend/layout.h"
#include "frontend/palette.h"
#include "frontend/picture.h"
#include "frontend/shapes.h"
#include "frontend/words.h"
#include "platform/world.h"
#include "state/combatants.h"

namespace brawl::fe {

namespace vs = state::versus;

namespace {

struct Words {
  const char* english;
  const char* arabic;
};
// The language is looked up at each call, so text built with say() should be made while drawing
// and not kept across a change of language.
std::string say(Words w) { return inLanguage(w.english, w.arabic); }

// Every word of the screens, English and Arabic.
struct Said {
  Words title, toJoin, howTo, leftHalf, rightHalf, controller, touch, leftHint, rightHint, padHint,
      touchHint, touchAlone, run, jump, dash, hit, pause, stick, onScreen, leave, join, fights,
      nobody, sides, freeForAll, firstTo, arena, random, offWhileBalls, offWhileOneShot, back,
      start, twoFighters, oneSide, round, takesIt, nobodyTakes, wins, win, rematch, menu, unplugged,
      plugBack, handOver, host, joinNet, hosting, giveOthers, portNote, open, openHow, joined,
      joinedHow, you, hostPlace, takeYours, waitingFor, heldByJoiner, joinTitle, joinHow, joinKeys,
      joinPad, connect, last, connecting, joinedAs, waitStart, hostRematch, youHost, openIt,
      stopped;
};
// Designated initialisers must follow the order in which Said declares its members. A member left
// out here still compiles, but both its pointers are null, so a new word needs its entry in both
// places.
constexpr Said kSay{
    .title = {"VERSUS", "مواجهة"},
    .toJoin = {"To take this place:", "لتأخذ هذا المكان:"},
    .howTo = {"Each person presses HIT on their own device to take a place, and PAUSE to leave "
              "it (Back on a controller).",
              "يضغط كل لاعب زر الضرب في جهازه ليأخذ مكانًا، وزر الإيقاف ليغادره (Back في "
              "وحدة التحكم)."},
    .leftHalf = {"KEYBOARD, LEFT", "لوحة المفاتيح، اليسار"},
    .rightHalf = {"KEYBOARD, RIGHT", "لوحة المفاتيح، اليمين"},
    .controller = {"CONTROLLER", "وحدة التحكم"},
    .touch = {"TOUCH SCREEN", "شاشة اللمس"},
    .leftHint = {"left half", "النصف الأيسر"},
    .rightHint = {"right half", "النصف الأيمن"},
    .padHint = {"controller", "وحدة التحكم"},
    .touchHint = {"On a touch screen: tap JOIN.", "على شاشة اللمس: المس انضم."},
    .touchAlone = {"The touch screen plays alone", "شاشة اللمس تلعب وحدها"},
    .run = {"Run", "جري"},
    .jump = {"Jump", "قفز"},
    .dash = {"Dash", "اندفاع"},
    .hit = {"Hit", "ضرب"},
    .pause = {"Pause", "إيقاف"},
    .stick = {"Left stick", "العصا اليسرى"},
    .onScreen = {"The on-screen controls", "أزرار الشاشة"},
    .leave = {"LEAVE", "مغادرة"},
    .join = {"JOIN", "انضم"},
    .fights = {"A computer fighter fights here", "مقاتل الحاسوب يقاتل هنا"},
    .nobody = {"Nobody fights here", "لا أحد يقاتل هنا"},
    .sides = {"SIDES", "الفرق"},
    .freeForAll = {"FREE-FOR-ALL", "الكل ضد الكل"},
    .firstTo = {"FIRST TO", "الفائز أولًا بـ"},
    .arena = {"ARENA", "الساحة"},
    .random = {"RANDOM", "عشوائية"},
    .offWhileBalls = {"Off while COLLECT THE BALLS is on", "متوقف ما دام وضع اجمع الكرات يعمل"},
    .offWhileOneShot = {"Off while ONE-SHOT is on", "متوقف ما دامت الضربة الواحدة تعمل"},
    .back = {"BACK", "رجوع"},
    .start = {"START", "ابدأ"},
    .twoFighters = {"A match needs at least two fighters", "تحتاج المباراة إلى مقاتلَين على الأقل"},
    .oneSide = {"Every fighter is on one side", "كل المقاتلين في فريق واحد"},
    .round = {"ROUND", "الجولة"},
    .takesIt = {"TAKES THE ROUND", "يفوز بالجولة"},
    .nobodyTakes = {"NOBODY TAKES THE ROUND", "لا أحد يفوز بالجولة"},
    .wins = {"WINS!", "يفوز!"},
    .win = {"WIN!", "يفوزان!"},
    .rematch = {"REMATCH", "مباراة أخرى"},
    .menu = {"MENU", "القائمة"},
    .unplugged = {"'S CONTROLLER IS UNPLUGGED", " : وحدة التحكم مفصولة"},
    .plugBack = {"Plug it in again and press a button on it, or hand the place to a "
                 "computer fighter.",
                 "أعد توصيلها واضغط زرًا فيها، أو سلّم المكان لمقاتل الحاسوب."},
    .handOver = {"COMPUTER FIGHTER", "مقاتل الحاسوب"},
    .host = {"HOST", "استضافة"},
    .joinNet = {"JOIN", "انضمام"},
    .hosting = {"HOSTING OVER THE NETWORK", "استضافة عبر الشبكة"},
    .giveOthers = {"Give the others:", "أعطِ الآخرين:"},
    .portNote = {"Port 7777; when it is taken, the next free one up to 7786.",
                 "المنفذ 7777؛ وإن كان مشغولًا فالتالي الحر حتى 7786."},
    .open = {"OPEN", "مفتوح"},
    .openHow = {"Waiting for a joiner over the network", "بانتظار منضم عبر الشبكة"},
    .joined = {"JOINED", "انضم"},
    .joinedHow = {"Joined over the network", "انضم عبر الشبكة"},
    .you = {"YOU", "أنت"},
    .hostPlace = {"HOST", "المضيف"},
    .takeYours = {"Take your place: press HIT on your device", "خذ مكانك: اضغط زر الضرب في جهازك"},
    .waitingFor = {"Waiting for a joiner in ", "بانتظار منضم في "},
    .heldByJoiner = {"A joiner over the network holds this place",
                     "منضم عبر الشبكة يشغل هذا المكان"},
    .joinTitle = {"JOIN OVER THE NETWORK", "الانضمام عبر الشبكة"},
    .joinHow = {"Type the host's address and port as its screen shows them (192.168.1.20:7777).",
                "اكتب عنوان المضيف ومنفذه كما تظهر على شاشته (192.168.1.20:7777)."},
    .joinKeys = {"Return connects, Escape goes back.", "Return يتصل، Escape يرجع."},
    .joinPad = {"With a controller alone: LAST joins the address used last.",
                "بوحدة التحكم وحدها: الأخير ينضم إلى آخر عنوان استُخدم."},
    .connect = {"CONNECT", "اتصال"},
    .last = {"LAST: ", "الأخير: "},
    .connecting = {"Connecting to ", "جارٍ الاتصال بـ "},
    .joinedAs = {"JOINED AS ", "انضممت بصفة "},
    .waitStart = {"Waiting for the host to start the match", "بانتظار أن يبدأ المضيف المباراة"},
    .hostRematch = {"The host starts the rematch", "المضيف يبدأ المباراة الأخرى"},
    .youHost = {"YOU", "أنت"},
    .openIt = {"Its button turns to OPEN for a joiner", "زره يتحول إلى مفتوح لمنضم"},
    .stopped = {"THE MATCH HAS STOPPED", "توقفت المباراة"},
};
// Indexed by the value of Empty, so the order must match that enum. drawJoined() also takes entry
// 3 directly for a seat that is off, and entries 0 to 2 for computer fighters by skill.
constexpr std::array<Words, 4> kEmptyWords{{{"COMPUTER: LOW", "الحاسوب: ضعيف"},
                                            {"COMPUTER: MIDDLE", "الحاسوب: متوسط"},
                                            {"COMPUTER: HIGH", "الحاسوب: قوي"},
                                            {"NOBODY", "لا أحد"}}};
// Indexed by the value of Modifier. The on[] array in drawJoined() lists the match's flags in this
// same order, so a new modifier has to be added in both.
constexpr std::array<Words, kModifierCount> kModifierWords{{{"ONE-SHOT", "ضربة واحدة"},
                                                            {"FASTER WEAPONS", "أسلحة أسرع"},
                                                            {"HEALTH REGEN", "استعادة الصحة"},
                                                            {"RPG-47 ONLY", "RPG-47 فقط"},
                                                            {"COLLECT THE BALLS", "اجمع الكرات"}}};

// Canvas layout (1600 x 900, centre origin, y up), left to right in English.
constexpr float kCardX[] = {-555, -185, 185, 555};
// A card reaches from -95 to 295 in y, which leaves room for the place button at -55: it is 62
// high and so covers -86 to -24.
constexpr float kCardY = 100, kCardW = 350, kCardH = 390;
constexpr float kPlaceButtonY = -55;
// kSidesX is the midpoint of the first two cards (-555 and -185), so the wide sides button sits
// under both, while rounds and arena use the centres of the third and fourth cards.
constexpr float kChoiceY = -178, kChoiceCaptionY = -116, kSidesX = -370;
// Five buttons at steps of 290 run from -580 to 580. A width of 272 leaves a gap of 18 between
// neighbours.
constexpr float kModifierY = -272, kModifierW = 272, kModifierStep = 290;
constexpr float kBottomY = -375;
// HOST and JOIN of a game over the network go between BACK and START.
constexpr float kBackX = -600, kStartX = 600, kHostX = -200, kNetJoinX = 200;
// The address panel.
constexpr float kFieldY = 60, kNetButtonsY = -150;

// Mirrors a centre point for right-to-left layouts. It must be applied once per position: a point
// passed through it twice lands back on the left-to-right side.
Vec2 place(float x, float y) { return {rightToLeftLayout() ? -x : x, y}; }

const RGBA kWhite{255, 255, 255, 255}, kGold = hex(0xffd166), kMuted = hex(0x9fb3c8),
                                       kFace = hex(0x3a506b), kOn = hex(0x06d6a0),
                                       kDark = hex(0x1b1a2a);

std::string placeName(int slot) { return "P" + std::to_string(slot + 1); }

// How the rounds and the result name a fighter: P1 to P4 for a person's, the
// place's number for a computer fighter's.
std::string fighterName(int slot) {
  if (vs::seat(slot) == vs::Seat::Person) return placeName(slot);
  return inLanguage("CPU ", "الحاسوب ") + std::to_string(slot + 1);
}

// The fighters of a side, joined: "P1 + P3".
std::string sideName(int slot) {
  // Goes through the slots in order and includes the given fighter itself. Seats that are off are
  // skipped, so an empty place on the same side adds no name.
  std::string out;
  for (int s = 0; s < vs::kSlots; ++s) {
    if (vs::seat(s) == vs::Seat::Off || vs::side(s) != vs::side(slot)) continue;
    if (!out.empty()) out += " + ";
    out += fighterName(s);
  }
  return out;
}

// Each comparison adds 0 or 1 to the count. drawMatch() uses the answer to choose between the
// singular and plural forms of the winning line.
bool twoOrMore(int slot) {
  int n = 0;
  for (int s = 0; s < vs::kSlots; ++s)
    n += vs::seat(s) != vs::Seat::Off && vs::side(s) == vs::side(slot);
  return n > 1;
}

// Recognises a problem by a piece of its English text, whether it comes from the lobby or from
// vs::problem(). Rewording those messages makes this fall through to the last line, which shows
// the text untranslated.
std::string problemWords(const std::string& problem) {
  if (problem.empty()) return {};
  if (problem.find("two fighters") != std::string::npos) return say(kSay.twoFighters);
  if (problem.find("one side") != std::string::npos) return say(kSay.oneSide);
  return problem;
}

// Sorts the places into two lists by side: with the pairing "0101" the label reads "P1+P3 VS
// P2+P4". Empty places are named too, since the pairing is chosen before people join.
std::string sidesLabel(const VersusLobby& l) {
  if (!l.pairing()) return say(kSay.freeForAll);
  std::string a, b;
  for (int i = 0; i < VersusLobby::kPlaces; ++i) {
    std::string& to = l.side(i) == 0 ? a : b;
    if (!to.empty()) to += "+";
    to += placeName(i);
  }
  return a + inLanguage(" VS ", " ضد ") + b;
}

std::string deviceName(const Device& d) {
  switch (d.kind) {
    case DeviceKind::LeftHalf:
      return say(kSay.leftHalf);
    case DeviceKind::RightHalf:
      return say(kSay.rightHalf);
    case DeviceKind::Controller:
      return say(kSay.controller);
    case DeviceKind::Touch:
      return say(kSay.touch);
  }
  return {};
}

// What the device's keys or buttons are for each line of its card.
std::vector<std::pair<std::string, std::string>> keyLines(const Device& d, const VersusSets& sets) {
  // Touch has to return before sets.of(), which gives the left half's bindings for a kind it does
  // not single out.
  if (d.kind == DeviceKind::Touch) return {{say(kSay.onScreen), ""}};
  const Bindings& b = sets.of(d.kind);
  const bool pad = d.kind == DeviceKind::Controller;
  auto names = [&](Action a) { return pad ? b.buttonNames(a, ", ") : b.keyNames(a, ", "); };
  std::string run = names(Action::Left) + ", " + names(Action::Right);
  // The stick always runs; the d-pad, as it is by default, is said once.
  if (pad && b.buttons(Action::Left) == std::vector{SDL_CONTROLLER_BUTTON_DPAD_LEFT} &&
      b.buttons(Action::Right) == std::vector{SDL_CONTROLLER_BUTTON_DPAD_RIGHT})
    run = "D-pad";
  // After the default d-pad has been shortened, a controller's line reads "Left stick, D-pad".
  // With other bindings the button names for left and right follow the stick instead.
  if (pad) run = say(kSay.stick) + ", " + run;
  return {{say(kSay.run), run},
          {say(kSay.jump), names(Action::Jump)},
          {say(kSay.dash), names(Action::Dash)},
          {say(kSay.hit), names(Action::AttckHand)},
          {say(kSay.pause), names(Action::Pause)}};
}

// Gives "-" both for an action without a key and for a key SDL has no name for, so the key cap and
// the leave hint are not left blank.
std::string firstKey(const Bindings& b, Action a) {
  if (b.keys(a).empty()) return "-";
  const char* name = SDL_GetScancodeName(b.keys(a)[0]);
  return name && *name ? name : "-";
}

}  // namespace

// Draws in canvas units: labels, boxes and buttons.
struct Painter {
  // The three members are borrowed references, so a Painter must not outlive the draw call that
  // built it.
  Gfx& g;
  TextRenderer& text;
  const View& v;

  // Pixels per canvas unit. Sizes and distances are multiplied by it, while positions go through
  // v.canvas(), which also places the origin.
  float s() const { return v.canvasScale; }
  TextStyle style(float size, RGBA col) const {
    TextStyle st;
    // Rounds to the nearest pixel and stops at 6, so small windows still get text. Size 26 at a
    // canvas scale of 0.5 and a text scale of 1 gives 13.
    st.px = std::max(6, static_cast<int>(size * s() * accessibility().textScale() + 0.5f));
    st.color = col;
    // Light text gets an outline and dark text none. kMuted adds up to 538 and is outlined, while
    // kDark adds up to 95 and is not; at 28 pixels the outline is 2.
    st.outline = col.r + col.g + col.b > 300 ? std::max(1, st.px / 14) : 0;
    return st;
  }
  // `fit` > 0 shrinks the text to one line of that width (canvas units);
  // `align` -1 starts at `at` (ends there in Arabic), 0 centres.
  void label(const std::string& str, Vec2 at, float size, RGBA col, float fit = 0, int align = 0) {
    if (str.empty()) return;
    TextStyle st = style(size, col);
    // Scales by the ratio of allowed to measured width: 30 pixel text measuring 250 where 200 fit
    // becomes 24. The 6 pixel floor wins over the fit, so very long text can still run past it.
    if (fit > 0)
      if (int w = text.measure(str, st).x; w > fit * s())
        st.px = std::max(6, static_cast<int>(st.px * fit * s() / w));
    // Only the side the text grows towards is turned round here. The position is used as given, so
    // callers mirror it with place() first.
    if (rightToLeftLayout()) align = -align;
    const P p = v.canvas(at);
    if (align == 0) {
      drawLabel(g, text, str, st, p);
    } else {
      // Shapes queued so far are sent out before the text is drawn directly, so the text lands on
      // top of the box it belongs to.
      g.flush();
      text.draw(g, str, st, p.x, p.y, align);
    }
  }
  void box(const WidgetRect& r, RGBA fill, float radius, RGBA ink = kInk) {
    const P c = v.canvas(r.center);
    const float w = r.size.x * s(), h = r.size.y * s();
    g.outlinedRoundRect(c.x - w / 2, c.y - h / 2, w, h, radius * s(), std::max(2.0f, 3.0f * s()),
                        fill, ink);
  }
  void button(const WidgetRect& r, const std::string& str, RGBA face, bool enabled = true,
              float size = 30) {
    TextStyle st = style(size, kWhite);
    const float bw = r.size.x * s(), bh = r.size.y * s();
    // The caption is kept within 90% of the face. A button 240 pixels wide leaves 216, and a
    // caption measuring 270 is reduced to four fifths of its size.
    if (int w = text.measure(str, st).x; w > bw * 0.9f)
      st.px = std::max(6, static_cast<int>(st.px * bw * 0.9f / w));
    g.flush();
    drawButtonFace(g, text, str, st, v.canvas(r.center), bw, bh, v,
                   {.face = face, .label = kWhite, .enabled = enabled});
  }
  // A fighter's colour disc with its shape.
  void badge(Vec2 at, float r, int slot, RGBA col) {
    // The shape is picked by slot and not by colour, so two fighters with similar colours can
    // still be told apart.
    const P c = v.canvas(at);
    g.outlinedCircle(c, r * s(), std::max(2.0f, 3.0f * s()), col, kInk);
    drawCue(g, c, r * 0.55f * s(), kSafePalette.cues[static_cast<std::size_t>(slot)], hex(0xf4f4f8),
            kInk);
  }
  // Round wins as pips: filled for each win, of `need`.
  void pips(Vec2 from, int wins, int need, RGBA col, float r = 8) {
    // Mirrors the points itself, so callers pass an unmirrored start. Centres are 2.6 radii apart,
    // 20.8 units at the default radius of 8. The loop ends at need, so extra wins add no pips.
    for (int i = 0; i < need; ++i) {
      const P c = v.canvas(place(from.x + static_cast<float>(i) * (2.6f * r), from.y));
      if (i < wins)
        g.outlinedCircle(c, r * s(), std::max(1.5f, 2.0f * s()), col, kInk);
      else
        g.outlinedCircle(c, r * s(), std::max(1.5f, 2.0f * s()), RGBA{40, 40, 56, 220}, kMuted);
    }
  }
  // Works in window pixels and not canvas units, so the shade also covers the parts of the window
  // outside the 1600 x 900 canvas.
  void dim(std::uint8_t a) {
    g.rect(0, 0, static_cast<float>(v.w), static_cast<float>(v.h), RGBA{0, 0, 0, a});
  }
};

namespace {

// Each fighter of the match with its round wins, a row each from `top`
// down, at `k` times the scoreboard's size.
void scoreRows(Painter& p, World& w, const std::vector<int>& slots, float top, float k) {
  // Positions, text and row height all scale with k. Four rows from 45 at k = 1 stand at 45, -1,
  // -47 and -93, which is above the caption drawMatch() puts at -130.
  const int need = vs::match().config.roundsToWin;
  float y = top;
  for (int s : slots) {
    const RGBA col = versusColour(w, s);
    p.badge(place(-205 * k, y), 18 * k, s, col);
    p.label(fighterName(s), place(-165 * k, y), 26 * k, col, 200 * k, -1);
    // Smaller pips keep long matches in the row: nine at radius 8 span about 166 units between the
    // first and last centre, where radius 11 would need about 229. The start is not passed through
    // place(), since pips() does that.
    p.pips({50 * k, y}, vs::match().score[static_cast<std::size_t>(s)], need, col,
           (need > 6 ? 8.0f : 11.0f) * k);
    y -= 46 * k;
  }
}

std::uint64_t idOf(VersusScreens::Layer layer, const VersusScreens::Item& it) {
  // Packs layer, kind and index into separate fields. Kind and index have 8 bits each, so a value
  // of 256 or more would spill into the next field and make two controls share an id.
  // focusScreen() uses the part above bit 16 as its scope.
  return VersusScreens::kScope | static_cast<std::uint64_t>(layer) << 16 |
         static_cast<std::uint64_t>(it.kind) << 8 | static_cast<std::uint64_t>(it.index);
}

}  // namespace

RGBA versusColour(World& w, int slot) {
  // These stand in until the world holds a body with a sprite for the slot, as when the join
  // screen is open without a match.
  static constexpr std::uint32_t kDefaults[] = {0x3a86ff, 0xf77f00, 0x06d6a0, 0xd63af9};
  RGBA col = hex(kDefaults[static_cast<std::size_t>(slot)]);
  const state::Combatant& c = state::kCombatants[static_cast<std::size_t>(slot)];
  if (GameObject* f = w.findWithTag(c.bodyTag); f && f->sprite()) col = rgba(f->sprite()->color);
  // Drops the sprite's transparency, so a fighter that is faded in the world keeps a solid badge
  // and name. slotColour() then has the last word on the colour.
  col.a = 255;
  return slotColour(slot, col);
}

// ------------------------------------------------------------- join screen

void VersusScreens::openJoin(const Prefs& prefs) {
  // Loading replaces the whole lobby, so the stored choices come back and the places start without
  // people.
  joinOpen_ = true;
  lobby_ = VersusLobby::load(prefs);
}

void VersusScreens::closeJoin(Prefs& prefs) {
  // Lets the caller close without checking first: a second call returns before save() and writes
  // nothing to the preferences.
  if (!joinOpen_) return;
  joinOpen_ = false;
  lobby_.save(prefs);
}

VersusScreens::Took VersusScreens::deviceEvent(const SDL_Event& e, const VersusSets& sets) {
  // While an address is typed, or while this machine waits as a joiner, keys and buttons must not
  // take places in the local lobby.
  if (!joinOpen_ || netMode_ == NetMode::Address || netMode_ == NetMode::Joined) return Took::No;
  // The place is freed, yet the answer is No, so the caller sees no join or leave to act on. This
  // comes before the press filter, which would drop the removal event.
  if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
    if (auto p = lobby_.placeOf({DeviceKind::Controller, e.cdevice.which})) lobby_.leave(*p);
    return Took::No;
  }
  // Key repeats and releases stop here. Otherwise holding HIT would join and then go on as a
  // stream of presses.
  if ((e.type == SDL_KEYDOWN && e.key.repeat) ||
      (e.type != SDL_KEYDOWN && e.type != SDL_CONTROLLERBUTTONDOWN))
    return Took::No;
  std::optional<std::pair<Device, Action>> act = versusAction(e, sets);
  const bool pad = e.type == SDL_CONTROLLERBUTTONDOWN;
  if (pad) {
    const Device d{DeviceKind::Controller, e.cbutton.which};
    const auto button = static_cast<SDL_GameControllerButton>(e.cbutton.button);
    // For a controller in a place only Back matters here; its other buttons answer No. Back is
    // fixed and does not depend on the bindings, which is why the card shows "(Back)" for
    // controllers.
    if (auto p = lobby_.placeOf(d)) {
      if (button != SDL_CONTROLLER_BUTTON_BACK) return Took::No;
      lobby_.leave(*p);
      return Took::Left;
    }
    // A and Start join whatever the bindings say, so a controller with changed buttons can still
    // get in. The buttons bound to jump and pause join as well.
    if (button != SDL_CONTROLLER_BUTTON_A && button != SDL_CONTROLLER_BUTTON_START &&
        !(act && (act->second == Action::Jump || act->second == Action::Pause)))
      return Took::No;
    // Taken or not (every place held, a touch screen alone), a join button
    // only ever joins.
    return takePlace(d) ? Took::Joined : Took::Nothing;
  }
  if (!act) return Took::No;
  const Device d = act->first;
  if (auto p = lobby_.placeOf(d)) {
    // The meaning of a key depends on whether its half holds a place: HIT joins first and later
    // counts as a press on the focused control, while PAUSE does something only for a half that
    // has joined.
    if (act->second == Action::Pause) {
      lobby_.leave(*p);
      return Took::Left;
    }
    return act->second == Action::AttckHand ? Took::Press : Took::No;
  }
  if (act->second != Action::AttckHand) return Took::No;
  return takePlace(d) ? Took::Joined : Took::Nothing;
}

bool VersusScreens::takePlace(Device d) {
  // Hosting, this machine is one person: its first device, in a place no
  // joiner holds.
  if (netMode_ != NetMode::Hosting) return lobby_.join(d).has_value();
  // Counts people in the local lobby and not joiners, so a second device on the hosting machine is
  // turned away even when places are free.
  if (lobby_.people() > 0) return false;
  const std::uint8_t taken = net_ ? net_->seen().taken : 0;
  // taken is a bit mask with bit i for place i, so the value 4 means a joiner holds P3. Places set
  // to nobody are passed over as well, even if free.
  for (int i = 0; i < VersusLobby::kPlaces; ++i)
    if (!(taken >> i & 1) && lobby_.place(i).empty != Empty::Nobody) {
      if (!lobby_.joinAt(i, d)) return false;
      // The host's own place must stop being open, or the flag would bring back the wait for a
      // joiner once the host leaves it.
      open_[static_cast<std::size_t>(i)] = false;
      return true;
    }
  return false;
}

// ------------------------------------------------------------- network

void VersusScreens::lookAtNet() {
  // Off and Address have no running session to look at. Stopping here also keeps the message in
  // netLine_ on those screens.
  if (!net_ || netMode_ == NetMode::Off || netMode_ == NetMode::Address) return;
  net_->look();
  const NetGame::Seen& seen = net_->seen();
  if (!seen.live) {
    // Refused, the host gone, a lobby that could not open: one line.
    netLine_ = seen.line;
    // A joiner goes back to the address panel, where the typed text is still there to try again,
    // and a host goes back to the plain join screen. Setting the mode also makes the next call
    // return early, so the line is taken over once.
    netMode_ = netMode_ == NetMode::Joined ? NetMode::Address : NetMode::Off;
    open_.fill(false);
    return;
  }
  // Sent on each look and not only after a change, so joiners follow the host's choices without
  // press() having to report them. hostPlace() may be -1 here, before the host has taken a place.
  if (netMode_ == NetMode::Hosting) net_->choose(netConfig(lobby_.arena()), hostPlace());
}

// Gives the lowest held place, or -1 when nobody has joined. Callers must test for -1 before using
// it as an index.
int VersusScreens::hostPlace() const {
  for (int i = 0; i < VersusLobby::kPlaces; ++i)
    if (lobby_.place(i).person) return i;
  return -1;
}

// Starts from the local lobby, which knows nothing of joiners, and turns open and taken places
// into people's seats. Without that step a joiner's place would be set up as a computer fighter or
// as off.
vs::Config VersusScreens::netConfig(int arena) const {
  vs::Config c = lobby_.config(arena);
  const std::uint8_t taken = net_ ? net_->seen().taken : 0;
  for (int i = 0; i < VersusLobby::kPlaces; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (open_[k] || (taken >> i & 1)) c.seats[k] = vs::Seat::Person;
  }
  return c;
}

// Reports one reason at a time, in the order the host can act on them: take a place, mend the
// choices, then wait for joiners.
std::string VersusScreens::netProblem() const {
  if (hostPlace() < 0) return say(kSay.takeYours);
  // A random arena has not been resolved yet, so a fixed one is used for the check.
  const vs::Config c = netConfig(1);
  if (std::string why = vs::problem(c); !why.empty()) return problemWords(why);
  const std::uint8_t taken = net_ ? net_->seen().taken : 0;
  // Names the first person's seat that is neither the host's nor taken. With the host in P1, a
  // joiner in P2 and P3 open, START is held back with "Waiting for a joiner in P3".
  for (int i = 0; i < VersusLobby::kPlaces; ++i)
    if (c.seats[static_cast<std::size_t>(i)] == vs::Seat::Person && i != hostPlace() &&
        !(taken >> i & 1))
      return say(kSay.waitingFor) + placeName(i);
  return {};
}

void VersusScreens::type(const std::string& text) {
  // Characters are filtered one at a time, so pasted text keeps its usable ones, and those past
  // kMaxTyped are dropped. The cast matters because isalnum() is undefined for negative char
  // values, which bytes of non-English text can be.
  for (char c : text) {
    // An address and a port: letters, digits, dots, dashes, colons, brackets.
    const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' ||
                    c == ':' || c == '[' || c == ']';
    if (ok && typed_.size() < kMaxTyped) typed_ += c;
  }
}

void VersusScreens::erase() {
  // pop_back() on an empty string is undefined, so the test is needed when erase is pressed in an
  // empty field.
  if (!typed_.empty()) typed_.pop_back();
}

bool VersusScreens::fieldFocused(const Focus& focus) const {
  const FocusTarget* t = focus.target();
  // Compares with the id that items() and idOf() give the address field, so the field must keep
  // index 0 there.
  return joinOpen_ && netMode_ == NetMode::Address && t &&
         t->id == idOf(Layer::Address, Item{Kind::Field, 0, {}});
}

VersusScreens::Ask VersusScreens::pressNet(const Item& item) {
  switch (item.kind) {
    case Kind::Host:
      netLine_.clear();
      // A failed attempt leaves netMode_ alone: the join screen stays up and shows the reason in
      // netLine_.
      if (!net_ || !net_->host()) {
        netLine_ = net_ ? net_->seen().line : "";
        return Ask::None;
      }
      // hostPlace() is the lowest held place, so the loop below can run down from the top without
      // losing it: with P2 and P4 held, P4 is let go and P2 stays.
      netMode_ = NetMode::Hosting;
      // The host is one person: its devices but the first leave their places.
      for (int i = VersusLobby::kPlaces - 1; i >= 0; --i)
        if (lobby_.place(i).person && hostPlace() != i) lobby_.leave(i);
      // Clears the flags of an earlier session before one place is opened. A host without a place
      // is allowed here; netProblem() then asks for one.
      open_.fill(false);
      for (int i = 0; i < VersusLobby::kPlaces; ++i)
        if (i != hostPlace() && lobby_.place(i).empty != Empty::Nobody && !lobby_.place(i).person) {
          // The first free place waits for a joiner; the others keep their choice.
          open_[static_cast<std::size_t>(i)] = true;
          break;
        }
      return Ask::None;
    case Kind::NetJoin:
      netLine_.clear();
      netMode_ = NetMode::Address;
      // Filled in only when the field is empty, so an address typed earlier survives going back
      // and returning.
      if (typed_.empty() && net_) typed_ = net_->lastHost();
      return Ask::None;
    // Overwrites what was typed and then falls through to connect, so one press is enough for a
    // person with only a controller.
    case Kind::LastHost:
      if (net_) typed_ = net_->lastHost();
      [[fallthrough]];
    case Kind::Field:
    case Kind::Connect:
      netLine_.clear();
      if (!net_) return Ask::None;
      // Success here only means that the attempt has begun: drawJoined() shows the connecting line
      // until a place is given. If it fails later, lookAtNet() brings the address panel back.
      if (net_->join(typed_))
        netMode_ = NetMode::Joined;
      else
        netLine_ = net_->seen().line;
      return Ask::None;
    // Steps back one level per press: from joined to the address panel, from there to the join
    // screen, and from there out through Ask::Back. Hosting goes straight to the join screen. A
    // live session is closed before the mode changes.
    case Kind::Back:
      if (netMode_ == NetMode::Hosting || netMode_ == NetMode::Joined) {
        if (net_) net_->close();
        netMode_ = netMode_ == NetMode::Joined ? NetMode::Address : NetMode::Off;
        open_.fill(false);
        return Ask::None;
      }
      if (netMode_ == NetMode::Address) {
        netMode_ = NetMode::Off;
        return Ask::None;
      }
      return Ask::Back;
    case Kind::Start:
      return netMode_ == NetMode::Hosting ? Ask::NetStart : Ask::Start;
    default:
      return Ask::None;
  }
}

// ------------------------------------------------------------- layers

void VersusScreens::update(const World& w) {
  // Uses unscaled time, so slowing or stopping the world's clock does not hold back the result
  // panel.
  now_ = w.time().unscaledTime;
  if (!vs::on() || !vs::match().over) {
    // -1 means that no finished match is being timed. Resetting it whenever the match is not over
    // gives a rematch its own delay, and the test below keeps the first time stamp and not the
    // latest.
    overAt_ = -1;
  } else if (overAt_ < 0) {
    overAt_ = now_;
  }
}

// The order of the tests is the priority. An open join screen hides whatever the match would show,
// a stopped network match comes before its score, and a finished match no longer asks for an
// unplugged controller.
VersusScreens::Layer VersusScreens::layer(const Now& now) const {
  if (joinOpen_)
    return netMode_ == NetMode::Address  ? Layer::Address
           : netMode_ == NetMode::Joined ? Layer::Joined
                                         : Layer::Join;
  if (!vs::on()) return Layer::None;
  // A network match stopped before its result (the host gone, out of sync):
  // nothing is left to play, only the way back.
  if (!now.netStopped.empty()) return Layer::Result;
  // Between the last blow and kResultAfter there is no layer, so the end can be seen and a button
  // mashed in the fight does not press REMATCH.
  if (vs::match().over)
    return overAt_ >= 0 && now_ - overAt_ >= kResultAfter ? Layer::Result : Layer::None;
  if (now.waiting) return Layer::Unplugged;
  return Layer::None;
}

std::vector<VersusScreens::Item> VersusScreens::items(Layer layer, const Now& now) const {
  std::vector<Item> out;
  switch (layer) {
    case Layer::None:
      break;
    case Layer::Join: {
      const bool hosting = netMode_ == NetMode::Hosting;
      // A touch screen plays alone among people, so its JOIN buttons vanish as soon as someone
      // holds a place. They are also withheld while hosting.
      const bool touchMay = now.touch && lobby_.people() == 0 && !hosting;
      const std::uint8_t taken = hosting && net_ ? net_->seen().taken : 0;
      for (int i = 0; i < VersusLobby::kPlaces; ++i) {
        const float x = kCardX[i];
        Item it{Kind::Place, i, {place(x, kPlaceButtonY), {300, 62}}};
        // The host cannot press a joiner's place. The button stays listed but disabled, so focus
        // has a target that can give the reason.
        if (taken >> i & 1 && !lobby_.place(i).person) {
          it.enabled = false;
          it.reason = say(kSay.heldByJoiner);
        }
        out.push_back(it);
        if (touchMay && !lobby_.place(i).person)
          out.push_back({Kind::TouchJoin, i, {place(x, kPlaceButtonY + 78), {220, 56}}});
      }
      out.push_back({Kind::Sides, 0, {place(kSidesX, kChoiceY), {690, 64}}});
      out.push_back({Kind::Rounds, 0, {place(kCardX[2], kChoiceY), {300, 64}}});
      out.push_back({Kind::Arena, 0, {place(kCardX[3], kChoiceY), {300, 64}}});
      for (int m = 0; m < kModifierCount; ++m) {
        Item it{Kind::Modifier,
                m,
                {place(-2 * kModifierStep + m * kModifierStep, kModifierY), {kModifierW, 60}}};
        // An empty answer means the modifier may be switched. Otherwise the name tells which of
        // the two exclusive modifiers is on; anything but "balls" is explained as one-shot.
        const std::string_view by = lobby_.lockedBy(static_cast<Modifier>(m));
        if (!by.empty()) {
          it.enabled = false;
          it.reason = say(by == "balls" ? kSay.offWhileBalls : kSay.offWhileOneShot);
        }
        out.push_back(it);
      }
      out.push_back({Kind::Back, 0, {place(kBackX, kBottomY), {240, 76}}});
      // The network buttons appear only when a network game object was supplied, and they go away
      // while hosting, where BACK ends the session instead.
      if (net_ && !hosting) {
        out.push_back({Kind::Host, 0, {place(kHostX, kBottomY), {260, 76}}});
        out.push_back({Kind::NetJoin, 0, {place(kNetJoinX, kBottomY), {260, 76}}});
      }
      Item start{Kind::Start, 0, {place(kStartX, kBottomY), {280, 76}}};
      // While hosting, the network check replaces the lobby's own, because the lobby does not know
      // about open places and joiners.
      if (std::string why = hosting ? netProblem() : problemWords(lobby_.problem()); !why.empty()) {
        start.enabled = false;
        start.reason = why;
      }
      out.push_back(start);
      break;
    }
    case Layer::Address:
      out.push_back({Kind::Field, 0, {place(0, kFieldY), {760, 84}}});
      out.push_back({Kind::Back, 0, {place(-330, kNetButtonsY), {240, 76}}});
      // Without a remembered host there is nothing for the button to join, so the row has a gap in
      // the middle.
      if (net_ && !net_->lastHost().empty())
        out.push_back({Kind::LastHost, 0, {place(0, kNetButtonsY), {360, 76}}});
      out.push_back({Kind::Connect, 0, {place(330, kNetButtonsY), {280, 76}}});
      break;
    case Layer::Joined:
      out.push_back({Kind::Back, 0, {place(0, kBottomY), {240, 76}}});
      break;
    case Layer::Unplugged:
      out.push_back({Kind::HandOver, 0, {place(-170, -95), {320, 80}}});
      out.push_back({Kind::Menu, 0, {place(170, -95), {240, 80}}});
      break;
    case Layer::Result:
      if (!now.netStopped.empty()) {
        out.push_back({Kind::Menu, 0, {place(0, -150), {240, 84}}});
        break;
      }
      out.push_back({Kind::Rematch, 0, {place(-160, -200), {300, 84}}});
      // Over the network the host starts the rematch for everyone.
      if (now.netJoiner) {
        // Has to come before MENU is added, since out.back() must still be the rematch button.
        out.back().enabled = false;
        out.back().reason = say(kSay.hostRematch);
      }
      out.push_back({Kind::Menu, 0, {place(160, -200), {240, 84}}});
      break;
  }
  return out;
}

std::optional<FocusScreen> VersusScreens::focusScreen(const Now& now) const {
  const Layer l = layer(now);
  if (l == Layer::None) return std::nullopt;
  FocusScreen screen;
  // The scope holds the layer, so it changes when another panel comes up, even if the two panels
  // share kinds of button.
  screen.scope = kScope | static_cast<std::uint64_t>(l) << 16;
  screen.rightToLeft = rightToLeftLayout();
  // The targets carry the same rectangles that drawing uses, so a layout change in items() moves
  // both the picture and the pressable area.
  for (const Item& it : items(l, now))
    screen.targets.push_back(
        {.id = idOf(l, it),
         .rect = it.rect,
         .enabled = it.enabled,
         .main = it.kind == Kind::Start || it.kind == Kind::Rematch || it.kind == Kind::HandOver ||
                 it.kind == Kind::Field,
         // The result's MENU; a place waiting for its controller is not
         // left by a key pressed in passing.
         .back = it.kind == Kind::Back || (it.kind == Kind::Menu && l == Layer::Result),
         .reason = it.reason});
  return screen;
}

std::optional<VersusScreens::Item> VersusScreens::itemOf(std::uint64_t id, const Now& now) const {
  // The list is rebuilt for the layer that is up now. An id kept from a panel that has since
  // closed matches nothing, because the layer is part of the id.
  const Layer l = layer(now);
  for (const Item& it : items(l, now))
    if (idOf(l, it) == id) return it;
  return std::nullopt;
}

VersusScreens::Ask VersusScreens::press(const Item& item) {
  // Disabled items stay focusable to show their reason, so the refusal has to be made here.
  if (!item.enabled) return Ask::None;
  switch (item.kind) {
    case Kind::Place: {
      const int i = item.index;
      // A reference, so the branches below change the stored flag. open_ matters while hosting;
      // when the host leaves a place it is false, and the place returns to the choice kept in the
      // lobby.
      bool& open = open_[static_cast<std::size_t>(i)];
      if (lobby_.place(i).person) {
        lobby_.leave(i);
      } else if (netMode_ != NetMode::Hosting) {
        lobby_.stepEmpty(i, 1);
      } else if (open) {
        // Open, then a computer fighter low, middle, high, nobody, open again.
        open = false;
        while (lobby_.place(i).empty != Empty::Low) lobby_.stepEmpty(i, 1);
      } else if (lobby_.place(i).empty == Empty::Nobody) {
        open = true;
        // Two steps on from nobody pass low and stop at middle, so the open place no longer counts
        // as one where nobody fights.
        lobby_.stepEmpty(i, 2);  // a fighter's place again (middle)
      } else {
        lobby_.stepEmpty(i, 1);
      }
      return Ask::None;
    }
    case Kind::Host:
    case Kind::NetJoin:
    case Kind::Field:
    case Kind::Connect:
    case Kind::LastHost:
    case Kind::Back:
    case Kind::Start:
      // The network and navigation buttons share one handler because their effect depends on
      // netMode_.
      return pressNet(item);
    case Kind::TouchJoin:
      lobby_.join({DeviceKind::Touch});
      return Ask::None;
    case Kind::Sides:
      lobby_.stepSides(1);
      return Ask::None;
    case Kind::Rounds:
      lobby_.stepRounds(1);
      return Ask::None;
    case Kind::Arena:
      lobby_.stepArena(1);
      return Ask::None;
    case Kind::Modifier:
      lobby_.toggle(static_cast<Modifier>(item.index));
      return Ask::None;
    case Kind::Rematch:
      return Ask::Rematch;
    case Kind::Menu:
      return Ask::Menu;
    case Kind::HandOver:
      return Ask::HandOver;
  }
  return Ask::None;
}

// ------------------------------------------------------------- drawing

void VersusScreens::draw(Gfx& g, TextRenderer& text, const View& v, World& w,
                         const VersusSets& sets, const Now& now, double realTime) {
  // The join screens come first, so they can be drawn over a scene where a versus match is set up.
  // The HUD is held back in scene 0.
  if (joinOpen_ && (netMode_ == NetMode::Address || netMode_ == NetMode::Joined)) {
    drawNet(g, text, v, w, now);
  } else if (joinOpen_) {
    drawJoin(g, text, v, w, sets, now, realTime);
  } else if (vs::on() && w.sceneIndex() != 0) {
    drawMatch(g, text, v, w, now);
  }
  // Sends out whatever the last panel left queued, so that it does not wait for a later drawing
  // call.
  g.flush();
}

void VersusScreens::drawJoin(Gfx& g, TextRenderer& text, const View& v, World& w,
                             const VersusSets& sets, const Now& now, double realTime) {
  Painter p{g, text, v};
  p.dim(150);
  p.box({{0, 0}, {1540, 860}}, hex(0x1c2a48, 248), 30);
  const bool hosting = netMode_ == NetMode::Hosting;
  const std::uint8_t taken = hosting && net_ ? net_->seen().taken : 0;
  if (hosting && net_) {
    // What the others type, and how the port was chosen.
    p.label(say(kSay.hosting), {0, 395}, 44, kGold);
    std::string give;
    for (const std::string& a : net_->seen().give) give += (give.empty() ? "" : "   ") + a;
    p.label(say(kSay.giveOthers) + " " + give, {0, 345}, 30, kWhite, 1460);
    p.label(net_->seen().portNote.empty() ? say(kSay.portNote) : net_->seen().portNote, {0, 310},
            20, kMuted, 1460);
  } else {
    p.label(say(kSay.title), {0, 390}, 56, kGold);
    // How a device takes a place, from the keys bound now.
    std::string how = say(kSay.howTo);
    // The touch hint goes away under the same rule as the JOIN buttons: once someone has joined, a
    // touch screen can no longer take a place.
    if (now.touch && lobby_.people() == 0) how += "  " + say(kSay.touchHint);
    p.label(how, {0, 335}, 24, kMuted, 1460);
  }

  // Built once per frame. The cards look up their buttons in it and the choices are drawn from it,
  // so enabled states match what press() will accept.
  const std::vector<Item> all = items(Layer::Join, now);
  auto find = [&](Kind k, int i) {
    return std::ranges::find_if(all, [&](const Item& it) { return it.kind == k && it.index == i; });
  };
  const bool touchIn = std::ranges::any_of(std::array{0, 1, 2, 3}, [&](int i) {
    const Place& pl = lobby_.place(i);
    return pl.person && pl.person->kind == DeviceKind::Touch;
  });
  for (int i = 0; i < VersusLobby::kPlaces; ++i) {
    const Place& pl = lobby_.place(i);
    const float x = kCardX[i];
    const RGBA col = versusColour(w, i);
    const bool off = !pl.person && pl.empty == Empty::Nobody;
    p.box({place(x, kCardY), {kCardW, kCardH}}, off ? hex(0x18203a) : hex(0x243a5e), 22,
          pl.person ? col : kInk);
    // The place's colour and shape, its name, and its side in two against two.
    const P top = v.canvas(place(x, kCardY + kCardH / 2 - 14));
    g.roundRect(top.x - (kCardW - 28) * p.s() / 2, top.y - 4 * p.s(), (kCardW - 28) * p.s(),
                8 * p.s(), 4 * p.s(), col);
    p.badge(place(x - 120, 250), 26, i, col);
    p.label(placeName(i), place(x - 40, 250), 46, col);
    // Sides 0 and 1 become the letters A and B. In a free-for-all there is no pairing and the
    // label is left out.
    if (lobby_.pairing())
      p.label(
          inLanguage("TEAM ", "فريق ") + std::string(1, static_cast<char>('A' + lobby_.side(i))),
          place(x + 100, 250), 24, lobby_.side(i) == 0 ? hex(0x8ecae6) : hex(0xffb703));
    // A place can be both marked open and taken once a joiner arrives. Joined wins, so the card
    // and its button stop saying that they wait.
    const bool joiner = (taken >> i & 1) && !pl.person;
    const bool open = hosting && open_[static_cast<std::size_t>(i)] && !joiner;
    if (joiner || open) {
      p.label(say(joiner ? kSay.joinedHow : kSay.openHow), place(x, 200), 22,
              joiner ? kWhite : kMuted, kCardW - 30);
    } else if (pl.person) {
      p.label(hosting ? say(kSay.youHost) + ": " + deviceName(*pl.person) : deviceName(*pl.person),
              place(x, 200), 26, hosting ? kGold : kWhite, kCardW - 30);
      float y = 160;
      // Five lines from 160 in steps of 36 end at 16, just above the place button, whose top edge
      // is at -24.
      for (const auto& [what, keys] : keyLines(*pl.person, sets)) {
        p.label(what, place(x - kCardW / 2 + 22, y), 22, kMuted, 110, -1);
        p.label(keys, place(x + 60, y), 22, kWhite, 200);
        y -= 36;
      }
    } else {
      p.label(say(off ? kSay.nobody : kSay.fights), place(x, 200), 22, kMuted, kCardW - 30);
      if (hosting) {
        // This machine is one person: its other devices take no place.
        p.label(say(kSay.openIt), place(x, 120), 22, kMuted, kCardW - 30);
      } else if (touchIn) {
        p.label(say(kSay.touchAlone), place(x, 120), 22, kMuted, kCardW - 30);
      } else {
        // The keys that take it, on key caps, lit in turn.
        const std::pair<std::string, Words> ways[] = {
            {firstKey(sets.left, Action::AttckHand), kSay.leftHint},
            {firstKey(sets.right, Action::AttckHand), kSay.rightHint},
            {"A", kSay.padHint}};
        p.label(say(kSay.toJoin), place(x, 158), 22, kMuted, kCardW - 30);
        float y = 116;
        for (std::size_t k = 0; k < std::size(ways); ++k) {
          // Time runs at 1.5 caps a second and wraps at 3, so a cap stays lit for two thirds of a
          // second and the round takes two seconds. At 1.0 seconds the value is 1.5, which lights
          // the second cap.
          const bool lit = static_cast<int>(std::fmod(realTime * 1.5, 3.0)) == static_cast<int>(k);
          p.box({place(x - 95, y), {86, 38}}, lit ? kGold : hex(0xe8ecf4), 8);
          p.label(ways[k].first, place(x - 95, y), 22, kDark, 78);
          p.label(say(ways[k].second), place(x - 40, y), 22, kWhite, 170, -1);
          y -= 44;
        }
      }
    }
    if (auto it = find(Kind::Place, i); it != all.end()) {
      std::string label = pl.person ? say(kSay.leave)
                          : joiner  ? say(kSay.joined)
                          : open    ? say(kSay.open)
                                    : say(kEmptyWords[static_cast<std::size_t>(pl.empty)]);
      // Shows the control that really leaves: Back for a controller, the bound PAUSE key for a
      // keyboard half. Touch has no such key and uses the button itself.
      if (pl.person && pl.person->kind != DeviceKind::Touch) {
        const bool pad = pl.person->kind == DeviceKind::Controller;
        label += pad ? " (Back)" : " (" + firstKey(sets.of(pl.person->kind), Action::Pause) + ")";
      }
      p.button(it->rect, label, pl.person ? hex(0xef476f) : open ? kOn : kFace, it->enabled, 26);
    }
    if (auto it = find(Kind::TouchJoin, i); it != all.end())
      p.button(it->rect, say(kSay.join), kOn);
  }

  p.label(say(kSay.sides), place(kSidesX, kChoiceCaptionY), 22, kMuted);
  p.label(say(kSay.firstTo), place(kCardX[2], kChoiceCaptionY), 22, kMuted);
  p.label(say(kSay.arena), place(kCardX[3], kChoiceCaptionY), 22, kMuted);
  for (const Item& it : all) {
    switch (it.kind) {
      case Kind::Sides:
        p.button(it.rect, sidesLabel(lobby_), kFace);
        break;
      case Kind::Rounds:
        p.button(it.rect, std::to_string(lobby_.rounds()), kFace, true, 36);
        break;
      case Kind::Arena:
        p.button(it.rect,
                 lobby_.arena() == 0 ? say(kSay.random)
                                     : say(kSay.arena) + " " + std::to_string(lobby_.arena()),
                 kFace);
        break;
      case Kind::Modifier: {
        const bool on = lobby_.modifier(static_cast<Modifier>(it.index));
        p.button(it.rect, say(kModifierWords[static_cast<std::size_t>(it.index)]), on ? kOn : kFace,
                 it.enabled, 24);
        break;
      }
      case Kind::Back:
        p.button(it.rect, say(kSay.back), hex(0x5c677d), true, 34);
        break;
      case Kind::Start:
        p.button(it.rect, say(kSay.start), hex(0xef476f), it.enabled, 40);
        break;
      case Kind::Host:
      case Kind::NetJoin:
        p.button(it.rect, say(it.kind == Kind::Host ? kSay.host : kSay.joinNet), hex(0x118ab2),
                 true, 34);
        break;
      default:
        break;
    }
  }
  if (!netLine_.empty()) p.label(netLine_, {0, -440}, 22, kGold, 1460);
}

void VersusScreens::drawNet(Gfx& g, TextRenderer& text, const View& v, World& w, const Now& now) {
  Painter p{g, text, v};
  p.dim(150);
  p.box({{0, 0}, {1540, 860}}, hex(0x1c2a48, 248), 30);
  if (netMode_ == NetMode::Address)
    drawAddress(p, now);
  else
    drawJoined(p, w);
}

void VersusScreens::drawAddress(Painter& p, const Now& now) {
  p.label(say(kSay.joinTitle), {0, 360}, 52, kGold);
  p.label(say(kSay.joinHow), {0, 250}, 26, kWhite, 1400);
  p.label(say(kSay.joinKeys), {0, 205}, 22, kMuted, 1400);
  p.label(say(kSay.joinPad), {0, 170}, 22, kMuted, 1400);
  for (const Item& it : items(Layer::Address, now)) {
    switch (it.kind) {
      case Kind::Field: {
        // The field, its text and a caret; addresses read left to right.
        p.box(it.rect, hex(0xf4f4f8), 12);
        TextStyle st = p.style(36, kDark);
        p.g.flush();
        // Starts 24 units inside the left edge in both languages. The text is drawn directly
        // because label() would turn its alignment round in a right-to-left layout.
        const P at = p.v.canvas({it.rect.center.x - it.rect.size.x / 2 + 24, it.rect.center.y});
        // An empty field skips measuring and puts the caret at the start; otherwise the caret
        // stands 4 units after the text.
        const int width = typed_.empty() ? 0 : p.text.measure(typed_, st).x;
        if (!typed_.empty()) p.text.draw(p.g, typed_, st, at.x, at.y, -1);
        p.g.rect(at.x + static_cast<float>(width) + 4 * p.s(), at.y - 22 * p.s(), 3 * p.s(),
                 44 * p.s(), kDark);
        break;
      }
      case Kind::Back:
        p.button(it.rect, say(kSay.back), hex(0x5c677d), true, 34);
        break;
      case Kind::LastHost:
        p.button(it.rect, say(kSay.last) + (net_ ? net_->lastHost() : ""), kFace, true, 26);
        break;
      case Kind::Connect:
        p.button(it.rect, say(kSay.connect), hex(0xef476f), true, 34);
        break;
      default:
        break;
    }
  }
  if (!netLine_.empty()) p.label(netLine_, {0, -40}, 26, hex(0xef476f), 1400);
}

void VersusScreens::drawJoined(Painter& p, World& w) {
  const NetGame::Seen* seen = net_ ? &net_->seen() : nullptr;
  // A place number below 0 means that the host has not given this machine a place yet, and
  // placeName() must not be used with it.
  if (!seen || seen->you < 0) {
    p.label(say(kSay.connecting) + (seen ? seen->connecting : std::string()), {0, 200}, 36, kWhite,
            1400);
  } else {
    p.label(say(kSay.joinedAs) + placeName(seen->you), {0, 360}, 52, versusColour(w, seen->you));
    p.label(say(kSay.waitStart), {0, 300}, 26, kMuted, 1400);
  }
  if (seen && seen->choices) {
    // The host's choices as they change.
    const vs::Config& c = *seen->choices;
    for (int i = 0; i < VersusLobby::kPlaces; ++i) {
      const auto k = static_cast<std::size_t>(i);
      const float x = kCardX[i];
      const RGBA col = versusColour(w, i);
      p.box({place(x, 130), {kCardW, 220}}, hex(0x243a5e), 22, col);
      p.badge(place(x - 110, 200), 24, i, col);
      p.label(placeName(i), place(x - 30, 200), 40, col);
      // The first match wins: host, then this machine, then other people as joined or open, then
      // nobody. Computer fighters are named by skill, below 0.4 low, below 0.75 middle and high
      // from there, so 0.5 reads as middle.
      std::string who;
      if (i == seen->host)
        who = say(kSay.hostPlace);
      else if (i == seen->you)
        who = say(kSay.you);
      else if (c.seats[k] == vs::Seat::Person)
        who = say(seen->taken >> i & 1 ? kSay.joined : kSay.open);
      else if (c.seats[k] == vs::Seat::Off)
        who = say(kEmptyWords[3]);
      else
        who = say(kEmptyWords[c.skill[k] < 0.4 ? 0 : c.skill[k] < 0.75 ? 1 : 2]);
      p.label(who, place(x, 110), 26, kWhite, kCardW - 30);
      if (c.teams)
        p.label(inLanguage("TEAM ", "فريق ") + std::string(1, static_cast<char>('A' + c.team[k])),
                place(x, 60), 22, kMuted);
    }
    std::string mods;
    // The order has to follow kModifierWords, because the loop below uses one index for both.
    const bool on[] = {c.modifiers.oneShot, c.modifiers.faster, c.modifiers.regen, c.modifiers.rpg,
                       c.modifiers.balls};
    for (int m = 0; m < kModifierCount; ++m)
      if (on[m])
        mods += (mods.empty() ? "" : ", ") + say(kModifierWords[static_cast<std::size_t>(m)]);
    p.label(say(kSay.sides) + ": " + say(c.teams ? kSay.sides : kSay.freeForAll) + "    " +
                say(kSay.firstTo) + " " + std::to_string(c.roundsToWin) + "    " + say(kSay.arena) +
                ": " + (c.arena == 0 ? say(kSay.random) : std::to_string(c.arena)),
            {0, -60}, 28, kWhite, 1400);
    if (!mods.empty()) p.label(mods, {0, -120}, 24, kOn, 1400);
  }
  // A default Now is enough, since this layer's only button does not depend on it.
  for (const Item& it : items(Layer::Joined, {}))
    p.button(it.rect, say(kSay.back), hex(0x5c677d), true, 34);
}

void VersusScreens::drawMatch(Gfx& g, TextRenderer& text, const View& v, World& w, const Now& now) {
  Painter p{g, text, v};
  const vs::Match& m = vs::match();
  std::vector<int> slots;
  for (int s = 0; s < vs::kSlots; ++s)
    if (vs::seat(s) != vs::Seat::Off) slots.push_back(s);
  const int need = m.config.roundsToWin;

  // The HUD: each fighter's colour, name and round wins, across the top.
  // Its shapes are one kept picture, drawn again only when the score or the
  // look changes; the names are kept labels.
  const float step = 200, x0 = -step * (static_cast<float>(slots.size()) - 1) / 2;
  std::vector<RGBA> cols;
  // Whatever chips() draws must be part of this key. A value left out would go on showing its old
  // state until something else in the key changed.
  PictureKey key;
  key.add(v.w).add(v.h).add(v.canvasScale).add(rightToLeftLayout()).add(need);
  for (int s : slots) {
    cols.push_back(versusColour(w, s));
    key.add(s).add(cols.back()).add(m.score[static_cast<std::size_t>(s)]);
  }
  // Four fighters stand at -300, -100, 100 and 300, so halfW is 400. Chips are 188 wide and 62
  // high, which leaves 6 units at the sides and 5 above and below for the outline.
  const float halfW = -x0 + 100, halfH = 36;
  const P corner = v.canvas({-halfW, 402 + halfH});
  // Rounded down to whole pixels, so the picture is laid on the pixel grid and not between pixels.
  // The 2 spare pixels in its size make up for what the rounding cuts off at the far edges.
  const int left = static_cast<int>(std::floor(corner.x)),
            top = static_cast<int>(std::floor(corner.y));
  const int pw = static_cast<int>(std::ceil(2 * halfW * v.canvasScale)) + 2;
  const int ph = static_cast<int>(std::ceil(2 * halfH * v.canvasScale)) + 2;
  // Takes its target and view as arguments because the same drawing goes either into the kept
  // picture or straight to the window.
  auto chips = [&](Gfx& to, const View& at) {
    Painter q{to, text, at};
    for (std::size_t k = 0; k < slots.size(); ++k) {
      const float x = x0 + static_cast<float>(k) * step;
      q.box({place(x, 402), {188, 62}}, RGBA{20, 22, 40, 200}, 28, alpha(kInk, 0.8f));
      q.badge(place(x - 66, 402), 18, slots[k], cols[k]);
      q.pips({x - 38, 388}, m.score[static_cast<std::size_t>(slots[k])], need, cols[k],
             need > 5 ? 4.5f : 6.5f);
    }
  };
  // The picture's own pixels: the canvas moved by its corner.
  View inPicture = v;
  // The canvas origin is the middle of the view, so taking twice the offset from the size moves
  // that middle by the offset itself. A 1600 pixel window with left at 400 gives 800, whose middle
  // is 400, which is 800 less 400.
  inPicture.w = v.w - 2 * left;
  inPicture.h = v.h - 2 * top;
  // An up-to-date picture skips the redraw. If the redraw fails, the chips are drawn directly, so
  // the HUD shows either way.
  const bool kept =
      !hud_.stale(key.value(), pw, ph) ||
      hud_.redraw(g.renderer(), key.value(), pw, ph, [&](Gfx& pg) { chips(pg, inPicture); });
  if (kept) {
    hud_.compose(g, static_cast<float>(left), static_cast<float>(top));
  } else {
    chips(g, v);
  }
  for (std::size_t k = 0; k < slots.size(); ++k) {
    const int s = slots[k];
    p.label(vs::seat(s) == vs::Seat::Person ? placeName(s) : "CPU",
            place(x0 + static_cast<float>(k) * step - 2, 414), 22, cols[k]);
  }

  const Layer l = layer(now);
  // Between two rounds: who took the last one, and the score.
  if (m.roundDecided && !m.over && !m.rounds.empty()) {
    p.dim(70);
    p.box({{0, 30}, {780, 380}}, hex(0x1c2a48, 240), 26);
    p.label(say(kSay.round) + " " + std::to_string(m.rounds.size()), {0, 175}, 40, kGold);
    // The test above guarantees at least one round, so back() is valid. A round without a winner
    // is shown as taken by nobody, in white.
    const vs::Round& r = m.rounds.back();
    p.label(r.winner ? sideName(*r.winner) + " " + say(kSay.takesIt) : say(kSay.nobodyTakes),
            {0, 110}, 34, r.winner ? versusColour(w, *r.winner) : kWhite, 720);
    scoreRows(p, w, slots, 45, 1.0f);
    p.label(say(kSay.firstTo) + " " + std::to_string(need), {0, -130}, 22, kMuted);
  }
  if (l == Layer::Result && !now.netStopped.empty()) {
    p.dim(150);
    p.box({{0, 0}, {900, 460}}, hex(0x1c2a48, 248), 30);
    p.label(say(kSay.stopped), {0, 130}, 52, kGold, 820);
    // The network's own words: what stopped it.
    p.label(now.netStopped, {0, 40}, 30, kWhite, 820);
    // items() gives MENU alone for a stopped match, so one caption serves the loop.
    for (const Item& it : items(l, now)) p.button(it.rect, say(kSay.menu), kFace, true, 36);
  } else if (l == Layer::Result && m.winner) {
    p.dim(150);
    p.box({{0, 0}, {900, 560}}, hex(0x1c2a48, 248), 30);
    const int winner = *m.winner;
    const RGBA col = versusColour(w, winner);
    p.label(sideName(winner) + " " + say(twoOrMore(winner) ? kSay.win : kSay.wins), {0, 200}, 64,
            col, 820);
    // At 1.12 the rows are about 51.5 apart, so four of them run from 105 to about -50 and stay
    // clear of the buttons, whose top edge is at -158.
    scoreRows(p, w, slots, 105, 1.12f);
    for (const Item& it : items(l, now))
      p.button(it.rect, say(it.kind == Kind::Rematch ? kSay.rematch : kSay.menu),
               it.kind == Kind::Rematch ? hex(0x06d6a0) : kFace, true, 36);
  }
  if (l == Layer::Unplugged && now.waiting) {
    p.dim(110);
    p.box({{0, 40}, {1000, 400}}, hex(0x1c2a48, 248), 30);
    const int s = *now.waiting;
    p.badge({0, 180}, 26, s, versusColour(w, s));
    p.label(placeName(s) + say(kSay.unplugged), {0, 120}, 38, kGold, 940);
    TextStyle st = p.style(26, kWhite);
    // Wrapping is measured in pixels, so the 900 units have to be scaled like everything else in
    // the panel.
    st.wrap = static_cast<int>(900 * p.s());
    g.flush();
    const P c = v.canvas({0, 35});
    text.draw(g, say(kSay.plugBack), st, c.x, c.y);
    for (const Item& it : items(l, now))
      p.button(it.rect, say(it.kind == Kind::HandOver ? kSay.handOver : kSay.menu),
               it.kind == Kind::HandOver ? kOn : kFace, true, 30);
  }
}

}  // namespace brawl::fe
