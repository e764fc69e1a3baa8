/*
 * Builds request envelopes and turns both envelopes into MessagePack maps and back. NewEnvelope
 * sets the protocol number, a fresh id and, in the log build, the debugging text; the template
 * that calls it then adds the JSON body. A body type without a protocol ends in RefuseRequestType,
 * which only logs. The hub half writes fixed sets of named fields and reads them back through
 * ReadFields, which lets the order vary and unknown names pass.
 */
#include "net/RequestRoot.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "core/GameUtilsCollections.h"

namespace halvane {

namespace {

constexpr int MaxStackFrames = 32;

std::string SystemUserName() {
  const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system names no limit, and the buffer then takes 16384 bytes.
  std::string buffer(size > 0 ? static_cast<size_t>(size) : 16384, '\0');
  passwd entry{};
  passwd* found = nullptr;
  // A return of 0 with found still null means that the user has no entry, so both are checked.
  // pw_name points into buffer; the returned string copies it before buffer goes away.
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
    return found->pw_name;
  const char* user = std::getenv("USER");
  return user ? user : "";
}

std::string StackTraceText() {
  void* frames[MaxStackFrames];
  const int count = backtrace(frames, MaxStackFrames);
  // backtrace_symbols allocates one block for the array and its texts, so only the outer pointer
  // is freed. A failed allocation gives null, and the trace is then empty.
  std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
  std::string text;
  // The first frame is this function.
  for (int i = 1; symbols && i < count; ++i) {
    if (!text.empty()) text += '\n';
    text += symbols.get()[i];
  }
  return text;
}

}  // namespace

std::string RequestRoot::TypeName(const std::type_info& type) {
  int status = 0;
  // The demangled name is allocated with malloc, hence std::free. When demangling fails, the raw
  // type name is used instead.
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  constexpr std::string_view ownNamespace = "halvane::";
  // Only a leading namespace is cut: "halvane::RequestRoot" becomes "RequestRoot", while a mention
  // inside template arguments stays.
  if (name.starts_with(ownNamespace)) name.erase(0, ownNamespace.size());
  return name;
}

std::string RequestRoot::MakeDebuggingText() {
  return "UserName: " + SystemUserName() + ",StackTrace: " + StackTraceText();
}

void RequestRoot::RefuseRequestType(const std::type_info& type) {
  const std::string name = TypeName(type);
  GameUtils::Error("#SignalRManager# 잘못된 리퀘스트 타입 입력 (" + name +
                   "). NetworkDefine.ProtocolRequestTypeMap 참조바람.");
}

RequestRoot RequestRoot::NewEnvelope(NetworkDefine::Protocol protocol) {
  RequestRoot root;
  root.ProtocolType = static_cast<int32_t>(protocol);
  root.RequestGUID = GameUtils::GenerateUniqueID();
  // Outside the log build the text stays null and is sent as nil.
  if (AppSwitch::IsLog()) root.DebuggingText = MakeDebuggingText();
  return root;
}

}  // namespace halvane

namespace platform::hub {

namespace {

void WriteText(msgpack::Writer& w, const base::Text& text) {
  if (text.IsNull())
    w.WriteNil();
  else
    w.WriteString(text.str());
}

// Nil is tested first, so a null text and an empty text stay different after a round trip.
base::Text ReadText(msgpack::Reader& r) {
  if (r.TryReadNil()) return base::Text();
  return base::Text(r.ReadString());
}

// Calls field(name) for each entry of a map; the callback reads the value or returns false,
// and then the value is skipped.
template <class Field>
void ReadFields(msgpack::Reader& r, Field field) {
  msgpack::NestingScope scope(r);
  const uint32_t count = r.ReadMapHeader();
  for (uint32_t i = 0; i < count; ++i) {
    const std::string name = r.ReadString();
    // The callback must consume exactly one value when it returns true. Otherwise the next read
    // would take a leftover value for a name.
    if (!field(name)) r.Skip();
  }
}

}  // namespace

void HubValue<halvane::RequestRoot>::Write(msgpack::Writer& w, const halvane::RequestRoot& v) {
  // The header count must equal the name and value pairs written below; a new field needs 5 here
  // and a branch in Read.
  w.WriteMapHeader(4);
  w.WriteString("ProtocolType");
  w.WriteInt(v.ProtocolType);
  w.WriteString("JSONProtocol");
  WriteText(w, v.JSONProtocol);
  w.WriteString("RequestGUID");
  WriteText(w, v.RequestGUID);
  w.WriteString("DebuggingText");
  WriteText(w, v.DebuggingText);
}

halvane::RequestRoot HubValue<halvane::RequestRoot>::Read(msgpack::Reader& r) {
  // A field absent from the map keeps its default, such as 0 for ProtocolType.
  halvane::RequestRoot v;
  ReadFields(r, [&](const std::string& name) {
    if (name == "ProtocolType")
      v.ProtocolType = r.ReadInt32();
    else if (name == "JSONProtocol")
      v.JSONProtocol = ReadText(r);
    else if (name == "RequestGUID")
      v.RequestGUID = ReadText(r);
    else if (name == "DebuggingText")
      v.DebuggingText = ReadText(r);
    else
      return false;
    return true;
  });
  return v;
}

void HubValue<halvane::ResponseRoot>::Write(msgpack::Writer& w, const halvane::ResponseRoot& v) {
  w.WriteMapHeader(5);
  w.WriteString("rCode");
  w.WriteInt(v.rCode);
  w.WriteString("JSONProtocol");
  WriteText(w, v.JSONProtocol);
  w.WriteString("Error");
  WriteText(w, v.Error);
  w.WriteString("RunTime");
  // RunTime and ServerTime are 64-bit ticks of 100 ns, so 10,000,000 is one second; Read takes
  // them with ReadInt64.
  w.WriteInt(v.RunTime);
  w.WriteString("ServerTime");
  w.WriteInt(v.ServerTime);
}

halvane::ResponseRoot HubValue<halvane::ResponseRoot>::Read(msgpack::Reader& r) {
  halvane::ResponseRoot v;
  ReadFields(r, [&](const std::string& name) {
    if (name == "rCode")
      v.rCode = r.ReadInt32();
    else if (name == "JSONProtocol")
      v.JSONProtocol = ReadText(r);
    else if (name == "Error")
      v.Error = ReadText(r);
    else if (name == "RunTime")
      v.RunTime = r.ReadInt64();
    else if (name == "ServerTime")
      v.ServerTime = r.ReadInt64();
    else
      return false;
    return true;
  });
  return v;
}

}  // namespace platform::hub
