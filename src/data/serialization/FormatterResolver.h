#pragma once

// The run-time face of the formatters: a registry from a type's identity to a type-erased
// formatter object, for code that only knows at run time which type it handles (the sheet
// converter's dispatch by schema name, data checks, tools). Code that knows its type at
// compile time uses Formatter<T> directly; every formatter here is a thin shell over it, so
// both paths write the same bytes.
//
// A resolver answers the formatter of a type or nothing; a CompositeResolver asks a list of
// resolvers in order and the first that answers wins.

#include <any>
#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "data/serialization/Formatter.h"

namespace halvane::serialization {

// One type's formatter behind a type-erased surface. Values travel as std::any holding exactly
// Type(), or as a pointer to one; an empty std::any or a null pointer stands for an absent value
// (nil on the wire) where the type can be absent (CanBeAbsent()). Reading gives an std::any
// holding Type(), or an empty one for nil.
class IFormatter {
 public:
  virtual ~IFormatter() = default;

  virtual std::type_index Type() const noexcept = 0;
  virtual bool CanBeAbsent() const noexcept = 0;

  // Throw std::invalid_argument for a value of another type (or an absent value where none is
  // allowed), and what Formatter<T> throws otherwise.
  virtual void Serialize(Writer& writer, const std::any& value) const = 0;
  virtual void Serialize(Writer& writer, const void* value) const = 0;
  // Throws platform::msgpack::DecodeError on malformed input.
  virtual std::any Deserialize(Reader& reader) const = 0;
};

// The formatter of T over Formatter<T>. With AbsentAsNil, nil reads as an empty std::any and an
// absent value writes nil; without it, T's own formatter decides what nil means (a nullable
// text reads it as null; a number refuses it).
template <class T, bool AbsentAsNil>
class TypedFormatter final : public IFormatter {
 public:
  std::type_index Type() const noexcept override { return typeid(T); }
  bool CanBeAbsent() const noexcept override { return AbsentAsNil; }

  void Serialize(Writer& writer, const std::any& value) const override {
    if (!value.has_value()) return WriteAbsent(writer);
    const T* typed = std::any_cast<T>(&value);
    if (!typed)
      throw std::invalid_argument(std::string("value of type ") + value.type().name() +
                                  " given to the formatter of " + typeid(T).name());
    Formatter<T>::Serialize(writer, *typed);
  }
  void Serialize(Writer& writer, const void* value) const override {
    if (!value) return WriteAbsent(writer);
    Formatter<T>::Serialize(writer, *static_cast<const T*>(value));
  }
  std::any Deserialize(Reader& reader) const override {
    if constexpr (AbsentAsNil) {
      if (reader.TryReadNil()) return {};
    }
    return std::any(Formatter<T>::Deserialize(reader));
  }

 private:
  static void WriteAbsent(Writer& writer) {
    if constexpr (AbsentAsNil) {
      writer.WriteNil();
    } else {
      throw std::invalid_argument(std::string("absent value given to the formatter of ") + typeid(T).name());
    }
  }
};

class IFormatterResolver {
 public:
  virtual ~IFormatterResolver() = default;
  // The formatter of exactly that type (no base or derived type), or nullptr. The object lives
  // as long as the resolver.
  virtual const IFormatter* GetFormatter(std::type_index type) const = 0;

  template <class T>
  const IFormatter* GetFormatter() const {
    return GetFormatter(std::type_index(typeid(T)));
  }
};

// Asks its resolvers in order. The chain is set by Register and is frozen by the first lookup:
// a formatter handed out must stay the one every later lookup of its type gets.
class CompositeResolver final : public IFormatterResolver {
 public:
  // False, and the chain unchanged, once a lookup has been made.
  bool Register(std::vector<const IFormatterResolver*> resolvers);
  const IFormatter* GetFormatter(std::type_index type) const override;
  using IFormatterResolver::GetFormatter;

  bool IsFrozen() const { return used_; }

 private:
  std::vector<const IFormatterResolver*> resolvers_;
  mutable bool used_ = false;
};

// The process's composite resolver. The balance store registers the game's chain into it
// before anything is decoded; until then it answers nothing.
CompositeResolver& DefaultResolver();

// Entry points over a run-time formatter that never throw: no bytes, or no value, and the
// reason in *error. A decoded nil is an empty std::any inside the optional.
std::vector<uint8_t> EncodeWith(const IFormatter& formatter, const std::any& value,
                                std::string* error = nullptr) noexcept;
std::optional<std::any> DecodeWith(const IFormatter& formatter, std::span<const uint8_t> bytes,
                                   std::string* error = nullptr) noexcept;

}  // namespace halvane::serialization
