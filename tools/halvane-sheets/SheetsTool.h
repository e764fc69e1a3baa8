#pragma once

// halvane-sheets: balance sheets (JSON) to schema payloads and the encrypted local copies.
//
//   convert --schema NAME --sheet FILE [-o OUT]   one sheet's payload to OUT or standard output
//   build --sheets DIR --out DIR [--local-copies DIR] [--config FILE]
//                                                 every <Schema>.json of DIR to <Schema>.bytes,
//                                                 and the local copies the store reads
//   packages --sheets DIR --out DIR               the stage, hero and chapter packages the local
//                                                 server serves, as OUT/<Kind>/<key>.bytes
//   skeleton --schema NAME                        a one-row sheet with every column empty
//
// A failure (a sheet that does not convert, a file named after no schema, an unusable key)
// is reported with the schema, row and column where it applies, the tool exits non-zero and
// writes nothing.

#include <iosfwd>
#include <span>
#include <string>

namespace halvane::sheets {

// Runs one command line (without the program name); payloads and skeletons go to `out`,
// messages to `err`. Returns the exit status: 0 done, 1 failed, 2 bad usage.
int RunSheetsTool(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace halvane::sheets
