/*
 * Turns one command line into converted balance sheets, composed packages or a blank sheet.
 * RunSheetsTool picks the command, and the command checks its options with ParseOptions and
 * Require before it touches a file. Convert and Build share ConvertFile, which takes a sheet from
 * JSON text to payload bytes and reports its own failures, so its callers only pass on an exit
 * status. Build holds the payloads and the encrypted copies in memory until its first write.
 * Results go to out and complaints to err, which keeps a payload on standard output free of
 * messages.
 */
#include "halvane-sheets/SheetsTool.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "data/balance/BalanceRecords.h"
#include "data/balance/LocalCopyCipher.h"
#include "data/balance/MSPDictionarySet.h"
#include "data/balance/MSPManager.h"
#include "halvane-sheets/PackageBuild.h"
#include "halvane-sheets/SheetJson.h"
#include "platform/AtomicFile.h"
#include "platform/Settings.h"

namespace halvane::sheets {

namespace fs = std::filesystem;

namespace {

// BadUsage is for a command line that cannot be carried out as written, Failed for a sheet, file
// or key that lets a well-formed one down. An unknown schema name counts as Failed.
constexpr int Done = 0;
constexpr int Failed = 1;
constexpr int BadUsage = 2;

constexpr std::string_view Usage =
    "usage: halvane-sheets convert --schema NAME --sheet FILE [-o OUT]\n"
    "       halvane-sheets build --sheets DIR --out DIR [--local-copies DIR] [--config FILE]\n"
    "       halvane-sheets packages --sheets DIR --out DIR\n"
    "       halvane-sheets skeleton --schema NAME\n";

// "--name value" options after the command; a repeated or unknown option, or one without its
// value, is a usage error.
std::optional<std::map<std::string, std::string>> ParseOptions(std::span<const std::string> args,
                                                               std::initializer_list<std::string_view> known,
                                                               std::ostream& err) {
  std::map<std::string, std::string> options;
  for (size_t i = 0; i < args.size(); ++i) {
    // Options come in pairs: args[i] is the name and args[i + 1] its value, taken whatever it
    // looks like. "--schema --sheet" therefore gives --schema the value "--sheet".
    const std::string& name = args[i];
    if (std::find(known.begin(), known.end(), name) == known.end()) {
      err << "halvane-sheets: unknown option " << name << "\n";
      return std::nullopt;
    }
    if (i + 1 >= args.size()) {
      err << "halvane-sheets: " << name << " needs a value\n";
      return std::nullopt;
    }
    // emplace refuses a key that is already there, which is how a repeated option is noticed. The
    // ++i also steps over the value, so the loop goes on at the next name.
    if (!options.emplace(name, args[++i]).second) {
      err << "halvane-sheets: " << name << " given twice\n";
      return std::nullopt;
    }
  }
  return options;
}

// Checks presence alone: an option given with an empty value passes and is left for the command to
// deal with.
bool Require(const std::map<std::string, std::string>& options, std::initializer_list<std::string_view> names,
             std::ostream& err) {
  for (std::string_view name : names) {
    if (!options.count(std::string(name))) {
      err << "halvane-sheets: " << name << " is required\n" << Usage;
      return false;
    }
  }
  return true;
}

// Names no file, so Build writes the file name in front of it on the same line.
void ReportUnknownSchema(std::string_view schema, std::ostream& err) {
  err << "halvane-sheets: \"" << schema << "\" is not one of the fifty balance schemas; no payload\n";
}

// The payload of one sheet file, or none with the failure reported.
std::optional<std::vector<uint8_t>> ConvertFile(const fs::path& file, std::string_view schema,
                                                std::ostream& err) {
  platform::FileResult<std::string> text = platform::AtomicFile::Read(file);
  if (!text) {
    err << file.string() << ": cannot be read (" << platform::FileErrorName(text.error()) << ")\n";
    return std::nullopt;
  }
  std::string error;
  // Passing the schema makes the reader drop cells of columns the schema does not have, so a
  // remark column holding an object does not fail the sheet.
  std::optional<Sheet> sheet = ReadSheetJson(text.value(), &error, schema);
  if (!sheet) {
    err << file.string() << ": " << schema << ": " << error << "\n";
    return std::nullopt;
  }
  // The conversion ends in one of three ways: unknown schema, an error in a row or column, or a
  // payload. The payload is taken only after the other two are ruled out.
  SheetConversion conversion = MSPDictionarySet::ConvertData(*sheet, schema);
  if (conversion.IsUnknownSchema()) {
    ReportUnknownSchema(schema, err);
    return std::nullopt;
  }
  if (const SheetError* failure = conversion.Error()) {
    err << file.string() << ": " << failure->Message() << "\n";
    return std::nullopt;
  }
  return conversion.Payload();
}

bool WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes, std::ostream& err) {
  // The writer takes a character view, so the bytes are viewed as characters with their length
  // given; zero bytes inside a payload do not end it early.
  const platform::FileStatus status = platform::AtomicFile::Write(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!status) err << path.string() << ": not written: " << status.message() << "\n";
  return status.ok();
}

int Convert(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  auto options = ParseOptions(args, {"--schema", "--sheet", "-o"}, err);
  if (!options || !Require(*options, {"--schema", "--sheet"}, err)) return BadUsage;
  const std::string& schema = options->at("--schema");
  // Tested before the sheet is opened, so a misspelt schema is reported as such even when the file
  // is missing too.
  if (SchemaIndex(schema) < 0) {
    ReportUnknownSchema(schema, err);
    return Failed;
  }
  std::optional<std::vector<uint8_t>> payload = ConvertFile(options->at("--sheet"), schema, err);
  if (!payload) return Failed;
  if (auto target = options->find("-o"); target != options->end()) {
    return WriteFile(target->second, *payload, err) ? Done : Failed;
  }
  out.write(reinterpret_cast<const char*>(payload->data()), static_cast<std::streamsize>(payload->size()));
  // A failed write may show only once the buffer is emptied, so the stream is flushed before its
  // state decides the exit status.
  out.flush();
  return out ? Done : Failed;
}

int Build(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  auto options = ParseOptions(args, {"--sheets", "--out", "--local-copies", "--config"}, err);
  if (!options || !Require(*options, {"--sheets", "--out"}, err)) return BadUsage;
  const fs::path sheets = options->at("--sheets");

  // Every sheet file, named after its schema, in name order so a build reports the same way
  // each time.
  std::vector<fs::path> files;
  std::error_code ec;
  // The error_code forms report a missing or unreadable folder through ec instead of throwing.
  // Subfolders are not entered, and the extension must be exactly ".json".
  for (fs::directory_iterator it(sheets, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".json" && it->is_regular_file(ec)) files.push_back(it->path());
  }
  if (ec) {
    err << sheets.string() << ": cannot list the sheets: " << ec.message() << "\n";
    return Failed;
  }
  std::sort(files.begin(), files.end());

  // Convert everything first: one bad sheet and nothing is written.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> payloads;
  bool ok = true;
  // A bad sheet does not end the loop, so one run reports the failures of the whole folder.
  for (const fs::path& file : files) {
    const std::string schema = file.stem().string();
    if (SchemaIndex(schema) < 0) {
      err << file.string() << ": ";
      ReportUnknownSchema(schema, err);
      ok = false;
      continue;
    }
    std::optional<std::vector<uint8_t>> payload = ConvertFile(file, schema, err);
    if (!payload) {
      ok = false;
      continue;
    }
    payloads.emplace_back(schema, std::move(*payload));
  }
  if (!ok) {
    err << "halvane-sheets: build failed; nothing written\n";
    return Failed;
  }

  // The local copies are the same payloads, encrypted with the key of the build's settings.
  std::vector<std::pair<fs::path, std::vector<uint8_t>>> writes;
  // The payload is copied, not moved, because the local copies below are encrypted from the same
  // bytes. A sheet NormalStage.json ends up as NormalStage.bytes in the output folder.
  for (auto& [schema, payload] : payloads) {
    writes.emplace_back(fs::path(options->at("--out")) / (schema + ".bytes"), payload);
  }
  if (auto localCopies = options->find("--local-copies"); localCopies != options->end()) {
    // The settings must be loaded before the cipher is made, as FromSettings takes its key from
    // them. Without --config the settings stay as they already are.
    if (auto config = options->find("--config"); config != options->end()) {
      if (!platform::Settings::Instance().LoadFile(config->second)) {
        err << config->second << ": the settings cannot be read; nothing written\n";
        return Failed;
      }
    }
    const LocalCopyCipher cipher = LocalCopyCipher::FromSettings();
    if (!cipher.IsUsable()) {
      err << "halvane-sheets: the local-copy key settings are missing or malformed; nothing written\n";
      return Failed;
    }
    for (const auto& [schema, payload] : payloads) {
      // Encrypting still only fills the list of writes, so a failure here leaves the output
      // folders untouched.
      std::optional<std::vector<uint8_t>> encrypted = cipher.Encrypt(payload);
      if (!encrypted) {
        err << "halvane-sheets: " << schema << ": the local copy could not be encrypted; nothing written\n";
        return Failed;
      }
      // The store reads the asset "<prefix><schema>" as the file <resources>/<asset>.bytes.
      writes.emplace_back(fs::path(localCopies->second) / (MSPManager::LocalCopyPath(schema) + ".bytes"),
                          std::move(*encrypted));
    }
  } else if (options->count("--config")) {
    err << "halvane-sheets: --config only serves --local-copies\n" << Usage;
    return BadUsage;
  }

  for (const auto& [path, bytes] : writes) {
    if (!WriteFile(path, bytes, err)) return Failed;
  }
  // Counts sheets, not files: three sheets with local copies write six files and report 3.
  out << "halvane-sheets: " << payloads.size() << " sheets converted\n";
  return Done;
}

// The stage, hero and chapter packages, each as OUT/<Kind>/<key>.bytes; all or nothing.
int Packages(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  auto options = ParseOptions(args, {"--sheets", "--out"}, err);
  if (!options || !Require(*options, {"--sheets", "--out"}, err)) return BadUsage;
  std::string error;
  // Composing reads and converts the whole folder before any output folder is made, so a sheet
  // error leaves no trace in the target.
  std::optional<std::vector<ComposedPackage>> packages = ComposePackages(options->at("--sheets"), &error);
  if (!packages) {
    err << "halvane-sheets: " << error << "; no package written\n";
    return Failed;
  }
  const fs::path target = options->at("--out");
  for (const ComposedPackage& package : *packages) {
    std::error_code ec;
    // A folder that already exists is no error here, so the many packages of one kind can each ask
    // for it.
    fs::create_directories(target / package.kind, ec);
    if (ec) {
      err << (target / package.kind).string() << ": cannot be made: " << ec.message() << "\n";
      return Failed;
    }
    if (!WriteFile(target / package.kind / (package.key + ".bytes"), package.bytes, err)) return Failed;
  }
  out << "halvane-sheets: " << packages->size() << " packages composed\n";
  return Done;
}

int Skeleton(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  auto options = ParseOptions(args, {"--schema"}, err);
  if (!options || !Require(*options, {"--schema"}, err)) return BadUsage;
  // No separate schema check is needed, because the skeleton is none exactly when the schema is
  // unknown.
  std::optional<std::string> skeleton = SkeletonJson(options->at("--schema"));
  if (!skeleton) {
    ReportUnknownSchema(options->at("--schema"), err);
    return Failed;
  }
  out << *skeleton;
  return out ? Done : Failed;
}

}  // namespace

int RunSheetsTool(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << Usage;
    return BadUsage;
  }
  const std::string& command = args.front();
  const std::span<const std::string> rest = args.subspan(1);
  // What the commands do not catch themselves, such as an exception from a path or stream
  // operation, becomes a message and a Failed status here instead of ending the program.
  try {
    if (command == "convert") return Convert(rest, out, err);
    if (command == "build") return Build(rest, out, err);
    if (command == "skeleton") return Skeleton(rest, out, err);
    if (command == "packages") return Packages(rest, out, err);
    // Help that was asked for goes to out and counts as Done; an empty command line prints the
    // same text to err as BadUsage.
    if (command == "help" || command == "--help" || command == "-h") {
      out << Usage;
      return Done;
    }
  } catch (const std::exception& e) {
    err << "halvane-sheets: " << e.what() << "\n";
    return Failed;
  }
  err << "halvane-sheets: unknown command " << command << "\n" << Usage;
  return BadUsage;
}

}  // namespace halvane::sheets
