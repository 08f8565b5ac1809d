/*
 * Raises faults in scene data and words them as one line. fail() throws a Fault that knows no
 * file; sceneError() later adds the file's name through faultLine().
 */
#include "platform/scene_error.h"

#include "platform/bounds.h"

namespace brawl::loader {

// Fault does not derive from std::exception, so a handler for that type will not catch it.
void fail(std::string object, std::string field, std::string message) {
  throw Fault{std::move(object), std::move(field), std::move(message)};
}

std::string faultLine(const std::filesystem::path& file, const std::string& object,
                      const std::string& field, const std::string& message) {
  // Names come from the file: long ones are cut, so the line stays a line.
  std::string s = bounds::shown(file.string(), 200) + ": ";
  // An empty object or field drops its whole part, label included.
  if (!object.empty()) s += "object \"" + bounds::shown(object, 160) + "\": ";
  if (!field.empty()) s += "field \"" + bounds::shown(field, 160) + "\": ";
  return s + bounds::oneLine(message);
}

SceneError sceneError(const std::filesystem::path& file, const Fault& f) {
  return SceneError(faultLine(file, f.object, f.field, f.message));
}

std::string inQuotes(const std::string& s) { return "\"" + bounds::shown(s) + "\""; }

}  // namespace brawl::loader
