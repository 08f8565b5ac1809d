// Faults in scene data and how they read: one line naming the file, the object
// and the field.
//   data/scenes/3.json: object "GameManager": field "Pasue.scecnes": expected int, got string
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace brawl {

// A fault in scene data; what() is the one-line message.
struct SceneError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

namespace loader {

// A fault found while reading a file; whoever read it adds the file's name.
struct Fault {
  std::string object;  // path of names, empty for none
  std::string field;   // empty for none
  std::string message;
};

[[noreturn]] void fail(std::string object, std::string field, std::string message);

// "FILE: object "O": field "F": MESSAGE", with long names cut.
std::string faultLine(const std::filesystem::path& file, const std::string& object,
                      const std::string& field, const std::string& message);
SceneError sceneError(const std::filesystem::path& file, const Fault& f);

// A name from a file, cut and quoted for a message.
std::string inQuotes(const std::string& s);

}  // namespace loader
}  // namespace brawl
