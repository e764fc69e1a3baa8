#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "base/OrderedMap.h"
#include "data/balance/BalanceRecords.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/LocalCopyCipher.h"
#include "data/balance/MSPBase.h"
#include "data/balance/TextAssetLoader.h"
#include "engine/Component.h"

namespace halvane {

// The one store of balance data: the fifty schemas, each a dictionary from row key to record
// in payload order. A schema is filled whole from a downloaded payload (SetData), grown row by
// row from packages and single-row requests (through the dictionary its getter returns, or
// SetRow), or, in local-data mode, read on its first access from the encrypted copy shipped
// with the game.
//
// A getter never gives an unset dictionary: a schema nothing has filled reads as empty, or in
// local-data mode as its local copy, read once. Each dictionary object lives as long as the
// store; a new payload replaces its rows in place, so a reference a reader holds never dangles.
// Everything runs on the main thread.
//
// The store is a component of the service hub's object, built by the hub's template and reached
// as the hub's mspManager; it lives for the whole run. As an IBalanceRows it is what the
// package merges and the player records' lookups write into and read from.
class MSPManager : public engine::Component, public IBalanceRows {
 public:
  // The asset path of a schema's local copy is this prefix followed by the schema name.
  static constexpr std::string_view LocalCopyPrefix = "XHmbF1NTxu3FX7eS/XHmbF1NTxu3FX7eS_";
  static constexpr int KEY_LENGTH = LocalCopyCipher::KEY_LENGTH;

  // The schemas the boot loader asks the game server for, in this order. "ModeBase" is none
  // of the store's: SetData drops whatever arrives for it.
  static constexpr std::array<std::string_view, 29> BootSchemaNames = {"AutoReward",
                                                                       "Costume",
                                                                       "Game_Base",
                                                                       "Hero_Base",
                                                                       "Hero_EXP",
                                                                       "Inventory",
                                                                       "Inventory_Base",
                                                                       "Item_ETC",
                                                                       "Item_Armor_Body",
                                                                       "Item_Armor_Boot",
                                                                       "Item_Armor_Glove",
                                                                       "Item_Armor_Helmet",
                                                                       "Item_Armor_Pants",
                                                                       "Item_Weapon_Pistol",
                                                                       "MailBox",
                                                                       "StarGet",
                                                                       "MapTool_Mob",
                                                                       "MainChapter",
                                                                       "NormalStage",
                                                                       "Reward_Base",
                                                                       "Status_Type",
                                                                       "SystemOpen",
                                                                       "Tutorial",
                                                                       "ChoiceBuff_Base",
                                                                       "Status_Calculation",
                                                                       "ModeBase",
                                                                       "Item_Choice_Boss",
                                                                       "Buff_Choice_Boss",
                                                                       "Shop"};

  // Local copies from the resources folder (ResourceFolderLoader), key from the settings.
  MSPManager();
  // Local copies from `loader`; key from the settings, or the given cipher.
  explicit MSPManager(std::shared_ptr<TextAssetLoader> loader);
  MSPManager(std::shared_ptr<TextAssetLoader> loader, LocalCopyCipher cipher);
  ~MSPManager() override;

  // Registers the game's resolver chain (generated resolver, then the standard one) as the
  // process's default resolver, once per run; later calls do nothing.
  static void Initialize();
  static bool IsSerializerRegistered();

  // ---- the schemas ----

  // The schema's dictionary, loaded on its first access (see above).
  template <BalanceRecord T>
  SchemaDictionary<T>& Schema();

  // Replaces the schema's rows whole; none makes the schema unset, so its next read loads it
  // again (empty, or the local copy).
  template <BalanceRecord T>
  void SetSchema(std::optional<SchemaDictionary<T>> rows);

  // One row inserted, or replaced in its place, as packages and single-row answers do it.
  template <BalanceRecord T>
  void SetRow(std::string key, RecordPtr<T> record);

  // The templates above and the named accessors below are built for the fifty record types in
  // MSPManagerSchemas*.cpp only: defined here, every unit that reads the store (most of the game)
  // would compile the fifty typed dictionaries' code again.

#define HALVANE_MSPMANAGER_ACCESSORS_(name) \
  SchemaDictionary<MSP_##name>& name();     \
  void Set_##name(std::optional<SchemaDictionary<MSP_##name>> rows);
  HALVANE_BALANCE_SCHEMAS(HALVANE_MSPMANAGER_ACCESSORS_)
#undef HALVANE_MSPMANAGER_ACCESSORS_

  // ---- by schema name (exact, case-sensitive) ----

  // Replaces the named schema's rows with the decoded payload (a map from row key to record in
  // its array form). False for an empty payload or one that does not decode; either way the
  // schema keeps the rows it had, and the reason is logged. A name that is none of the fifty
  // ("ModeBase" among them) changes nothing and gives true. A payload of nil makes the schema
  // unset.
  bool SetData(std::string_view schema, std::span<const uint8_t> data);

  // Whether the named schema holds a row of that key (reading the schema first, so it is
  // loaded if it was not); false for an unknown schema.
  bool CheckExistKey(std::string_view schema, std::string_view key);

  // Decodes one record in its array form and stores it under `key` (insert or replace in
  // place). False, with nothing changed, for an unknown schema, a nil record or bytes that do
  // not decode.
  bool SetRowFromBytes(std::string_view schema, std::string key, std::span<const uint8_t> record);

  // ---- local copies ----

  static std::string LocalCopyPath(std::string_view schema);

  // The local copy at that asset path, decoded; empty outside local-data mode, when the asset
  // is missing, and when it cannot be decrypted or decoded (both logged).
  template <BalanceRecord T>
  SchemaDictionary<T> LocalLoad(std::string_view path);

  std::optional<std::vector<uint8_t>> Decrypt(std::span<const uint8_t> encryptedContent) const;
  std::optional<std::vector<uint8_t>> Decrypt_Bytes(std::span<const uint8_t> cipherTextBytes) const;

  // The local copies read so far that were there but could not be used, one line each
  // ("<schema>: does not decrypt" or "<schema>: does not decode"), so that a start-up can
  // refuse to run on balance data it could not read.
  const std::vector<std::string>& LocalCopyFailures() const { return localCopyFailures_; }

 protected:
  void* SchemaRows(int index) override;

 private:
  // The per-schema work of the by-name operations; built for the fifty record types in
  // MSPManagerSchemas*.cpp.
  template <BalanceRecord T>
  bool SetDataOf(std::string_view schema, std::span<const uint8_t> data);
  template <BalanceRecord T>
  bool HasRow(std::string_view key);
  template <BalanceRecord T>
  bool SetRowFromBytesOf(const std::string& schema, const std::string& key, std::span<const uint8_t> record);

 private:
  template <class T>
  struct SlotOf {
    SchemaDictionary<T> rows;
    bool set = false;  // unset until first read or filled
  };
  // The fifty slots, defined with the store's code: a member tuple of fifty typed dictionaries
  // here would make every unit that sees the store build their types.
  struct Slots;

  std::unique_ptr<Slots> slots_;
  std::shared_ptr<TextAssetLoader> loader_;
  LocalCopyCipher cipher_;
  std::vector<std::string> localCopyFailures_;
};

}  // namespace halvane
