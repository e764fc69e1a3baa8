#pragma once

// What the member declarations in UserSecureDataManager_KeyFamilies.inc name.
#include "base/Vector2.h"
#include "common/GameDefine.h"
#include "common/MemberEnum.h"
#include "data/balance/ConsumableSchemas.h"
#include "data/balance/MSP_ItemData.h"
#include "data/balance/MSP_MailData.h"
#include "engine/Task.h"
#include "save/CharacterSkinData.h"
#include "save/IAnalyticsEvents.h"
#include "save/PlayerMailJson.h"
