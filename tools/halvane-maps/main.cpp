/*
 * Passes the arguments, without the program name, to RunMapsTool and returns its exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "halvane-maps/MapsTool.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return halvane::maps::RunMapsTool(args, std::cout, std::cerr);
}
