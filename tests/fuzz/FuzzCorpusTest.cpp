#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "support/TestSupport.h"

// Every committed corpus file goes through its target once: a decoder that crashes on a
// file that once found a fault fails here, under the sanitizers, on every test run.
TEST(FuzzCorpus, EveryTargetTakesItsCorpus) {
  const auto corpusRoot = testsupport::SourceDir() / "fuzz" / "corpus";
  for (const auto& [name, fn] : fuzz::Targets()) {
    const auto dir = corpusRoot / name;
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      SCOPED_TRACE(entry.path().string());
      EXPECT_EQ(0, fn(bytes.data(), bytes.size()));
    }
  }
}
