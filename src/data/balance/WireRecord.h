#pragma once

// Records without the balance base (the player's heroes, items and mails, the packages, the
// room and tile records, the stat container) are written once too, as a member list in wire
// order with each member's value in a new record:
//
//   #define MSP_Example_WIRE(X) X(base::Text, Key, {}) X(int32_t, Slot, -1)
//   struct MSP_Example {
//     int32_t Index = 0;                        // a member that never travels
//     HALVANE_WIRE_RECORD(MSP_Example_WIRE)
//   };
//
// gives the members, the element count and VisitMembers, which the generic record formatter
// walks. The value in a new record is what the constructor sets; a decoded record still gets
// 0, null or false for every element its array does not hold, as the wire rules want. A type
// with a comma in it needs an alias first (the list is a macro argument).

#define HALVANE_WIRE_DECLARE_(type, name, init) type name = init;
// As for the balance records (Record.h): a plain pointer, so a generic visitor is built once per
// member type.
#define HALVANE_WIRE_VISIT_(type, name, init) v(static_cast<const char*>(#name), name);
#define HALVANE_WIRE_COUNT_(type, name, init) +1

#define HALVANE_WIRE_RECORD(MEMBERS)                                  \
  MEMBERS(HALVANE_WIRE_DECLARE_)                                      \
  static constexpr int ElementCount = 0 MEMBERS(HALVANE_WIRE_COUNT_); \
  template <class V>                                                  \
  void VisitMembers(V&& v) {                                          \
    MEMBERS(HALVANE_WIRE_VISIT_)                                      \
  }                                                                   \
  template <class V>                                                  \
  void VisitMembers(V&& v) const {                                    \
    MEMBERS(HALVANE_WIRE_VISIT_)                                      \
  }
