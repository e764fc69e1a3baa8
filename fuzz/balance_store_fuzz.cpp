// The balance store takes outside bytes by schema name: whole payloads from the server,
// single rows from row requests, and local copies from the shipped assets. The first input
// byte picks the schema, the rest is the bytes. What the store promises, and no more: nothing
// crashes or throws out of it; a payload that decodes reads as its rows, one that does not
// leaves the old rows; a local copy reads as what its decrypted bytes decode to (those bytes are
// the payload followed by the zeros where the padding was, so a payload cut short may still
// decode there).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/AppSwitch.h"
#include "data/balance/MSPManager.h"
#include "data/serialization/Serializer.h"
#include "fuzz/FuzzTarget.h"

namespace {

using halvane::MSPManager;

[[noreturn]] void Mismatch(const char* what) {
  std::fprintf(stderr, "balance_store: %s\n", what);
  std::abort();
}

class OneAsset final : public halvane::TextAssetLoader {
 public:
  std::optional<std::vector<uint8_t>> Load(std::string_view) override { return asset; }
  std::optional<std::vector<uint8_t>> asset;
};

const halvane::LocalCopyCipher& Cipher() {
  static const std::vector<uint8_t> salt(16, 0x5a);
  static const std::vector<uint8_t> iv(16, 0xa5);
  static const halvane::LocalCopyCipher cipher("FuzzPass0123456789abcdefghijklmnopqrstuvwxyz", salt, iv);
  return cipher;
}

}  // namespace

HALVANE_FUZZ_TARGET(balance_store) {
  if (size == 0) return 0;
  halvane::AppSwitch::Scoped switches(false);
  const std::string_view schema = halvane::SchemaNames[data[0] % halvane::SchemaNames.size()];
  const std::span<const uint8_t> bytes(data + 1, size - 1);

  halvane::AppSwitch::SetCurrentDBType(halvane::AppSwitch::DBType::Server);
  MSPManager store(nullptr, Cipher());
  halvane::VisitSchemaType(schema, [&]<class T>() {
    store.SetRow<T>("kept", std::make_shared<T>());
    const bool took = store.SetData(schema, bytes);
    if (!took && !store.CheckExistKey(schema, "kept")) Mismatch("a refused payload dropped the rows");
    if (took) {
      const auto payload = halvane::serialization::DecodeSchema<T>(bytes);
      // The store keeps every row of the payload but its nil ones.
      size_t expected = 0;
      if (payload)
        for (const auto& entry : payload->rows) expected += entry.second != nullptr;
      if (payload && store.Schema<T>().size() != expected) {
        Mismatch("a payload taken does not read as its rows");
      }
    }
    const size_t before = store.Schema<T>().size();
    if (!store.SetRowFromBytes(schema, "row", bytes) && store.Schema<T>().size() != before) {
      Mismatch("a refused row changed the schema");
    }
  });

  // The same bytes as a local copy: once as they are (nearly always no ciphertext), once
  // encrypted with the store's key, when they must read as their decrypted bytes decode.
  halvane::AppSwitch::SetCurrentDBType(halvane::AppSwitch::DBType::Local);
  for (bool encrypt : {false, true}) {
    auto loader = std::make_shared<OneAsset>();
    loader->asset.emplace(bytes.begin(), bytes.end());
    if (encrypt) loader->asset = Cipher().Encrypt(bytes);
    MSPManager local(loader, Cipher());
    halvane::VisitSchemaType(schema, [&]<class T>() {
      const size_t rows = local.Schema<T>().size();
      if (!encrypt || !loader->asset) return;
      const auto decrypted = Cipher().Decrypt(*loader->asset);
      if (!decrypted) Mismatch("a copy encrypted with the store's key does not decrypt");
      // A copy that does not decode reads as empty; the store keeps every row of one that does but
      // its nil ones.
      const auto plain = halvane::serialization::DecodeSchema<T>(*decrypted);
      size_t expected = 0;
      if (plain)
        for (const auto& entry : plain->rows) expected += entry.second != nullptr;
      if (rows != expected) Mismatch("a local copy differs from its decrypted payload");
    });
  }
  return 0;
}
