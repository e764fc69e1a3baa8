#pragma once

// The static utilities of the game, in one include.
#include "common/GameUtilsLog.h"
#include "core/GameUtilsCollections.h"
#include "core/GameUtilsObjects.h"
#include "core/GameUtilsTiles.h"
#include "core/GameUtilsTime.h"
#include "core/GameUtilsTimers.h"
