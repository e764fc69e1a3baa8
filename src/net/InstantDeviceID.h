#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/AccountIdentityLink.h"
#include "hub/HubLinks.h"

namespace halvane {

// The identity of this installation and of the player's account, kept in a small save file of
// its own: the install id made up on the first start, the phone's device id, the nickname and
// the account number the game server gave at login. Every request header carries them.
//
// Each write is on the disk when it returns, held writes or not. A file that exists but cannot be
// read is never taken for an absent one: the install id is not made anew then (that would turn
// the player into a stranger to the server), and the file is left as it is for a later start to
// read; FileProblem says so, and the boot stops before its login rather than log in without it.
class InstantDeviceID : public InstantDeviceIDLink, public AccountIdentityLink {
 public:
  static constexpr std::string_view SaveFileName = "wviWxztIio.es";

  // Wakes as the account identity of this device.
  void Awake() override;
  void OnDestroy() override;
  void Init() override;

  std::string GetDeviceID();
  void SetDeviceID();
  std::string GetRealDeviceID();
  std::string GetNickName() override;
  void SetNickName(const std::string& id);
  int32_t GetUniqueID() override;
  void SetUniqueID(int32_t id);
  std::string FileProblem() const override { return fileProblem_; }

  // The memory copy of what was read or written, under "GetDeviceID", "GetRealDeviceID",
  // "GetNickName" and "GetUniqueID".
  std::map<std::string, std::string, std::less<>> bufferData;
  std::string deviceID;
  std::string RealDeviceID;
  std::string savePath = std::string(SaveFileName);
  // The social sign-in screens keep the account number here while their panel is open.
  int32_t temporaryUniqueID = -1;

  // The hub's identity store, when the hub has one of this kind.
  static InstantDeviceID* FromCore();

 private:
  enum class Read { Value, Absent, Failed };
  // The file's text under key; Failed (logged) when the file could not be read.
  Read LoadFromFile(std::string_view key, std::string& out);
  void SaveToFile(std::string_view key, const std::string& value);
  std::string MakeInstallID();
  std::string FilePath() const;
  std::string fileProblem_;  // the first read or write of the file that failed, named
};

}  // namespace halvane
