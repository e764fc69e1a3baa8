#pragma once

// What the member declarations in UserSecureDataManager_KeyFamilies.inc name.
#include "base/Vector2.h"
#include "core/common/GameDefine.h"
#include "core/common/MemberEnum.h"
#include "data/balance/ConsumableSchemas.h"
#include "data/balance/MSP_ItemData.h"
#include "data/balance/MSP_MailData.h"
#include "data/save/CharacterSkinData.h"
#include "data/save/IAnalyticsEvents.h"
#include "data/save/PlayerMailJson.h"
#include "engine/Task.h"
