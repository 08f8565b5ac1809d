// The component registry: each component type's name, how to make one, its
// typed scene fields and its public operations. Buttons bind operations by
// name ("Pasue.NextLevel") and delayed calls by name go through the same table.
#pragma once

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/types.h"

namespace brawl {

class Component;

// A clip or a template named in scene data.
struct Clip {
  std::string name;
  bool isNone() const { return name.empty(); }
};
struct TemplateRef {
  std::string name;
  bool isNone() const { return name.empty(); }
};

// What a field value may refer to while it is read from scene data.
class FieldContext {
 public:
  virtual ~FieldContext() = default;
  // Throws FieldError when no object of that name exists.
  virtual ObjectRef object(const std::string& name) = 0;
  virtual bool clipExists(const std::string& name) const = 0;
  virtual bool templateExists(const std::string& name) const = 0;
};

// A field value that cannot be used; the scene loader adds file, object and field.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class FieldType {
  Bool,
  Int,
  Float,
  String,
  Vec2,
  Color,
  Object,
  Clip,
  Template,
  Objects,
  Floats,
  Ints,
  Strings,
  Clips,
  Templates
};
const char* fieldTypeName(FieldType t);

struct FieldInfo {
  std::string name;
  FieldType type;
  std::function<void(Component&, const nlohmann::json&, FieldContext&)> set;
};

struct ComponentType {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::map<std::string, std::function<void(Component&)>, std::less<>> ops;
  // The operations the class's timed calls name (its kTimedCalls list).
  std::vector<std::string_view> timedCalls;

  const FieldInfo* field(std::string_view n) const;
  const std::function<void(Component&)>* op(std::string_view n) const;
};

// "int", "string", "array", ...: how error messages name a JSON value's kind.
std::string jsonKindName(const nlohmann::json& v);

// Converts one JSON value to a field's C++ type (throws FieldError), for each
// type fieldTypeOf() lists.
Color parseColor(const nlohmann::json& v);
template <class V>
V fieldValue(const nlohmann::json& v, FieldContext& ctx);
template <class V>
constexpr FieldType fieldTypeOf();
#define BRAWL_FIELD_VALUE(V) \
  template <>                \
  V fieldValue<V>(const nlohmann::json& v, FieldContext& ctx);
BRAWL_FIELD_VALUE(bool)
BRAWL_FIELD_VALUE(int)
BRAWL_FIELD_VALUE(float)
BRAWL_FIELD_VALUE(std::string)
BRAWL_FIELD_VALUE(Vec2)
BRAWL_FIELD_VALUE(Color)
BRAWL_FIELD_VALUE(ObjectRef)
BRAWL_FIELD_VALUE(Clip)
BRAWL_FIELD_VALUE(TemplateRef)
BRAWL_FIELD_VALUE(std::vector<ObjectRef>)
BRAWL_FIELD_VALUE(std::vector<float>)
BRAWL_FIELD_VALUE(std::vector<int>)
BRAWL_FIELD_VALUE(std::vector<std::string>)
BRAWL_FIELD_VALUE(std::vector<Clip>)
BRAWL_FIELD_VALUE(std::vector<TemplateRef>)
#undef BRAWL_FIELD_VALUE

class ComponentRegistry;

// Adds a type's fields and operations, in one statement from add() on:
//   r.add<Pasue>("Pasue").field("scecnes", &Pasue::scecnes).op("NextLevel", &Pasue::NextLevel);
// The type's registration ends with that statement: then every operation its
// timed calls name must be among its operations, or the type is refused
// (std::logic_error naming the type and the call) and left out of the registry.
template <class T>
class TypeBuilder {
 public:
  TypeBuilder(ComponentRegistry& registry, ComponentType& t)
      : registry_(registry), type_(t), unwinding_(std::uncaught_exceptions()) {}
  TypeBuilder(const TypeBuilder&) = delete;
  TypeBuilder& operator=(const TypeBuilder&) = delete;
  ~TypeBuilder() noexcept(false);
  template <class V>
  TypeBuilder& field(std::string name, V T::*member) {
    type_.fields.push_back(
        FieldInfo{std::move(name), fieldTypeOf<V>(),
                  [member](Component& c, const nlohmann::json& j, FieldContext& ctx) {
                    static_cast<T&>(c).*member = fieldValue<V>(j, ctx);
                  }});
    return *this;
  }
  // A field whose value must also pass `check`, which throws FieldError (an
  // array that must hold pairs, or a fixed number of entries).
  template <class V, class Check>
  TypeBuilder& field(std::string name, V T::*member, Check check) {
    type_.fields.push_back(
        FieldInfo{std::move(name), fieldTypeOf<V>(),
                  [member, check](Component& c, const nlohmann::json& j, FieldContext& ctx) {
                    V value = fieldValue<V>(j, ctx);
                    check(value);
                    static_cast<T&>(c).*member = std::move(value);
                  }});
    return *this;
  }
  TypeBuilder& op(std::string name, void (T::*fn)()) {
    type_.ops[std::move(name)] = [fn](Component& c) { (static_cast<T&>(c).*fn)(); };
    return *this;
  }

 private:
  ComponentRegistry& registry_;
  ComponentType& type_;
  int unwinding_;  // exceptions under way when the statement began
};

class ComponentRegistry {
 public:
  // The registry every world uses; behaviour folders add their types to it once.
  static ComponentRegistry& global();

  template <class T>
  TypeBuilder<T> add(std::string name) {
    auto t = std::make_unique<ComponentType>();
    t->name = name;
    t->create = [] { return std::unique_ptr<Component>(T::template make<T>()); };
    if constexpr (requires { T::kTimedCalls.names(); })
      t->timedCalls.assign(T::kTimedCalls.names().begin(), T::kTimedCalls.names().end());
    auto& ref = *t;
    byTypeId_[std::type_index(typeid(T))] = &ref;
    types_[std::move(name)] = std::move(t);
    return TypeBuilder<T>(*this, ref);
  }
  const ComponentType* find(std::string_view name) const;
  const ComponentType* findFor(const std::type_info& t) const;
  std::vector<std::string> names() const;

  // Throws std::logic_error, and takes the type out again, when one of its
  // timed calls names an operation it does not have.
  void checkTimedCalls(const ComponentType& type);

 private:
  std::unordered_map<std::type_index, const ComponentType*> byTypeId_;
  std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> types_;
};

template <class T>
TypeBuilder<T>::~TypeBuilder() noexcept(false) {
  // A statement that failed part way reports its own fault.
  if (std::uncaught_exceptions() == unwinding_) registry_.checkTimedCalls(type_);
}

// ---- field conversions
template <class V>
constexpr FieldType fieldTypeOf() {
  if constexpr (std::is_same_v<V, bool>)
    return FieldType::Bool;
  else if constexpr (std::is_same_v<V, int>)
    return FieldType::Int;
  else if constexpr (std::is_same_v<V, float>)
    return FieldType::Float;
  else if constexpr (std::is_same_v<V, std::string>)
    return FieldType::String;
  else if constexpr (std::is_same_v<V, Vec2>)
    return FieldType::Vec2;
  else if constexpr (std::is_same_v<V, Color>)
    return FieldType::Color;
  else if constexpr (std::is_same_v<V, ObjectRef>)
    return FieldType::Object;
  else if constexpr (std::is_same_v<V, Clip>)
    return FieldType::Clip;
  else if constexpr (std::is_same_v<V, TemplateRef>)
    return FieldType::Template;
  else if constexpr (std::is_same_v<V, std::vector<ObjectRef>>)
    return FieldType::Objects;
  else if constexpr (std::is_same_v<V, std::vector<float>>)
    return FieldType::Floats;
  else if constexpr (std::is_same_v<V, std::vector<int>>)
    return FieldType::Ints;
  else if constexpr (std::is_same_v<V, std::vector<std::string>>)
    return FieldType::Strings;
  else if constexpr (std::is_same_v<V, std::vector<Clip>>)
    return FieldType::Clips;
  else if constexpr (std::is_same_v<V, std::vector<TemplateRef>>)
    return FieldType::Templates;
  else
    static_assert(sizeof(V) == 0, "field type not supported in scene data");
}

}  // namespace brawl
