/*
 * Describes the JSON bodies of requests and answers as plain data classes; nothing is sent or
 * parsed here. A caller hands a class's static Members an object and a visitor, and the visitor is
 * invoked with one name and one field at a time. Because S is deduced, a const object can be
 * written and a mutable one filled through the same list. Request lists call HeaderMembers before
 * their own fields, while answers have no header. Groups such as AdMembers and ClearMembers visit
 * into the same JSON object as the fields around them, whereas nested records bring a Members list
 * of their own.
 */
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/Nullable.h"
#include "base/OrderedMap.h"
#include "common/MemberEnum.h"
#include "hub/OutGameProtocol.h"
#include "hub/RES_OutGame_HeroItemDataset.h"
#include "hub/RES_OutGame_Shop_BuyItem.h"
#include "hub/RES_OutGame_Shop_GetItemBuyInfoData.h"
#include "net/RequestBase.h"
#include "save/SaveJson.h"

// The request and answer bodies of the catalogue that the hub does not declare itself. Each has
// one JSON member list (save/SaveJson.h) that reads and writes it: requests carry the
// common header first; a member missing from an answer keeps the value set here. A body without
// fields of its own carries the common header alone.
namespace halvane {

// Adds nothing to RequestBase, so the inherited member list is the one in use. A request that
// gains a field needs its own Members, and in C++ that function hides the inherited one. It
// therefore has to call HeaderMembers itself, or the request would go out without the header.
#define HALVANE_HEADER_ONLY_REQUEST_(name) \
  class REQ_##name : public RequestBase {};

// A sign-in's requests carry, beside the header's social kind and id, the proof the issuer gave
// for them ("socialToken"; empty for a guest): the server takes the id only when it verifies.
#define HALVANE_SIGN_IN_REQUEST_(name)    \
  class REQ_##name : public RequestBase { \
   public:                                \
    std::string socialToken;              \
    template <class S, class V>           \
    static void Members(S& s, V&& v) {    \
      HeaderMembers(s, v);                \
      v("socialToken", s.socialToken);    \
    }                                     \
  };

// Boot checks: the header says who asks, which is all the server needs.
HALVANE_HEADER_ONLY_REQUEST_(StartLoader_ServerCheck)
HALVANE_HEADER_ONLY_REQUEST_(StartLoader_GameVersionCheck)
HALVANE_SIGN_IN_REQUEST_(StartLoader_Login)
HALVANE_SIGN_IN_REQUEST_(StartLoader_CreateAccount)
HALVANE_SIGN_IN_REQUEST_(StartLoader_AllInOne)
// Linking and switching social accounts.
HALVANE_SIGN_IN_REQUEST_(Account_SocialLogin)
HALVANE_SIGN_IN_REQUEST_(Account_SocialRegist)
#undef HALVANE_SIGN_IN_REQUEST_
// Requests about the player the header names and nothing else.
HALVANE_HEADER_ONLY_REQUEST_(Account_GetServerInfo)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_MainMenu_UpdateUserEnergy)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_MainMenu_GetInstantReward)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_Inventory_GetDataset)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_Hero_GetDataset)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_Hero_ExpandSlot)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_Mail_GetDataset)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_AutoReward_Lookup)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_AutoReward_GetReward)

#undef HALVANE_HEADER_ONLY_REQUEST_

// One member of a member list under its own name.
#define HALVANE_M_(name) v(#name, s.name)

// ---- recurring members ----
// The MessagePack form of one record (a hero, an item, a mail, a balance row, an item list);
// null for none.
using RecordBytes = std::optional<std::vector<uint8_t>>;
// Hero index to hero record: heroes added or changed.
using HeroDatasetMap = base::OrderedMap<int32_t, RecordBytes>;
// Inventory tab (0 weapons, 1 armour) to slot to item record: items added or changed.
using EquipmentDatasetMap = base::OrderedMap<int32_t, base::OrderedMap<int32_t, RecordBytes>>;
// (tab, slot, item record) of each item changed.
using EquipmentDatasetList = std::vector<std::tuple<int32_t, int32_t, RecordBytes>>;
// Consumable item key ("Item_ETC_Gold") to the amount held after the operation.
using EtcDatasetMap = base::OrderedMap<std::string, double>;
// Monster key to the items it drops (one MessagePack item list).
using DropDataMap = base::OrderedMap<std::string, RecordBytes>;

// Whether a rewarded ad may be shown now, when one was last shown (ticks), how many were shown
// in the current tick and how many ticks were used today.
struct AdCounters {
  // Starts false, so an answer that leaves the counters out offers no ad.
  bool canShowAds = false;
  int64_t AdLatestShowedTimeTicks = 0;
  int32_t AdShowedCount = 0;
  int32_t AdDailyUseTickCount = 0;
  template <class S, class V>
  static void AdMembers(S& s, V&& v) {
    // This list is not called Members, so a derived answer can keep its own Members and call this
    // one at the point where the counters belong. The four values then stand beside the answer's
    // other fields and not in a nested object.
    HALVANE_M_(canShowAds);
    // The macro turns the identifier itself into the JSON name. Renaming a field listed this way
    // changes the wire format as well, and a reader would then leave the field at its default
    // without a compile error.
    HALVANE_M_(AdLatestShowedTimeTicks);
    HALVANE_M_(AdShowedCount);
    HALVANE_M_(AdDailyUseTickCount);
  }
};

// ---- enumerations on the wire (as their numbers) ----
enum class RES_GetVCBalanceDataType : int32_t { NoData = 0, Update = 1, NoChange = 2 };
// The numbers equal those of RES_GetVCBalanceDataType, but the two are separate types, and scoped
// enums do not convert to int32_t by themselves. The cache answers below store the code as a plain
// int32_t resType, so a comparison needs a cast:
// static_cast<int32_t>(RES_GetPackageBalanceDataType::NoChange) is 2.
enum class RES_GetPackageBalanceDataType : int32_t { NoData = 0, Update = 1, NoChange = 2 };
// The number is what travels, so a new choice needs a new number and the present ones have to keep
// theirs. Zero is the check, and REQ_InGame_Resurrection starts with it, so a request whose type
// was not set asks for neither of the two resurrections.
enum class REQ_InGame_ResurrectionType : int32_t {
  CheckResurrectionType = 0,
  Resurrection_AD = 1,
  Resurrection_Diamond = 2,
};
// Zero is again the query and the default of the request that uses it. The other three choices
// line up with the Free, Ad and Diamond counts in RES_OutGame_AutoReward_GetRewardImmediately.
enum class REQ_OutGame_AutoReward_GetRewardImmediatelyType : int32_t {
  CheckUserData = 0,
  AutoReward_Quick_Loot_Free = 1,
  AutoReward_Quick_Loot_AD = 2,
  AutoReward_Quick_Loot_Dia = 3,
};
// Bit values: a mail take may report more than one missing kind of slot.
enum class ReceiveItemResultType : int32_t {
  // A result of 5 is 1 + 4: no free hero slot and no free armour slot. Such a sum is a legal value
  // of the enum, whose underlying type is fixed, but it equals no enumerator, so a switch over the
  // names misses it. Test single bits after a cast to int32_t.
  Success = 0,
  NoEmptySlot_Hero = 1,
  NoEmptySlot_Inventory_Weapon = 2,
  NoEmptySlot_Inventory_Armor = 4,
  // Has a bit of its own, apart from the slot bits. Comparing with Success is therefore enough to
  // catch a plain failure, one missing slot or several at once.
  Fail = 8,
};

// ---- nested records ----
// One balance row asked for by schema and row key.
class REQ_General_GetBalanceData_Control {
 public:
  // The asker sets schema and key. The same record type comes back in the answer, so each returned
  // row still carries the two names it was asked under, and look-ups go by them and not by
  // position.
  base::Text schema;
  base::Text key;
  RecordBytes balanceData;  // the row, filled in the answer
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(schema);
    HALVANE_M_(key);
    HALVANE_M_(balanceData);
  }
  // The same row: schema and key equal.
  bool operator==(const REQ_General_GetBalanceData_Control& o) const {
    // The row takes no part in the comparison. The record used for a look-up normally has no row
    // yet while the answer's entry does, so comparing balanceData as well would make
    // RES_General_GetBalanceData's operator[] miss the very entries that were filled.
    return schema == o.schema && key == o.key;
  }
  // Schema "Hero" with key "K7" gives "Hero_K7". The row is not part of the text.
  std::string ToString() const { return schema.str() + "_" + key.str(); }
};

// One user-data value (by key) or one balance row (by schema and key).
class REQ_General_GetData_Control {
 public:
  // Decides which value field counts: userData when true, balanceData when false. It also changes
  // how Matches treats the schema.
  bool isUserData = false;
  base::Text schema;
  base::Text key;
  base::Text userData;      // as the user data store keeps it: plain text or a record's JSON
  RecordBytes balanceData;  // the row of schema and key
  // Declaring the constructor below suppresses the implicit default one. Without this line an
  // entry could not be created blank and then filled field by field through Members.
  REQ_General_GetData_Control() = default;
  // The parameters hide the members of the same name, so each initialiser reads the parameter.
  // Both texts are taken by value and moved in. userData and balanceData keep their defaults,
  // since the asker has neither yet.
  REQ_General_GetData_Control(bool isUserData, base::Text schema, base::Text key)
      : isUserData(isUserData), schema(std::move(schema)), key(std::move(key)) {}
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(isUserData);
    HALVANE_M_(schema);
    HALVANE_M_(key);
    HALVANE_M_(userData);
    HALVANE_M_(balanceData);
  }
  // The same entry: key equal and, unless this one asks for user data (which has no schema),
  // schema equal too. Not symmetric, as look-ups rely on: the asking record is on the left.
  bool Matches(const REQ_General_GetData_Control& o) const {
    // Take two records with key "K": an asker with isUserData set and schema "A", and a balance
    // entry with schema "B". The asker matches the entry, but with the roles swapped the schemas
    // are compared and the match fails. The other side's isUserData is not looked at.
    return key == o.key && (isUserData || schema == o.schema);
  }
  // Takes over the one-sidedness of Matches, so a == b can hold while b == a does not. Algorithms
  // that expect a symmetric equality, such as removing duplicates, may give a result that depends
  // on the order of the entries.
  bool operator==(const REQ_General_GetData_Control& o) const { return Matches(o); }
};

// AdCounters has only AdMembers, so it can't serve as a record by itself. This class gives the
// counters a Members list, which lets them appear as list elements or as an optional nested
// object.
class RES_General_Ads_CheckAvailable_Item : public AdCounters {
 public:
  template <class S, class V>
  static void Members(S& s, V&& v) {
    AdMembers(s, v);
  }
};

// The idle-hunting rewards gathered since startTicks.
class RES_OutGame_AutoReward_Lookup_Data {
 public:
  int64_t startTicks = 0;
  int64_t latestUpdateTicks = 0;
  // Amounts are doubles here as in EtcDatasetMap. A double holds whole numbers exactly up to 2^53,
  // which is 9,007,199,254,740,992; beyond that, neighbouring amounts can no longer be told apart.
  double reward_Item_ETC_Hero_Exp_0 = 0;
  double reward_Item_ETC_Hero_Exp_1 = 0;
  double reward_Item_ETC_Gold = 0;
  // Equipment comes as complete records and not as keys with amounts. An entry can be null, so
  // test it before decoding.
  std::vector<RecordBytes> reward_Equipments;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(startTicks);
    HALVANE_M_(latestUpdateTicks);
    HALVANE_M_(reward_Item_ETC_Hero_Exp_0);
    HALVANE_M_(reward_Item_ETC_Hero_Exp_1);
    HALVANE_M_(reward_Item_ETC_Gold);
    HALVANE_M_(reward_Equipments);
  }
};

// ---- account (300-304) ----
class REQ_Account_NickName : public RequestBase {
 public:
  // The type is nested, so its full name is REQ_Account_NickName::RequestType. One body serves
  // both reading and changing the name, and the caller has to set reqType because the default None
  // selects neither.
  HALVANE_MEMBER_ENUM(RequestType, None = 0, GetNickName = 1, SetNickName = 2)
  RequestType reqType = RequestType::None;
  int32_t nickNameUserID = 0;
  base::Text nickNameText;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(reqType);
    HALVANE_M_(nickNameUserID);
    HALVANE_M_(nickNameText);
  }
};
// The same shape answers both request types. It neither repeats the type nor has a success flag,
// so the caller has to remember which of the two it sent.
class RES_Account_NickName {
 public:
  int32_t nickNameUserID = 0;
  base::Text nickNameText;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(nickNameUserID);
    HALVANE_M_(nickNameText);
  }
};
// Each use creates a class with its own nested ResultType, so the results of SocialLogin and
// SocialRegist are different types although their values agree. The body relies on HALVANE_M_,
// which is expanded where this macro is used and not where it is defined, so the uses have to
// stand before HALVANE_M_ is undefined.
#define HALVANE_SOCIAL_ANSWER_(name)                                                \
  class RES_Account_##name {                                                        \
   public:                                                                          \
    HALVANE_MEMBER_ENUM(ResultType, None = 0, Success = 1, AlreadyAdded_SameID = 2, \
                        AlreadyAdded_AnotherID = 3, NotFindUser = 4)                \
    ResultType result = ResultType::None;                                           \
    int32_t UniqueID = 0;                                                           \
    template <class S, class V>                                                     \
    static void Members(S& s, V&& v) {                                              \
      HALVANE_M_(result);                                                           \
      HALVANE_M_(UniqueID);                                                         \
    }                                                                               \
  };
HALVANE_SOCIAL_ANSWER_(SocialLogin)
HALVANE_SOCIAL_ANSWER_(SocialRegist)
#undef HALVANE_SOCIAL_ANSWER_
class RES_Account_GetServerInfo {
 public:
  // Server id to the two texts the server list shows for it.
  base::OrderedMap<int32_t, std::pair<base::Text, base::Text>> ServerInfo;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    // The two texts of a server are told apart by position alone, as first and second. Swapping
    // them would still compile and still parse.
    HALVANE_M_(ServerInfo);
  }
};
class REQ_Account_ChangeServer : public RequestBase {
 public:
  int32_t targetServerID = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(targetServerID);
  }
};
// There is no success flag here. The id is all the answer says, and it reads as 0 when the answer
// leaves it out.
class RES_Account_ChangeServer {
 public:
  int32_t serverID = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(serverID);
  }
};

// ---- general (10000-10006) ----
class REQ_General_GetUserData : public RequestBase {
 public:
  std::vector<std::string> data;  // user-data keys
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(data);
  }
};
class RES_General_GetUserData {
 public:
  // Values are found by key, so neither the order of the keys asked nor a key without a value
  // disturbs the others.
  base::OrderedMap<std::string, base::Text> data;  // user-data key to its value
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(data);
  }
};
class REQ_General_GetBalanceData : public RequestBase {
 public:
  std::vector<REQ_General_GetBalanceData_Control> data;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(data);
  }
};
class RES_General_GetBalanceData {
 public:
  std::vector<REQ_General_GetBalanceData_Control> data;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(data);
  }
  // The first entry for the same row; none when the answer has none.
  const REQ_General_GetBalanceData_Control* operator[](const REQ_General_GetBalanceData_Control& c) const {
    // A linear scan, so the first of two entries for the same row wins. The pointer leads into
    // data: it stays valid only while this answer lives and the vector is not changed, and it is
    // null when nothing matches.
    for (const auto& entry : data)
      if (entry == c) return &entry;
    return nullptr;
  }
};
class REQ_General_GetData : public RequestBase {
 public:
  std::vector<REQ_General_GetData_Control> data;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(data);
  }
};
class RES_General_GetData {
 public:
  std::vector<REQ_General_GetData_Control> data;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(data);
  }
  // The first entry the asking record matches (a user-data record matches any schema); none
  // when no entry does.
  const REQ_General_GetData_Control* operator[](const REQ_General_GetData_Control& c) const {
    // The asker c has to stay on the left, because only the left side's isUserData lifts the
    // schema test. If two entries share key "K" under schemas "A" and "B", a user-data asker gets
    // whichever comes first, while a balance asker gets the one with its own schema. The pointer
    // leads into data and lasts no longer than that vector's contents.
    for (const auto& entry : data)
      if (c.Matches(entry)) return &entry;
    return nullptr;
  }
};
class REQ_General_Ads_CheckAvailable : public RequestBase {
 public:
  // The answer holds no keys, only counters in the order asked. The counters for adKey[2] are
  // data[2], so the caller has to keep this list until the answer arrives and check the size of
  // data before indexing.
  std::vector<std::string> adKey;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(adKey);
  }
};
class RES_General_Ads_CheckAvailable {
 public:
  std::vector<RES_General_Ads_CheckAvailable_Item> data;  // one per key asked, in order
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(data);
  }
};
class REQ_General_Ads_Show : public RequestBase {
 public:
  base::Text adKey;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(adKey);
  }
};
class RES_General_Ads_Show {
 public:
  bool isSuccess = false;
  // Null when the answer carries no counters. It is independent of isSuccess, so it has to be
  // tested even after a success.
  std::optional<RES_General_Ads_CheckAvailable_Item> data;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(isSuccess);
    HALVANE_M_(data);
  }
};
class REQ_General_PlayTutorial : public RequestBase {
 public:
  base::Text tutorialKey;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(tutorialKey);
  }
};
// Another user's hero as other clients show it (network rooms, test spawns): the server answers
// from that user's account and selected (else first) hero. The stats are not sent: a client
// works them out from its own balance rows for the key, grade and level.
class REQ_General_GetOtherPlayerData : public RequestBase {
 public:
  int32_t targetUserID = 0;
  int32_t targetServerID = 0;  // 0: the user's own game server
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(targetUserID);
    HALVANE_M_(targetServerID);
  }
};
// Without a success flag, an answer that brought nothing shows up only as defaults: id 0, level 0
// and empty names.
class RES_General_GetOtherPlayerData {
 public:
  int32_t UniqueID = 0;
  std::string Nickname;
  int32_t Level = 0;
  int64_t LastLoginTicks = 0;
  std::string HeroKey;
  int32_t Grade = 0;
  int32_t ServerID = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(UniqueID);
    HALVANE_M_(Nickname);
    HALVANE_M_(Level);
    HALVANE_M_(LastLoginTicks);
    HALVANE_M_(HeroKey);
    HALVANE_M_(Grade);
    HALVANE_M_(ServerID);
  }
};
class RES_General_PlayTutorial {
 public:
  bool isSuccess = false;
  OrderedSet<std::string> TutorialProgress;
  // This and the next dataset hold just the entries that were added or changed. They have to be
  // merged into what the client already has; putting them in its place would lose every untouched
  // hero and item.
  HeroDatasetMap HeroDataset;
  EquipmentDatasetMap EquipmentItemDataset;
  // Amounts are totals after the operation, not gains. With 500 gold held and 200 earned, the
  // entry reads 700, so the client sets its amount to 700. Adding the entry would give 1200.
  EtcDatasetMap EtcItemDataset;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(isSuccess);
    HALVANE_M_(TutorialProgress);
    HALVANE_M_(HeroDataset);
    HALVANE_M_(EquipmentItemDataset);
    HALVANE_M_(EtcItemDataset);
  }
};

// ---- whole balance schemas through the download cache (protocol 10003) ----
class REQ_General_GetVCBalanceData : public RequestBase {
 public:
  // Schema name to the cached (timestamp, size); (0, 0) when nothing is cached.
  std::map<std::string, std::pair<int64_t, int32_t>> requestSchema;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    // The JSON name is written out here, unlike in lists that use HALVANE_M_. Renaming the field
    // leaves the wire name alone, and changing the wire name means editing the literal.
    v("requestSchema", s.requestSchema);
  }
};
// One schema's side of the cache exchange. The request states the timestamp and size of the cached
// copy, and resType says what became of it: 1 brings a newer payload with its timestamp, 2 lets
// the cached copy stand, and 0 means there is no data.
class RES_General_GetVCBalanceDataSchema {
 public:
  int32_t resType = 0;  // NoData 0, Update 1, NoChange 2
  int64_t timestamp = 0;
  // Null and an empty payload are different states, so test for presence before reading the bytes.
  std::optional<std::vector<uint8_t>> data;  // the schema payload
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("resType", s.resType);
    v("timestamp", s.timestamp);
    v("data", s.data);
  }
};
class RES_General_GetVCBalanceData {
 public:
  // The whole map may be absent too, which is not the same as a map without schemas. Check it
  // before looking up a schema.
  std::optional<base::OrderedMap<std::string, RES_General_GetVCBalanceDataSchema>> data;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("data", s.data);
  }
};

// ---- packages through the download cache (protocols 20000-20003) ----
// One package asked for by its key with the cached (timestamp, size); (0, 0) when nothing is cached.
class REQ_GetPackageData {
 public:
  // Despite its prefix, the class is no request of its own: it does not derive from RequestBase
  // and has no header. It is the payload inside the REQ_GetPackageData_ bodies made below, so a
  // list of ten packages still travels under a single header.
  base::Text key;
  int64_t timestamp = 0;
  int32_t size = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("key", s.key);
    v("timestamp", s.timestamp);
    v("size", s.size);
  }
};
// Works like the schema answer above, but does not repeat the package key. For a single package
// the caller knows the key from its request; for hero packages the key is the map key in
// HeroPackageAnswers.
class RES_GetPackageData {
 public:
  int32_t resType = 0;  // NoData 0, Update 1, NoChange 2
  int64_t timestamp = 0;
  std::optional<std::vector<uint8_t>> data;  // the package record
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("resType", s.resType);
    v("timestamp", s.timestamp);
    v("data", s.data);
  }
};
// Makes a matching pair of classes around the same member name, data. Only the request half
// derives from RequestBase and visits the header.
#define HALVANE_PACKAGE_BODIES_(name, ReqData, ResData)  \
  class REQ_GetPackageData_##name : public RequestBase { \
   public:                                               \
    ReqData data;                                        \
    template <class S, class V>                          \
    static void Members(S& s, V&& v) {                   \
      HeaderMembers(s, v);                               \
      v("data", s.data);                                 \
    }                                                    \
  };                                                     \
  class RES_GetPackageData_##name {                      \
   public:                                               \
    ResData data;                                        \
    template <class S, class V>                          \
    static void Members(S& s, V&& v) {                   \
      v("data", s.data);                                 \
    }                                                    \
  };
// This use yields REQ_GetPackageData_StageBalanceData and RES_GetPackageData_StageBalanceData. The
// full names are pasted together by the preprocessor, so a text search for either won't lead to
// this line.
HALVANE_PACKAGE_BODIES_(StageBalanceData, std::optional<REQ_GetPackageData>,
                        std::optional<RES_GetPackageData>)
HALVANE_PACKAGE_BODIES_(FloorMapData, std::optional<REQ_GetPackageData>, std::optional<RES_GetPackageData>)
HALVANE_PACKAGE_BODIES_(ChapterMonsterData, std::optional<REQ_GetPackageData>,
                        std::optional<RES_GetPackageData>)
// Hero packages: a list asked, answered by hero key.
using HeroPackageAnswers = std::optional<base::OrderedMap<std::string, RES_GetPackageData>>;
// The answer type is passed through an alias because the preprocessor splits arguments at commas
// and does not treat angle brackets as grouping. Writing base::OrderedMap<std::string,
// RES_GetPackageData> here would count as two arguments and the macro call would fail.
HALVANE_PACKAGE_BODIES_(IngameHeroData, std::optional<std::vector<REQ_GetPackageData>>, HeroPackageAnswers)
#undef HALVANE_PACKAGE_BODIES_

// ---- entering a stage (the hub's enter test) ----
class REQ_InGame_EnterStage : public RequestBase {
 public:
  int32_t chapter = 0;
  int32_t stage = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    v("chapter", s.chapter);
    v("stage", s.stage);
  }
};
class RES_InGame_EnterStage {
 public:
  // Read this before the other two values. They default to 0, so copying them from an answer that
  // omitted them would wipe the client's energy display and its charging time.
  bool isSuccess = false;
  double Item_ETC_Energy = 0;
  int64_t LatestEnergyChargingTicks = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("isSuccess", s.isSuccess);
    v("Item_ETC_Energy", s.Item_ETC_Energy);
    v("LatestEnergyChargingTicks", s.LatestEnergyChargingTicks);
  }
};

// ---- in-game (1003-1101) ----
class REQ_InGame_GetFloorDropItem : public RequestBase {
 public:
  int32_t chapter = 0;
  int32_t stage = 0;
  int32_t floor = 0;
  base::Text roomKey;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(chapter);
    HALVANE_M_(stage);
    HALVANE_M_(floor);
    HALVANE_M_(roomKey);
  }
};
class RES_InGame_GetFloorDropItem {
 public:
  DropDataMap dropData;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(dropData);
  }
};
class REQ_InGame_GetFloorDropItemConfirm : public RequestBase {
 public:
  // Names monsters with the kind of key DropDataMap uses. The items themselves are not sent back.
  std::vector<std::string> monsterKey;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(monsterKey);
  }
};
class RES_InGame_GetFloorDropItemConfirm {
 public:
  bool isSuccess = false;
  // Zero is a possible amount of experience, so an absent value needs a number outside that range.
  // An answer without the member keeps -1 and leaves the battle pass untouched.
  int32_t BattlePass_CurrentExp = -1;  // -1: nothing to apply
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(isSuccess);
    HALVANE_M_(BattlePass_CurrentExp);
  }
};
class REQ_InGame_StageClearResult : public RequestBase {
 public:
  int32_t chapter = 0;
  int32_t stage = 0;
  OrderedSet<int32_t> gainStars;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(chapter);
    HALVANE_M_(stage);
    HALVANE_M_(gainStars);
  }
};
// What a cleared (or lost) stage gave and changed.
class RES_InGame_StageClearResult {
 public:
  std::vector<RecordBytes> rewardItems;
  bool isFirstClear = false;
  int32_t UserLevel_Prev = 0;
  int32_t UserLevel_Current = 0;
  double UserExp = 0;
  double UserExpPercent = 0;
  base::OrderedMap<std::string, double> levelUpReward;
  int32_t AutoRewardChapter = 0;
  int32_t MaxClearedChapter = 0;
  int32_t MaxClearedStage = 0;
  HeroDatasetMap HeroDataset;
  EquipmentDatasetMap EquipmentItemDataset;
  EtcDatasetMap EtcItemDataset;
  base::Text adKey;
  // Despite its general name, this holds the ad counters that go with adKey. It can be null and is
  // then no statement about whether an ad may be shown.
  std::optional<RES_General_Ads_CheckAvailable_Item> data;
  base::OrderedMap<std::string, RES_OutGame_Shop_GetItemBuyInfoData> shopItemBuyInfo;
  template <class S, class V>
  static void ClearMembers(S& s, V&& v) {
    // The full list lives in a function of its own so that the derived v2 answer can visit the
    // same fields and then add to them. A field added here therefore appears in both answers.
    HALVANE_M_(rewardItems);
    HALVANE_M_(isFirstClear);
    HALVANE_M_(UserLevel_Prev);
    HALVANE_M_(UserLevel_Current);
    HALVANE_M_(UserExp);
    HALVANE_M_(UserExpPercent);
    HALVANE_M_(levelUpReward);
    HALVANE_M_(AutoRewardChapter);
    HALVANE_M_(MaxClearedChapter);
    HALVANE_M_(MaxClearedStage);
    HALVANE_M_(HeroDataset);
    HALVANE_M_(EquipmentItemDataset);
    HALVANE_M_(EtcItemDataset);
    HALVANE_M_(adKey);
    HALVANE_M_(data);
    HALVANE_M_(shopItemBuyInfo);
  }
  template <class S, class V>
  static void Members(S& s, V&& v) {
    // Visits the shared list and nothing else. The derived class declares its own Members, which
    // hides this one.
    ClearMembers(s, v);
  }
};
class REQ_InGame_Resurrection : public RequestBase {
 public:
  REQ_InGame_ResurrectionType reqType = REQ_InGame_ResurrectionType::CheckResurrectionType;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(reqType);
  }
};
// Deriving from AdCounters places the counters at the top level of the answer.
// RES_InGame_GetStageClearBonusReward carries the same counters nested under data, so the two
// can't be read by the same path.
class RES_InGame_Resurrection : public AdCounters {
 public:
  bool isSuccess = false;
  int32_t resurrectionType = 0;
  int32_t ResurrectionCount_AD = 0;
  int32_t ResurrectionCount_Diamond = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(isSuccess);
    HALVANE_M_(resurrectionType);
    HALVANE_M_(ResurrectionCount_AD);
    HALVANE_M_(ResurrectionCount_Diamond);
    AdMembers(s, v);
  }
};
class REQ_InGame_GetReward_Item_Choice_Boss : public RequestBase {
 public:
  base::Text dataKey;
  base::Text adKey;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(dataKey);
    HALVANE_M_(adKey);
  }
};
class RES_InGame_GetReward_Item_Choice_Boss : public AdCounters {
 public:
  bool isSuccess = false;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(isSuccess);
    AdMembers(s, v);
  }
};
class REQ_InGame_GetStageClearBonusReward : public RequestBase {
 public:
  bool isFirstClear = false;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(isFirstClear);
  }
};
class RES_InGame_GetStageClearBonusReward {
 public:
  bool isSuccess = false;
  std::vector<RecordBytes> rewardItems;
  EtcDatasetMap EtcItemDataset;
  base::Text adKey;
  std::optional<RES_General_Ads_CheckAvailable_Item> data;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(isSuccess);
    HALVANE_M_(rewardItems);
    HALVANE_M_(EtcItemDataset);
    HALVANE_M_(adKey);
    HALVANE_M_(data);
  }
};
// Sends the line-up together with the stage. Its answer already contains dropData, which the first
// form of stage entry gets separately through REQ_InGame_GetFloorDropItem, one floor at a time.
class REQ_InGame_EnterStage_v2 : public RequestBase {
 public:
  int32_t chapter = 0;
  int32_t stage = 0;
  int32_t SelectedHeroTeam = 0;          // the line-up number
  std::vector<int32_t> CurrentHeroTeam;  // hero indexes of that line-up
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(chapter);
    HALVANE_M_(stage);
    HALVANE_M_(SelectedHeroTeam);
    HALVANE_M_(CurrentHeroTeam);
  }
};
class RES_InGame_EnterStage_v2 {
 public:
  bool isSuccess = false;
  double Item_ETC_Energy = 0;
  int64_t LatestEnergyChargingTicks = 0;
  DropDataMap dropData;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(isSuccess);
    HALVANE_M_(Item_ETC_Energy);
    HALVANE_M_(LatestEnergyChargingTicks);
    HALVANE_M_(dropData);
  }
};
// The energy of an entry whose load never finished, asked back; the server grants it once, for
// an entry it saw no play of.
class REQ_InGame_ReturnStageEntry : public RequestBase {
 public:
  int32_t chapter = 0;
  int32_t stage = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(chapter);
    HALVANE_M_(stage);
  }
};
class RES_InGame_ReturnStageEntry {
 public:
  // Because the grant is made once, a repeat of the same request can come back false even though
  // the first one succeeded.
  bool isSuccess = false;
  double Item_ETC_Energy = 0;
  int64_t LatestEnergyChargingTicks = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(isSuccess);
    HALVANE_M_(Item_ETC_Energy);
    HALVANE_M_(LatestEnergyChargingTicks);
  }
};
// Combines two older bodies: the stage result of REQ_InGame_StageClearResult and the monster keys
// of REQ_InGame_GetFloorDropItemConfirm. isClear is stated explicitly and starts false, so a
// result in which it was not set counts as a stage that was not cleared.
class REQ_InGame_StageClearResult_v2 : public RequestBase {
 public:
  int32_t chapter = 0;
  int32_t stage = 0;
  std::vector<std::string> monsterKey;
  bool isClear = false;
  OrderedSet<int32_t> gainStars;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(chapter);
    HALVANE_M_(stage);
    HALVANE_M_(monsterKey);
    HALVANE_M_(isClear);
    HALVANE_M_(gainStars);
  }
};
class RES_InGame_StageClearResult_v2 : public RES_InGame_StageClearResult {
 public:
  int32_t BattlePass_CurrentExp = -1;  // -1: nothing to apply
  template <class S, class V>
  static void Members(S& s, V&& v) {
    // S is this derived class here, so the inherited fields and the one below go into the same
    // object. An unqualified call to Members in this place would find this very function and
    // recurse without end.
    ClearMembers(s, v);
    HALVANE_M_(BattlePass_CurrentExp);
  }
};

// ---- main menu (2000-2007; the hub declares 2004, 2006 and 2008-2010) ----
class RES_OutGame_MainMenu_UpdateUserEnergy {
 public:
  double Item_ETC_Energy = 0;
  int64_t LatestEnergyChargingTicks = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(Item_ETC_Energy);
    HALVANE_M_(LatestEnergyChargingTicks);
  }
};
class REQ_OutGame_MainMenu_GetItemSlotCount : public RequestBase {
 public:
  // The three checks are independent and all start false, so the caller has to switch on each
  // count it wants.
  bool Check_Inventory_WeaponTab = false;
  bool Check_Inventory_ArmorTab = false;
  bool Check_Hero = false;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(Check_Inventory_WeaponTab);
    HALVANE_M_(Check_Inventory_ArmorTab);
    HALVANE_M_(Check_Hero);
  }
};
class RES_OutGame_MainMenu_GetItemSlotCount {
 public:
  // A 0 alone doesn't tell an empty tab from a count the answer left out. Use only the counts
  // whose check was switched on in the request.
  int32_t CurrentCount_Inventory_WeaponTab = 0;
  int32_t CurrentCount_Inventory_ArmorTab = 0;
  int32_t CurrentCount_Hero = 0;
  int32_t MaxSlotCount_Inventory_WeaponTab = 0;
  int32_t MaxSlotCount_Inventory_ArmorTab = 0;
  int32_t MaxSlotCount_Hero = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(CurrentCount_Inventory_WeaponTab);
    HALVANE_M_(CurrentCount_Inventory_ArmorTab);
    HALVANE_M_(CurrentCount_Hero);
    HALVANE_M_(MaxSlotCount_Inventory_WeaponTab);
    HALVANE_M_(MaxSlotCount_Inventory_ArmorTab);
    HALVANE_M_(MaxSlotCount_Hero);
  }
};
class REQ_OutGame_MainMenu_GetStarReward : public RequestBase {
 public:
  int32_t chapter = 0;
  int32_t rewardIndex = 0;
  bool isAdReward = false;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(chapter);
    HALVANE_M_(rewardIndex);
    HALVANE_M_(isAdReward);
  }
};
class RES_OutGame_MainMenu_GetStarReward {
 public:
  bool isSuccess = true;  // an answer that leaves the flag out counts as carried out
  std::vector<RecordBytes> rewardItems;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(isSuccess);
    HALVANE_M_(rewardItems);
  }
};
class REQ_OutGame_MainMenu_GetHotTimeReward : public RequestBase {
 public:
  base::Text rewardKey;
  // The device's offset from UTC in whole minutes: the server tests the window in the player's
  // hours.
  int32_t utcOffsetMinutes = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(rewardKey);
    // The value is signed: a device at UTC+9 sends 540, one at UTC-3:30 sends -210.
    HALVANE_M_(utcOffsetMinutes);
  }
};
class RES_OutGame_MainMenu_GetHotTimeReward {
 public:
  // This flag is the whole answer, and it starts true. An empty JSON object is therefore read as a
  // success, and a refusal has to be sent as an explicit false.
  bool isSuccess = true;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(isSuccess);
  }
};
class RES_OutGame_MainMenu_GetInstantReward {
 public:
  bool isSuccess = false;
  int32_t errorCode = 0;
  // The ad counters are declared one by one instead of coming from AdCounters, and two
  // Instance_Ads_Reward members stand between them in the list. The class is thus no AdCounters,
  // and code written for that type does not accept it.
  bool canShowAds = false;
  int32_t Instance_Ads_Reward_MaxCountDay = 0;
  int64_t Instance_Ads_Reward_Get_Time = 0;
  int64_t AdLatestShowedTimeTicks = 0;
  int32_t AdShowedCount = 0;
  int32_t AdDailyUseTickCount = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(isSuccess);
    HALVANE_M_(errorCode);
    HALVANE_M_(canShowAds);
    HALVANE_M_(Instance_Ads_Reward_MaxCountDay);
    HALVANE_M_(Instance_Ads_Reward_Get_Time);
    HALVANE_M_(AdLatestShowedTimeTicks);
    HALVANE_M_(AdShowedCount);
    HALVANE_M_(AdDailyUseTickCount);
  }
};
class REQ_OutGame_MainMenu_GetDailyCheckInReward : public RequestBase {
 public:
  base::Text rewardKey;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(rewardKey);
  }
};
class RES_OutGame_MainMenu_GetDailyCheckInReward {
 public:
  // Success is assumed when the flag is missing, while the dates and the count then read as 0. A
  // caller that stores those values has to allow for this combination.
  bool isSuccess = true;
  int64_t startDate = 0;
  int64_t lastReceivedDate = 0;
  int32_t receivedCount = 0;
  std::vector<RecordBytes> rewardItems;
  HeroDatasetMap HeroDataset;
  EquipmentDatasetMap EquipmentItemDataset;
  EtcDatasetMap EtcItemDataset;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(isSuccess);
    HALVANE_M_(startDate);
    HALVANE_M_(lastReceivedDate);
    HALVANE_M_(receivedCount);
    HALVANE_M_(rewardItems);
    HALVANE_M_(HeroDataset);
    HALVANE_M_(EquipmentItemDataset);
    HALVANE_M_(EtcItemDataset);
  }
};

// ---- shop (3000-3001; the hub declares the answer of 3001) ----
class REQ_OutGame_Shop_GetItemBuyInfo : public RequestBase {
 public:
  std::vector<std::string> shopKeyList;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(shopKeyList);
  }
};
class RES_OutGame_Shop_GetItemBuyInfo {
 public:
  // Answers are found by shop key, so the caller does not depend on the order of shopKeyList.
  base::OrderedMap<std::string, RES_OutGame_Shop_GetItemBuyInfoData> data;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(data);
  }
};
class REQ_OutGame_Shop_BuyItem : public RequestBase {
 public:
  base::Text shopKey;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(shopKey);
  }
};

// ---- inventory (3100-3104; the hub declares the answer of 3100) ----
class REQ_OutGame_Inventory_ExpandSlot : public RequestBase {
 public:
  int32_t tabIndex = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(tabIndex);
  }
};
// The answer does not say which tab it is about. The caller has to remember the tabIndex it sent
// in order to apply the two counts to the right one.
class RES_OutGame_Inventory_ExpandSlot {
 public:
  bool isSuccess = false;
  double Item_ETC_Diamond = 0;
  int32_t InventorySlotExpandCount = 0;
  int32_t currentSlotCount = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(isSuccess);
    HALVANE_M_(Item_ETC_Diamond);
    HALVANE_M_(InventorySlotExpandCount);
    HALVANE_M_(currentSlotCount);
  }
};
class REQ_OutGame_Inventory_SellItem : public RequestBase {
 public:
  // The pairs (0, 5) and (1, 3) name the weapon in slot 5 and the armour in slot 3. Both halves
  // are int32_t, so swapping tab and slot compiles and names a different item.
  std::vector<std::pair<int32_t, int32_t>> itemList;  // (tab, slot)
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(itemList);
  }
};
class RES_OutGame_Inventory_SellItem {
 public:
  EquipmentDatasetMap EquipmentItemDataset;
  // The gold of the sale, as distinct from Item_ETC_Gold, the amount held afterwards. Selling for
  // 250 with 1000 in hand gives 250 here and 1250 there, so only one of the two may be applied to
  // the balance.
  double sellGold = 0;
  double Item_ETC_Gold = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(EquipmentItemDataset);
    HALVANE_M_(sellGold);
    HALVANE_M_(Item_ETC_Gold);
  }
};
class REQ_OutGame_Inventory_UseETCItem : public RequestBase {
 public:
  base::Text useItemKey;
  double useItemCount = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(useItemKey);
    HALVANE_M_(useItemCount);
  }
};
class RES_OutGame_Inventory_UseETCItem {
 public:
  // One answer covers items with very different effects: boxes, consumables and heroes. Whatever a
  // given item does not produce can be left out and then reads as empty or 0, so an empty field is
  // no sign of failure; this flag is.
  bool isSuccess = false;
  double remainItemCount = 0;
  std::vector<RecordBytes> RandomBoxRewardData;
  base::Text GetEtcItemKey;
  double GetEtcItemCount = 0;
  double TotalEtcItemCount = 0;
  HeroDatasetMap GetHeroData;
  std::vector<int32_t> autoDissolutionRewardIndex;
  base::OrderedMap<std::string, double> autoDissolutionRewardItems;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(isSuccess);
    HALVANE_M_(remainItemCount);
    HALVANE_M_(RandomBoxRewardData);
    HALVANE_M_(GetEtcItemKey);
    HALVANE_M_(GetEtcItemCount);
    HALVANE_M_(TotalEtcItemCount);
    HALVANE_M_(GetHeroData);
    HALVANE_M_(autoDissolutionRewardIndex);
    HALVANE_M_(autoDissolutionRewardItems);
  }
};
class REQ_OutGame_Inventory_SetLock : public RequestBase {
 public:
  int32_t tabIndex = 0;
  int32_t itemIndex = 0;
  // Carries the wanted state and not a toggle, so sending the same request twice asks for the same
  // result.
  bool isLock = false;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(tabIndex);
    HALVANE_M_(itemIndex);
    HALVANE_M_(isLock);
  }
};
class RES_OutGame_Inventory_SetLock {
 public:
  bool isLock = false;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(isLock);
  }
};

// ---- heroes (3200-3211; the hub declares the answer of 3200) ----
class RES_OutGame_Hero_ExpandSlot {
 public:
  bool isSuccess = false;
  double Item_ETC_Diamond = 0;
  int32_t InventorySlotExpandCount_3 = 0;
  int32_t currentSlotCount = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(isSuccess);
    HALVANE_M_(Item_ETC_Diamond);
    HALVANE_M_(InventorySlotExpandCount_3);
    HALVANE_M_(currentSlotCount);
  }
};
class REQ_OutGame_Hero_SetLineup : public RequestBase {
 public:
  int32_t teamIndex = 0;                                              // the line-up number
  base::OrderedMap<int32_t, std::pair<int32_t, int32_t>> lineupData;  // slot to formation (x, y)
  std::vector<int32_t> equipIndex;                                    // hero indexes
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(teamIndex);
    HALVANE_M_(lineupData);
    HALVANE_M_(equipIndex);
  }
};
class RES_OutGame_Hero_SetLineup {
 public:
  // The answer has no fields, but it still needs a Members function so that it can be handled like
  // the other bodies. The parameters are unnamed because nothing uses them.
  template <class S, class V>
  static void Members(S&, V&&) {}
};
// Level-ups (3203 one level, 3211 to a level): the hero and the currencies after it.
class REQ_OutGame_Hero_LevelUp : public RequestBase {
 public:
  int32_t heroIndex = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(heroIndex);
  }
};
class RES_OutGame_Hero_LevelUp {
 public:
  bool isSuccess = false;  // unlike the reward answers, a missing flag is a refusal
  // Can be null, so check it as well as the flag before replacing the client's hero.
  RecordBytes heroData;
  double Item_ETC_Hero_Exp_0 = 0;
  double Item_ETC_Hero_Exp_1 = 0;
  double Item_ETC_Gold = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(isSuccess);
    HALVANE_M_(heroData);
    HALVANE_M_(Item_ETC_Hero_Exp_0);
    HALVANE_M_(Item_ETC_Hero_Exp_1);
    HALVANE_M_(Item_ETC_Gold);
  }
};
class REQ_OutGame_Hero_LevelUp_n : public RequestBase {
 public:
  int32_t heroIndex = 0;
  int32_t level = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(heroIndex);
    HALVANE_M_(level);
  }
};
// Reuses the inherited fields and their Members. A field added to this class would be skipped in
// silence until the class gets a Members of its own that visits the inherited list too.
class RES_OutGame_Hero_LevelUp_n : public RES_OutGame_Hero_LevelUp {};
class REQ_OutGame_Hero_GradeUp : public RequestBase {
 public:
  int32_t heroIndex = 0;
  std::vector<int32_t> material_heroIndex_type1;
  std::vector<int32_t> material_heroIndex_type2;
  base::OrderedMap<int32_t, std::vector<int32_t>> material_heroIndex_type3;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(heroIndex);
    HALVANE_M_(material_heroIndex_type1);
    HALVANE_M_(material_heroIndex_type2);
    HALVANE_M_(material_heroIndex_type3);
  }
};
class RES_OutGame_Hero_GradeUp {
 public:
  bool isSuccess = false;
  RecordBytes heroData;
  // The upgraded hero comes back as a record, but heroes that are gone have none to send and are
  // listed by index. They have to be deleted separately, since no dataset in this answer mentions
  // them.
  std::vector<int32_t> removeHeroIndexList;
  // Has the same JSON name as the dataset in other answers but a different shape. A changed armour
  // in slot 12 is the tuple (1, 12, record) here, while EquipmentDatasetMap files it under 1 and
  // then 12.
  EquipmentDatasetList EquipmentItemDataset;
  EtcDatasetMap EtcItemDataset;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(isSuccess);
    HALVANE_M_(heroData);
    HALVANE_M_(removeHeroIndexList);
    HALVANE_M_(EquipmentItemDataset);
    HALVANE_M_(EtcItemDataset);
  }
};
class REQ_OutGame_Hero_EquipItem : public RequestBase {
 public:
  int32_t heroIndex = 0;
  int32_t itemTabIndex = 0;
  int32_t itemIndex = 0;
  // One request serves both directions: true puts the item on, false takes it off. The default is
  // false, so equipping has to be asked for explicitly.
  bool equip = false;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(heroIndex);
    HALVANE_M_(itemTabIndex);
    HALVANE_M_(itemIndex);
    HALVANE_M_(equip);
  }
};
// The hero and item after the change, and who wore the item / what the hero wore before
// (-1: no one, nothing).
class RES_OutGame_Hero_EquipItem {
 public:
  RecordBytes heroData;
  RecordBytes itemData;
  int32_t prevHeroIndex = -1;
  RecordBytes prevHeroData;
  // Zero can't stand for nothing here, since tab 0 holds the weapons. Test for -1 before using the
  // tab and slot, and expect prevItemData to be null in that case.
  int32_t prevItemTabIndex = -1;
  int32_t prevItemIndex = -1;
  RecordBytes prevItemData;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(heroData);
    HALVANE_M_(itemData);
    HALVANE_M_(prevHeroIndex);
    HALVANE_M_(prevHeroData);
    HALVANE_M_(prevItemTabIndex);
    HALVANE_M_(prevItemIndex);
    HALVANE_M_(prevItemData);
  }
};
class REQ_OutGame_Hero_Dissolution : public RequestBase {
 public:
  std::vector<int32_t> heroIndexList;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(heroIndexList);
  }
};
class RES_OutGame_Hero_Dissolution {
 public:
  // States what was gained, whereas EtcItemDataset below states what is held afterwards. If 30 of
  // an item are gained on top of 90, this says 30 and the other says 120: show the first, store
  // the second.
  base::OrderedMap<std::string, double> rewardItems;  // item key to amount
  std::vector<int32_t> heroIndexList;
  EquipmentDatasetList EquipmentItemDataset;
  EtcDatasetMap EtcItemDataset;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(rewardItems);
    HALVANE_M_(heroIndexList);
    HALVANE_M_(EquipmentItemDataset);
    HALVANE_M_(EtcItemDataset);
  }
};
class REQ_OutGame_Hero_SetLock : public RequestBase {
 public:
  int32_t heroIndex = 0;
  bool isLock = false;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(heroIndex);
    HALVANE_M_(isLock);
  }
};
class RES_OutGame_Hero_SetLock {
 public:
  bool isLock = false;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(isLock);
  }
};
class REQ_OutGame_Hero_UnequipAllItems : public RequestBase {
 public:
  int32_t heroIndex = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(heroIndex);
  }
};
class RES_OutGame_Hero_UnequipAllItems {
 public:
  RecordBytes heroData;
  // A list, because taking everything off can change several items at once. Each tuple names its
  // tab and slot, so the order does not matter.
  EquipmentDatasetList itemData;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(heroData);
    HALVANE_M_(itemData);
  }
};
class REQ_OutGame_Hero_AutoEquipItems : public RequestBase {
 public:
  int32_t heroIndex = 0;
  std::vector<std::pair<int32_t, int32_t>> itemList;  // (tab, slot)
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(heroIndex);
    HALVANE_M_(itemList);
  }
};
// Equipping several items reports the same things as taking them off, namely the hero and the
// items changed, so the fields and Members are inherited unchanged.
class RES_OutGame_Hero_AutoEquipItems : public RES_OutGame_Hero_UnequipAllItems {};
class REQ_OutGame_Hero_SetAutoDissolution : public RequestBase {
 public:
  bool autoDissolution = false;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(autoDissolution);
  }
};
class RES_OutGame_Hero_SetAutoDissolution {
 public:
  bool autoDissolution = false;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(autoDissolution);
  }
};

// ---- mail (3300-3301) ----
// Mail group key to mail number to mail record.
using MailDatasetMap = base::OrderedMap<std::string, base::OrderedMap<int32_t, RecordBytes>>;
class RES_OutGame_Mail_GetDataset {
 public:
  // A mail is reached in two steps, first by group key and then by number, so a number is
  // meaningful only together with its group.
  MailDatasetMap Items;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(Items);
  }
};
class REQ_OutGame_Mail_ReceiveItem : public RequestBase {
 public:
  std::vector<std::string> ReceiveIDList;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(ReceiveIDList);
  }
};
class RES_OutGame_Mail_ReceiveItem {
 public:
  // Starts as Success, so an answer without a result is read as carried out. The value may be a
  // sum of several bits; compare it with Success, or test the bits one by one.
  ReceiveItemResultType ResultType = ReceiveItemResultType::Success;
  MailDatasetMap Items;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(ResultType);
    HALVANE_M_(Items);
  }
};

// ---- idle hunting (3400-3402) ----
class RES_OutGame_AutoReward_Lookup {
 public:
  // Null means the answer describes no gathered rewards, which differs from a record whose amounts
  // are all 0.
  std::optional<RES_OutGame_AutoReward_Lookup_Data> reward;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(reward);
  }
};
class RES_OutGame_AutoReward_GetReward {
 public:
  ReceiveItemResultType resultType = ReceiveItemResultType::Success;
  std::optional<RES_OutGame_AutoReward_Lookup_Data> reward;
  // Stands outside reward, although the record has a startTicks too, so a start time can be given
  // even when reward is null.
  int64_t startTicks = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(resultType);
    HALVANE_M_(reward);
    HALVANE_M_(startTicks);
  }
};
class REQ_OutGame_AutoReward_GetRewardImmediately : public RequestBase {
 public:
  REQ_OutGame_AutoReward_GetRewardImmediatelyType reqType =
      REQ_OutGame_AutoReward_GetRewardImmediatelyType::CheckUserData;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    HALVANE_M_(reqType);
  }
};
class RES_OutGame_AutoReward_GetRewardImmediately : public AdCounters {
 public:
  bool isSuccess = false;
  int32_t AutoReward_GetRewardImmediatelyCount_Free = 0;
  int32_t AutoReward_GetRewardImmediatelyCount_Ad = 0;
  int32_t AutoReward_GetRewardImmediatelyCount_Diamond = 0;
  std::optional<RES_OutGame_AutoReward_Lookup_Data> reward;
  double Item_ETC_Diamond = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HALVANE_M_(isSuccess);
    HALVANE_M_(AutoReward_GetRewardImmediatelyCount_Free);
    HALVANE_M_(AutoReward_GetRewardImmediatelyCount_Ad);
    HALVANE_M_(AutoReward_GetRewardImmediatelyCount_Diamond);
    HALVANE_M_(reward);
    // The counters are visited between reward and the diamond amount, and so they sit at the same
    // level as both. Their position in the list is their position in the visiting order.
    AdMembers(s, v);
    HALVANE_M_(Item_ETC_Diamond);
  }
};

// ---- boot check answers ----
class RES_StartLoader_ServerCheck {
 public:
  // An answer that leaves the state out counts as open, so maintenance has to be stated
  // explicitly.
  int32_t state = 1;  // 1 open, 2 maintenance
  base::Text comments;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("state", s.state);
    v("comments", s.comments);
  }
};

class RES_StartLoader_GameVersionCheck {
 public:
  // Separate from updateType, and nothing here keeps the two in step. When both are missing they
  // agree on no update: false and 0.
  bool isUpdate = false;
  int32_t appVersion = 0;
  int32_t updateType = 0;  // 0 none, 1 recommended, 2 forced
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("isUpdate", s.isUpdate);
    v("appVersion", s.appVersion);
    v("updateType", s.updateType);
  }
};

class RES_StartLoader_Login {
 public:
  bool isSuccess = false;
  int32_t UniqueID = 0;
  int32_t ServerID = 0;
  int64_t CreateDateTime = 0;  // ticks
  // Social login type to the linked account's id.
  std::optional<std::map<std::string, std::string>> SocialID;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("isSuccess", s.isSuccess);
    v("UniqueID", s.UniqueID);
    v("ServerID", s.ServerID);
    v("CreateDateTime", s.CreateDateTime);
    // The map may be absent, which is not the same as being present without links. Check it before
    // looking up a login type.
    v("SocialID", s.SocialID);
  }
};

// Shares its three members, names and defaults with the login answer but has no creation time and
// no linked accounts, so code that needs those has to get them from a login.
class RES_StartLoader_CreateAccount {
 public:
  bool isSuccess = false;
  int32_t UniqueID = 0;
  int32_t ServerID = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("isSuccess", s.isSuccess);
    v("UniqueID", s.UniqueID);
    v("ServerID", s.ServerID);
  }
};

// Server state, version check and login in one answer; the login part may be absent.
class RES_StartLoader_AllInOne {
 public:
  // Each part is a nested object of the same class the separate check uses, so a member added to
  // one of those classes shows up in both places. Test each part on its own: one being present
  // says nothing about the others.
  std::optional<RES_StartLoader_ServerCheck> serverCheck;
  std::optional<RES_StartLoader_GameVersionCheck> gameVersionCheck;
  std::optional<RES_StartLoader_Login> login;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("serverCheck", s.serverCheck);
    v("gameVersionCheck", s.gameVersionCheck);
    v("login", s.login);
  }
};

#undef HALVANE_M_

}  // namespace halvane
