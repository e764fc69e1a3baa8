#pragma once

#include <string>

namespace halvane {

// Key material of the downloaded asset bundles: a password and a salt text. They are settings
// ("aes.password", "aes.salt"), never literals in code, and never logged.
class AESConfig {
 public:
  AESConfig() = default;  // a new asset: both empty
  AESConfig(std::string password, std::string salt)
      : password_(std::move(password)), salt_(std::move(salt)) {}

  // The configured asset; empty texts where a setting is missing.
  static AESConfig Load();

  const std::string& Password() const { return password_; }
  const std::string& Salt() const { return salt_; }

 private:
  std::string password_;
  std::string salt_;
};

}  // namespace halvane
