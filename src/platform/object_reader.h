// Objects read from the JSON of scene files and templates into object specs:
// every key, part and component checked against the catalogues and the
// component registry, templates merged under the objects that name them.
// Faults are thrown as loader::Fault; field values are checked later, when
// the names they refer to are known (platform/spec_checks.h).
#pragma once

#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>

#include "platform/catalogues.h"
#include "platform/object_spec.h"

namespace brawl::loader {

// The raw JSON of a template by name, checked; throws Fault or SceneError.
using TemplateSource = std::function<const nlohmann::json&(const std::string& name)>;

class ObjectReader {
 public:
  // `shared`: a count of objects made that several readers add to, or null.
  ObjectReader(const Catalogues& cat, TemplateSource templates, std::size_t* shared = nullptr)
      : cat_(cat), templates_(std::move(templates)), shared_(shared) {}

  // `label` names the object in errors until its name is known; only a root
  // object may be kept across scene changes.
  ObjectSpec object(const nlohmann::json& in, const std::string& parentPath,
                    const std::string& label, bool root) const;

 private:
  void readKey(ObjectSpec& spec, const std::string& k, const nlohmann::json& v,
               const std::string& path, bool root) const;
  AudioSourcePart audio(const nlohmann::json& v, const std::string& path,
                        const std::string& field) const;
  Widget widget(const nlohmann::json& v, const std::string& path, const std::string& field) const;
  static void checkOperation(const std::string& op, const std::string& path,
                             const std::string& field);
  std::pair<std::string, std::string> binding(const nlohmann::json& v, const std::string& path,
                                              const std::string& field) const;
  ComponentSpec component(const nlohmann::json& v, const std::string& path,
                          const std::string& field) const;

  const Catalogues& cat_;
  TemplateSource templates_;
  std::size_t* shared_;
  mutable std::size_t made_ = 0;
  mutable std::size_t moving_ = 0;  // colliders on dynamic bodies
  mutable int depth_ = 0;
};

}  // namespace brawl::loader
