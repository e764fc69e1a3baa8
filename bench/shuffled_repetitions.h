// The command line of a bench whose figure is a ratio: five repetitions of each benchmark in
// shuffled order unless the line names how many, so that a burst of the machine's other work falls
// on both sides of the ratio alike (one run of each in turn moved a ratio by 2x within minutes).
#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

namespace halvane::bench {

// argv with the two flags put first where the line gives no repetitions, ended by a null; the
// strings it points at live as long as the program.
inline std::vector<char*> ShuffledRepetitions(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  const bool given = std::any_of(args.begin() + 1, args.end(), [](const char* a) {
    return std::string_view(a).starts_with("--benchmark_repetitions");
  });
  static char repetitions[] = "--benchmark_repetitions=5";
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  if (!given) args.insert(args.begin() + 1, {repetitions, interleaving});
  args.push_back(nullptr);
  return args;
}

}  // namespace halvane::bench
