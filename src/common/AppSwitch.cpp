/*
 * Sets the starting values of the single switch state that the AppSwitch accessors read and write,
 * taken from macros the build may predefine.
 */
#include "common/AppSwitch.h"

// Release values unless the build configuration says otherwise.
#ifndef HALVANE_IS_LOG
#define HALVANE_IS_LOG 0
#endif
#ifndef HALVANE_USE_SERVER
#define HALVANE_USE_SERVER 3
#endif
#ifndef HALVANE_IS_GET_SERVER_BALANCE
#define HALVANE_IS_GET_SERVER_BALANCE 1
#endif
#ifndef HALVANE_DB_TYPE
#define HALVANE_DB_TYPE 2
#endif
#ifndef HALVANE_MAP_TYPE
#define HALVANE_MAP_TYPE 2
#endif

namespace halvane {

// Values fill State by position, so keep its field order; 3 becomes UseServerType::Real.
AppSwitch::State AppSwitch::state_ = {
    HALVANE_IS_LOG != 0,
    static_cast<AppSwitch::UseServerType>(HALVANE_USE_SERVER),
    HALVANE_IS_GET_SERVER_BALANCE != 0,
    static_cast<AppSwitch::DBType>(HALVANE_DB_TYPE),
    HALVANE_MAP_TYPE,
};

}  // namespace halvane
