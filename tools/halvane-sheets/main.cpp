/*
 * Passes the arguments after the program name to RunSheetsTool with the standard streams.
 */
#include <iostream>
#include <string>
#include <vector>

#include "halvane-sheets/SheetsTool.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return halvane::sheets::RunSheetsTool(args, std::cout, std::cerr);
}
