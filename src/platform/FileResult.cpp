/*
 * Gives each storage error its name for messages; a value outside the enum falls past the switch
 * and becomes "Unknown".
 */
#include "platform/FileResult.h"

namespace platform {

const char* FileErrorName(FileError error) {
  switch (error) {
    case FileError::None:
      return "None";
    case FileError::InvalidName:
      return "InvalidName";
    case FileError::NotFound:
      return "NotFound";
    case FileError::Unreadable:
      return "Unreadable";
    case FileError::WriteFailed:
      return "WriteFailed";
  }
  return "Unknown";
}

}  // namespace platform
