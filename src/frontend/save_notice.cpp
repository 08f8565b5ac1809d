/*
 * Turns the state of the save store into a short bilingual warning on a pill-shaped plate near the
 * bottom of the canvas. The status is first mapped to a fixed notice, then the layout direction
 * picks Arabic or English, and the general notice painter sizes the plate around the measured
 * words. Nothing is kept between calls, so the status is asked for again at each draw.
 */
#include "frontend/save_notice.h"

#include <algorithm>
#include <string>

#include "frontend/layout.h"
#include "frontend/text.h"
#include "platform/world.h"

namespace brawl::fe {

namespace {

// The plate is centred here: at 50 units high it spans 17 to 67 units above the edge.
constexpr float kNoticeY = -kCanvasH / 2 + 42.0f;  // canvas units, above the bottom edge
constexpr float kNoticeHeight = 50.0f;
constexpr int kFontSize = 26;

struct Row {
  SaveProblem problem;
  SaveNotice notice;
};

// clang-format off
constexpr Row kRows[] = {
    {SaveProblem::DiskFull, {.english = "progress can't be saved: disk full",
                             .arabic = "لا يمكن حفظ التقدم: القرص ممتلئ"}},
    {SaveProblem::ReadOnly, {.english = "progress can't be saved: the folder is read-only",
                             .arabic = "لا يمكن حفظ التقدم: المجلد للقراءة فقط"}},
    {SaveProblem::Locked, {.english = "progress can't be saved: another program holds it",
                           .arabic = "لا يمكن حفظ التقدم: برنامج آخر يستخدمه"}},
    {SaveProblem::InUse, {.english = "another copy of the game is running: progress here isn't saved",
                          .arabic = "نسخة أخرى من اللعبة تعمل: لن يُحفظ التقدم هنا"}},
    {SaveProblem::NotRegularFile, {.english = "progress can't be saved: its file is not a regular file",
                                   .arabic = "لا يمكن حفظ التقدم: ملف الحفظ ليس ملفًا عاديًا"}},
    {SaveProblem::Other, {.english = "progress can't be saved",
                          .arabic = "لا يمكن حفظ التقدم"}},
};
// A store that could not even be read plays on defaults and keeps them to itself.
constexpr SaveNotice kUnread{.english = "progress can't be read: this game isn't saved",
                             .arabic = "تعذّرت قراءة التقدم: لن تُحفظ هذه اللعبة"};
// clang-format on

}  // namespace

// Null means there is nothing to report; otherwise the pointer is to constant static data, which
// the caller must not free.
const SaveNotice* saveNotice(const SaveStatus& status) {
  if (status.problem == SaveProblem::None) return nullptr;
  // These two problems keep their own wording even when `never` is set, as their rows name the
  // cause.
  if (status.never && status.problem != SaveProblem::InUse &&
      status.problem != SaveProblem::NotRegularFile)
    return &kUnread;
  for (const Row& r : kRows)
    if (r.problem == status.problem) return &r.notice;
  // A problem without a row gets the last one, so the general `Other` row must stay at the end.
  return &kRows[std::size(kRows) - 1].notice;
}

void drawNotice(Gfx& g, TextRenderer& text, const View& v, const std::string& words, float y,
                const NoticeLook& look) {
  TextStyle st;
  // Rounded to the nearest pixel, at least 8: size 26 at scale 1.25 gives 33, and an outline of 33
  // / 14 = 2.
  st.px = std::max(8, static_cast<int>(look.fontSize * v.canvasScale + 0.5f));
  st.outline = std::max(1, st.px / 14);
  st.rightToLeft = look.rightToLeft;
  const SDL_Point size = text.measure(words, st);
  const float h = look.height * v.canvasScale;
  // The measured text is already in pixels, so only the margins are scaled.
  const float w = static_cast<float>(size.x) + 2 * look.margin * v.canvasScale;
  const P centre = v.canvas({0.0f, y});
  const float ow = std::max(1.5f, look.outline * v.canvasScale);
  g.outlinedRoundRect(centre.x - w / 2, centre.y - h / 2, w, h, h / 2, ow, look.fill, look.edge);
  // The plate goes out before the words, so that they land on top of it.
  g.flush();
  text.draw(g, words, st, centre.x, centre.y);
}

void drawSaveNotice(Gfx& g, TextRenderer& text, World& world, const View& v) {
  const SaveNotice* notice = saveNotice(world.prefs().saveStatus());
  if (!notice) return;
  const bool arabic = rightToLeftLayout();
  NoticeLook look;
  look.height = kNoticeHeight;
  look.fontSize = kFontSize;
  look.rightToLeft = arabic;
  drawNotice(g, text, v, std::string(arabic ? notice->arabic : notice->english), kNoticeY, look);
}

}  // namespace brawl::fe
