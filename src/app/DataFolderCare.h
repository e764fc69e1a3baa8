#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

// What the program does with its data folder around a run, apart from playing: refusing a folder
// that is not one to keep a player's files in, sweeping what killed runs left, stopping a boot
// whose files cannot be kept, and naming the files a run ended without writing.
namespace halvane::app {

// Why `dir` must not hold the player's files, or empty: a file system's root (the files would
// land among the system's), or a folder that holds entries and none of them the game's.
std::string DataFolderRefusal(const std::filesystem::path& dir);

// Removes the temporaries killed writes left in `dir` and the auto test's scratch copies in the
// system's temporary folder whose process is gone; one line on `out` says what went, none when
// nothing did.
void SweepDebris(const std::filesystem::path& dir, std::FILE* out);

// The auto test's scratch copy of the data folder: a fresh name in the system's temporary
// folder that carries this process's id, so that a later start can tell a dead run's copy.
std::string ScratchCopyPrefix();

// During the boot, why the player's files are not being kept (the save's commit failed: a full
// disk, a folder that turned read-only), naming the file; empty while they are.
std::string BootFileProblem();

// The run's exit code once its held writes were written or given up (and named): a run that
// ended without writing some of the player's files did not end well, whatever it played.
int ExitWithUnwrittenFiles(int code);

}  // namespace halvane::app
