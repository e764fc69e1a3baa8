/*
 * Exercises the block cipher and the password-based encryption, from single blocks up to whole
 * buffers. The Rijndael tests compare the cipher's output with known answers and with OpenSSL,
 * then decrypt it to get the input back. The fixture tests go through AESCryption with an
 * AESConfig that is either passed in or taken from platform::Settings, and they also watch what
 * gets logged. Settings is a singleton that outlives a test, so the fixture resets it on the way
 * out.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <numeric>

#include "common/AppSwitch.h"
#include "core/AESCryption.h"
#include "core/Rijndael.h"
#include "platform/LogSink.h"
#include "platform/Settings.h"
#include "support/TestSupport.h"

namespace halvane {
namespace {

using testsupport::FromHex;
using testsupport::ToHex;

// FIPS-197 appendix C (16-byte blocks) and the Rijndael reference vectors of Brian Gladman for
// the wider blocks, all with the same plain text prefix.
TEST(Rijndael, KnownAnswers) {
  struct Case {
    const char* key;
    const char* plain;
    // The three fields are hex. The block size has no field of its own: it is the length of plain,
    // so 32, 48, 56 and 64 digits select blocks of 16, 24, 28 and 32 bytes.
    const char* cipher;
  };
  const Case cases[] = {
      {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
       "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {"000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
       "dda97ca4864cdfe06eaf70a0ec0d7191"},
      {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "00112233445566778899aabbccddeeff",
       "8ea2b7ca516745bfeafc49904b496089"},
      {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e03707344a4093822299f31d",
       "b24d275489e82bb8f7375e0d5fcdb1f481757c538b65148a"},
      {"2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe",
       "3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa9",
       "02fafc200176ed05deb8edb82a3555b0b10d47a388dfd59cab2f6c11"},
      {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8",
       "7d15479076b69a46ffb3b3beae97ad8313f622f67fedb487de9f06b9ed9c8f19"},
      {"2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da5",
       "3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8",
       "5d7101727bb25781bf6715b0e6955282b9610e23a43c2eb062699f0ebf5887b2"},
      {"2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe",
       "3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8",
       "a49406115dfb30a40418aafa4869b7c6a886ff31602a7dd19c889dc64f7e4e7a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cipher);
    const auto plain = FromHex(c.plain);
    auto r = Rijndael::Create(FromHex(c.key), plain.size());
    // Has to be an ASSERT, since r is dereferenced below and an empty optional must not be.
    ASSERT_TRUE(r.has_value());
    // The block calls get bare pointers without a length, so both buffers must already hold one
    // full block.
    std::vector<uint8_t> out(plain.size()), back(plain.size());
    r->EncryptBlock(plain.data(), out.data());
    EXPECT_EQ(c.cipher, ToHex(out));
    r->DecryptBlock(out.data(), back.data());
    EXPECT_EQ(c.plain, ToHex(back));
  }
  // Each call has one bad size next to a size that the table above shows to be accepted, so the
  // refusal can be pinned on the 15-byte key or the 33-byte block.
  EXPECT_FALSE(Rijndael::Create(std::vector<uint8_t>(15), 32).has_value());
  EXPECT_FALSE(Rijndael::Create(std::vector<uint8_t>(32), 33).has_value());
}

// 16-byte blocks must agree with OpenSSL's AES-256-CBC byte for byte, padding included.
TEST(Rijndael, CbcMatchesOpenSslInAesMode) {
  std::vector<uint8_t> key(32), iv(16);
  std::iota(key.begin(), key.end(), uint8_t{7});
  std::iota(iv.begin(), iv.end(), uint8_t{200});
  auto r = Rijndael::Create(key, 16);
  ASSERT_TRUE(r.has_value());
  // The lengths sit around the block edge. Padding always adds something: 15 bytes become 16,
  // while 0 becomes 16 and 16 becomes 32 because a whole padding block follows.
  for (size_t len : {0u, 1u, 15u, 16u, 17u, 100u}) {
    std::vector<uint8_t> plain(len);
    std::iota(plain.begin(), plain.end(), uint8_t{1});
    // CBC padding adds at most one block, so len + 16 is enough room for OpenSSL; the surplus is
    // cut off below.
    std::vector<uint8_t> expected(len + 16);
    int n1 = 0, n2 = 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.data(), iv.data());
    EVP_EncryptUpdate(ctx, expected.data(), &n1, plain.data(), static_cast<int>(plain.size()));
    // The final call writes the padded last block, which must land behind the n1 bytes already
    // there. For 17 bytes the update yields 16 and this call another 16.
    EVP_EncryptFinal_ex(ctx, expected.data() + n1, &n2);
    EVP_CIPHER_CTX_free(ctx);
    expected.resize(static_cast<size_t>(n1 + n2));

    SCOPED_TRACE(len);
    const auto cipher = r->EncryptCbc(plain, iv);
    EXPECT_EQ(ToHex(expected), ToHex(cipher));
    auto back = r->DecryptCbc(cipher, iv);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(plain, *back);
  }
}

class AESCryptionTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::Settings::Instance().Reset(); }
  // Declared before the capture, so it is in force first and is undone last.
  AppSwitch::Scoped switches{true};
  platform::LogCapture capture;
};

TEST_F(AESCryptionTest, RoundTripWithWholeAndPartialBlocks) {
  const AESConfig config("bundle-pass", "bundle-salt-01");
  for (size_t len : {0u, 31u, 32u, 33u, 1000u}) {
    std::vector<uint8_t> plain(len);
    std::iota(plain.begin(), plain.end(), uint8_t{3});
    auto cipher = AESCryption::Encryption(plain, config);
    ASSERT_TRUE(cipher.has_value());
    // The block here is 32 bytes, not 16, and padding is always added: 31 bytes give 32, 32 give
    // 64, and 1000 give (31 + 1) * 32 = 1024.
    EXPECT_EQ((len / 32 + 1) * 32, cipher->size());
    auto back = AESCryption::Decryption(*cipher, config);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(plain, *back);
  }
  // Success must be silent; the failure test below relies on one log line per failed call.
  EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(AESCryptionTest, WrongKeyOrDamagedDataFailsCleanly) {
  const std::vector<uint8_t> plain = {'B', 'u', 'n', 'd', 'l', 'e', '1'};
  const auto cipher = *AESCryption::Encryption(plain, AESConfig("bundle-pass", "bundle-salt-01"));
  // Seven plain bytes encrypt to one 32-byte block, so dropping a byte leaves 31, which is no
  // longer a whole number of blocks.
  const std::vector<uint8_t> truncated(cipher.begin(), cipher.end() - 1);
  struct Case {
    const char* what;
    AESConfig config;
    std::vector<uint8_t> data;
  };
  const Case cases[] = {
      {"wrong password", AESConfig("bundle-pasS", "bundle-salt-01"), cipher},
      {"wrong salt", AESConfig("bundle-pass", "bundle-salt-02"), cipher},
      {"empty asset", AESConfig(), cipher},
      {"truncated", AESConfig("bundle-pass", "bundle-salt-01"), truncated},
      {"empty data", AESConfig("bundle-pass", "bundle-salt-01"), {}},
  };
  for (const auto& c : cases) {
    // Cleared for each case so that the count of one below belongs to this call and not to an
    // earlier one.
    capture.Clear();
    EXPECT_FALSE(AESCryption::Decryption(c.data, c.config).has_value()) << c.what;
    // Stops the test if nothing was logged, because the next lines read element 0.
    ASSERT_EQ(1u, capture.Lines().size()) << c.what;
    EXPECT_EQ(platform::LogLevel::Error, capture.Lines()[0].level);
    EXPECT_EQ(std::string::npos, capture.Lines()[0].text.find("bundle-pass"))
        << "the secret stays out of logs";
  }
}

TEST_F(AESCryptionTest, KeyMaterialComesFromTheSettings) {
  ASSERT_TRUE(platform::Settings::Instance().LoadFile(testsupport::SourceDir() / "config/halvane.conf"));
  const AESConfig committed = AESConfig::Load();
  EXPECT_FALSE(committed.Password().empty());
  EXPECT_FALSE(committed.Salt().empty());

  // These values replace the ones just loaded from the file, so the decryption below can succeed
  // only with them.
  platform::Settings::Instance().Set("aes.password", "from-test");
  platform::Settings::Instance().Set("aes.salt", "salt-from-test");
  const std::vector<uint8_t> plain = {1, 2, 3};
  const auto cipher = *AESCryption::Encryption(plain, AESConfig("from-test", "salt-from-test"));
  // Without a config argument the key material is taken from the settings. The data was encrypted
  // with an explicit config of the same two strings, so getting the plain bytes back shows that
  // both routes lead to the same key.
  auto back = AESCryption::Decryption(cipher);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(plain, *back);
}

}  // namespace
}  // namespace halvane
