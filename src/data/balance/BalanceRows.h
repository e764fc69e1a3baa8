#pragma once

// The balance store as the player records and the package merges see it: the live dictionary of
// any schema, by record type. The store implements SchemaRows once (a switch over the fixed
// schema order); BalanceRowsOf adapts any store that has a getter per schema named like the
// schema (Monster(), Costume(), ...), and BalanceRowsTable is a store of its own for tools and
// tests.

#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>

#include "data/balance/BalanceRecords.h"
#include "data/balance/MSPBase.h"

namespace halvane {

class IBalanceRows {
 public:
  virtual ~IBalanceRows() = default;

  // The schema's live dictionary: rows written into it are in the store.
  template <BalanceRecord T>
  SchemaDictionary<T>& Rows() {
    return *static_cast<SchemaDictionary<T>*>(SchemaRows(SchemaIndexOf<T>()));
  }

 protected:
  // The dictionary of the schema at `index` of the fixed order, a SchemaDictionary of that
  // schema's record type; never null.
  virtual void* SchemaRows(int index) = 0;
};

// A store whose read property of schema X is X() (returning SchemaDictionary<MSP_X>&).
template <class Store>
class BalanceRowsOf final : public IBalanceRows {
 public:
  explicit BalanceRowsOf(Store& store) : store_(store) {}

 protected:
  void* SchemaRows(int index) override {
    void* rows = nullptr;
    int at = 0;
#define HALVANE_ROWS_CASE_(name) \
  if (at++ == index) rows = &store_.name();
    HALVANE_BALANCE_SCHEMAS(HALVANE_ROWS_CASE_)
#undef HALVANE_ROWS_CASE_
    return rows;
  }

 private:
  Store& store_;
};

// Fifty dictionaries held by value.
class BalanceRowsTable final : public IBalanceRows {
 public:
  template <BalanceRecord T>
  const SchemaDictionary<T>& Rows() const {
    return std::get<SchemaIndexOf<T>()>(rows_);
  }
  using IBalanceRows::Rows;

 protected:
  void* SchemaRows(int index) override { return At(index, std::make_index_sequence<SchemaCount>{}); }

 private:
  template <class List>
  struct Tuple;
  template <class... T>
  struct Tuple<TypeList<T...>> {
    using Type = std::tuple<SchemaDictionary<T>...>;
  };

  template <std::size_t... I>
  void* At(int index, std::index_sequence<I...>) {
    void* const all[] = {static_cast<void*>(&std::get<I>(rows_))...};
    return index >= 0 && index < static_cast<int>(sizeof...(I)) ? all[index] : nullptr;
  }

  Tuple<BalanceRecordTypes>::Type rows_;
};

// The store the player records look their definitions up in: set by whoever owns the store
// (the hub), none until then. Lookups without a store find nothing.
IBalanceRows* CurrentBalanceRows();
void SetCurrentBalanceRows(IBalanceRows* rows);

// A payload or package may carry nil for a record. That is no row: stored, it would read as a
// row that is there, and would never be asked for again. Nil rows are dropped with an error line
// naming the schema and key.
void ReportNilRow(std::string_view schema, const std::string& key);
template <class T>
void SkipNilRows(SchemaDictionary<T>& rows, std::string_view schema) {
  for (auto it = rows.begin(); it != rows.end();) {
    if (it->second) {
      ++it;
    } else {
      ReportNilRow(schema, it->first);
      it = rows.erase(it);
    }
  }
}

class ScopedBalanceRows {
 public:
  explicit ScopedBalanceRows(IBalanceRows& rows) : previous_(CurrentBalanceRows()) {
    SetCurrentBalanceRows(&rows);
  }
  ~ScopedBalanceRows() { SetCurrentBalanceRows(previous_); }
  ScopedBalanceRows(const ScopedBalanceRows&) = delete;
  ScopedBalanceRows& operator=(const ScopedBalanceRows&) = delete;

 private:
  IBalanceRows* previous_;
};

}  // namespace halvane
