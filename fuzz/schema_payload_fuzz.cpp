// Schema payloads come from the server, the download cache and the local copies: any bytes
// must decode to a whole dictionary or to an error, never crash, hang or allocate from an
// unchecked count. What decodes must re-encode to bytes that decode to the same thing.
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "data/balance/Record.h"
#include "data/serialization/Serializer.h"
#include "fuzz/FuzzTarget.h"
#include "platform/msgpack/MsgPackReader.h"

namespace {

// Every kind of column a balance record holds, and an element the game ignores.
#define FuzzRow_COLUMNS(X)                                                                                   \
  X(int32_t, Var_0)                                                                                          \
  X(float, Var_1) X(base::List<int32_t>, Var_2) X(base::List<base::Text>, Var_3) X(base::List<float>, Var_4) \
      X(base::Text, Var_5) X(halvane::Unnamed<int32_t>, Unnamed_8)
HALVANE_BALANCE_RECORD(FuzzRow, "FuzzRow", FuzzRow_COLUMNS);

[[noreturn]] void Mismatch(const char* what) {
  std::fprintf(stderr, "schema_payload: %s\n", what);
  std::abort();
}

}  // namespace

HALVANE_FUZZ_TARGET(schema_payload) {
  const std::span<const uint8_t> bytes(data, size);

  // The generic skip must end in a value's end or an error, whatever the bytes.
  platform::msgpack::Reader skipper(bytes);
  try {
    skipper.Skip();
  } catch (const platform::msgpack::DecodeError&) {
  }

  namespace ser = halvane::serialization;
  const auto first = ser::DecodeSchema<FuzzRow>(bytes);
  if (!first) return 0;
  // Encode, decode and encode again: float NaNs compare unequal as values, so the two
  // encodings are compared instead; they hold every bit of the decoded payload.
  std::string error;
  const auto encoded = ser::EncodeSchema(*first, &error);
  if (encoded.empty()) Mismatch("a decoded payload does not encode");
  const auto second = ser::DecodeSchema<FuzzRow>(encoded, &error);
  if (!second) Mismatch("a re-encoded payload does not decode");
  if (second->isNull != first->isNull || second->rows.size() != first->rows.size()) {
    Mismatch("the re-decoded payload differs");
  }
  if (ser::EncodeSchema(*second) != encoded) Mismatch("the second encoding differs from the first");
  return 0;
}
