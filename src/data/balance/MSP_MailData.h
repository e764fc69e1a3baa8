#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/Nullable.h"
#include "base/OrderedMap.h"
#include "data/balance/MSP_ItemData.h"
#include "data/balance/WireRecord.h"

namespace halvane {

// One mail: its box row ("MailBox"), its identity, the attached item entries, the text keys of
// its title and message, when and by whom it was sent.
struct MSP_MailData {
#define MSP_MailData_WIRE(X)        \
  X(base::Text, GroupKey, {})       \
  X(base::Text, UniqueID, {})       \
  X(MSP_ItemDataList, ItemList, {}) \
  X(base::Text, Title, {})          \
  X(base::Text, Message, {})        \
  X(int64_t, SendDateTicks, {})     \
  X(int32_t, SenderID, {})          \
  X(base::Text, SenderNickName, {})
  HALVANE_WIRE_RECORD(MSP_MailData_WIRE)
#undef MSP_MailData_WIRE
};

using MSP_MailDataList = base::List<RecordPtr<MSP_MailData>>;
using MSP_MailDataListMap = std::optional<base::OrderedMap<std::string, MSP_MailDataList>>;

// Wire wrapper: lists of mails by name.
struct MSP_MailDataDictionary {
#define MSP_MailDataDictionary_WIRE(X) X(MSP_MailDataListMap, data, {})
  HALVANE_WIRE_RECORD(MSP_MailDataDictionary_WIRE)
#undef MSP_MailDataDictionary_WIRE
};

}  // namespace halvane
