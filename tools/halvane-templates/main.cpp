#include <string>
#include <vector>

#include "TemplatesTool.h"

int main(int argc, char** argv) {
  return halvane::TemplatesTool::Run(std::vector<std::string>(argv + 1, argv + argc));
}
