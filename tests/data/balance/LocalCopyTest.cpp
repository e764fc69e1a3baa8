/*
 * Follows a local balance copy from encrypted file to readable rows. LocalCopyCipher derives its
 * key from a password and salt, given directly or read from the settings, and ResourceFolderLoader
 * turns a plain asset path into a file's bytes. MSPManager joins the two: in local mode it loads,
 * decrypts and decodes a schema's copy on first use, and in server mode it leaves the copies
 * alone. Settings and AppSwitch are shared by the whole process, so tests that change them put
 * them back or use a scoped switch.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <fstream>

#include "base/Base64.h"
#include "common/AppSwitch.h"
#include "data/balance/LocalCopyCipher.h"
#include "data/balance/LocalCopyKey.h"
#include "data/balance/MSPManager.h"
#include "data/balance/StoreFixtures.h"
#include "data/balance/TextAssetLoader.h"
#include "platform/LogSink.h"
#include "platform/Settings.h"
#include "support/TestSupport.h"

namespace halvane {
namespace {

using testing::CountingLoader;
using testing::KeysOf;
using testing::Payload;
using testing::TestCipher;
using testsupport::FromHex;
using testsupport::ToHex;

// ---- the cipher ----

TEST(LocalCopyCipher, MatchesAnIndependentEncryption) {
  // PBKDF2-HMAC-SHA1 (1000 iterations) and AES-256-CBC computed outside the game.
  const LocalCopyCipher cipher = TestCipher();
  // The calls below dereference the result directly, so an unusable cipher has to stop the test
  // here.
  ASSERT_TRUE(cipher.IsUsable());
  // Four bytes of input are padded to one block of 16.
  EXPECT_EQ("efa01a521d11991c3c70325bb5106c72", ToHex(*cipher.Encrypt(FromHex("81a141c0"))));
  const std::vector<uint8_t> block = FromHex("000102030405060708090a0b0c0d0e0f");
  // Input that already fills a block gets a whole block of padding, so 16 bytes become 32.
  EXPECT_EQ("2b34398ccbf7d241a35ca54a3c96d02ad176e2e86aa8ca21e42660ca8c0666f7",
            ToHex(*cipher.Encrypt(block)));
  const std::vector<uint8_t> plain = *cipher.Decrypt(FromHex("efa01a521d11991c3c70325bb5106c72"));
  // Decrypt does not cut the padding off but replaces it with zeros: 4 bytes of data and 12 zeros.
  EXPECT_EQ("81a141c0000000000000000000000000", ToHex(plain));
}

TEST(LocalCopyCipher, DecryptedBufferKeepsTheInputLength) {
  const LocalCopyCipher cipher = TestCipher();
  // The sizes sit on both sides of the 16-byte block: 15 bytes get 1 byte of padding, 16 get 16,
  // and 100 become 112 with 12.
  for (size_t size : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 100u}) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> plain(size);
    for (size_t i = 0; i < size; ++i) plain[i] = static_cast<uint8_t>(i * 7 + 1);
    const std::vector<uint8_t> encrypted = *cipher.Encrypt(plain);
    const std::vector<uint8_t> decrypted = *cipher.Decrypt(encrypted);
    ASSERT_EQ(encrypted.size(), decrypted.size());
    const size_t padding = encrypted.size() - size;
    EXPECT_TRUE(padding >= 1 && padding <= 16);
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), decrypted.begin()));
    // Decrypt does not tell where the data ends, so whoever reads the buffer has to accept
    // trailing zeros.
    EXPECT_TRUE(std::all_of(decrypted.begin() + static_cast<ptrdiff_t>(size), decrypted.end(),
                            [](uint8_t b) { return b == 0; }));
  }
}

TEST(LocalCopyCipher, RefusesWhatIsNoCiphertextOfItsKey) {
  AppSwitch::Scoped switches(true);
  platform::LogCapture log;
  const LocalCopyCipher cipher = TestCipher();
  const std::vector<uint8_t> encrypted = *cipher.Encrypt(Payload<MSP_Game_Base>({"Game_Base_A"}));
  std::vector<uint8_t> otherSalt = testing::kTestSalt;
  // One changed bit in the salt is enough to give another key.
  otherSalt[0] ^= 1;
  struct Case {
    const char* name;
    LocalCopyCipher cipher;
    std::vector<uint8_t> input;
  };
  const Case cases[] = {
      {"other salt", LocalCopyCipher(testing::kTestPass, otherSalt, testing::kTestIv), encrypted},
      {"other password",
       LocalCopyCipher("HalvaneTestPass0123456789abcdefghijklmnopqrT", testing::kTestSalt, testing::kTestIv),
       encrypted},
      {"not whole blocks", TestCipher(), std::vector<uint8_t>(encrypted.begin(), encrypted.end() - 1)},
      {"empty", TestCipher(), {}},
      {"short salt", LocalCopyCipher(testing::kTestPass, std::vector<uint8_t>(15), testing::kTestIv),
       encrypted},
      {"no password", LocalCopyCipher("", testing::kTestSalt, testing::kTestIv), encrypted},
  };
  // Bad input and unusable ciphers alike give nullopt, not an exception. Each refusal leaves a log
  // line, and that line must not show the password.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    EXPECT_EQ(std::nullopt, c.cipher.Decrypt(c.input));
    EXPECT_FALSE(log.Lines().empty());
    EXPECT_FALSE(log.Contains(testing::kTestPass));
  }
}

// Salt and iv are stored as Base64 text and must both decode to 16 bytes; otherwise the cipher is
// made but reports itself unusable.
TEST(LocalCopyCipher, KeyFromSettings) {
  platform::Settings& settings = platform::Settings::Instance();
  // Encrypted by the directly built cipher, so decrypting it with the one from the settings shows
  // that both have the same key and iv.
  const std::vector<uint8_t> encrypted = *TestCipher().Encrypt(FromHex("c0"));
  struct Case {
    const char* name;
    const char* salt;
    const char* iv;
    bool usable;
  };
  const Case cases[] = {
      {"valid", "AAECAwQFBgcICQoLDA0ODw==", "EBESExQVFhcYGRobHB0eHw==", true},
      {"salt of 15 bytes", "AAECAwQFBgcICQoLDA0O", "EBESExQVFhcYGRobHB0eHw==", false},
      {"iv not Base64", "AAECAwQFBgcICQoLDA0ODw==", "EBESExQVFhcYGRobHB0eH?==", false},
      {"empty iv", "AAECAwQFBgcICQoLDA0ODw==", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.Set(LocalCopyCipher::PassSetting, testing::kTestPass);
    settings.Set(LocalCopyCipher::SaltSetting, c.salt);
    settings.Set(LocalCopyCipher::IvSetting, c.iv);
    const LocalCopyCipher cipher = LocalCopyCipher::FromSettings();
    EXPECT_EQ(c.usable, cipher.IsUsable());
    if (c.usable) {
      // One byte of data and 15 zeros in place of the padding: 2 + 30 hex digits are 16 bytes.
      EXPECT_EQ(FromHex("c0" + std::string(30, '0')), *cipher.Decrypt(encrypted));
    }
  }
  // The settings outlive this test, so values left here would leak into the next one.
  settings.Reset();
}

TEST(LocalCopyCipher, EachPasswordAndSaltGetsItsOwnKeyWhileTheSettingsChange) {
  // The process keeps the keys it derived (and derives a prepared one on a thread): a cipher made
  // after the settings changed, back and forth over more pairs than are kept, must still encrypt
  // as the key derived here from its own pair, whether it was prepared first or not.
  platform::Settings& settings = platform::Settings::Instance();
  struct Case {
    std::string pass;
    const char* salt;
  };
  const Case cases[] = {
      {std::string(testing::kTestPass), "AAECAwQFBgcICQoLDA0ODw=="},
      {std::string(testing::kTestPass), "AQECAwQFBgcICQoLDA0ODw=="},
      {"HalvaneTestPass0123456789abcdefghijklmnopqrT", "AAECAwQFBgcICQoLDA0ODw=="},
      {"another password", "AAECAwQFBgcICQoLDA0ODw=="},
      {"another password", "Dw0NSJzEPWtCTeENHvUQLQ=="},
      {"p", "AAAAAAAAAAAAAAAAAAAAAA=="},
  };
  const std::vector<uint8_t> plain = FromHex("000102030405060708090a0b0c0d0e0f10");
  // The iv stays the same for all pairs, so differing results can only come from the password or
  // salt.
  settings.Set(LocalCopyCipher::IvSetting, "EBESExQVFhcYGRobHB0eHw==");
  // Rounds 0 and 2 prepare the key first, round 1 does not. Going through the pairs three times
  // also brings back keys that may have been dropped in between.
  for (int round = 0; round < 3; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.pass + " " + c.salt + " round " + std::to_string(round));
      settings.Set(LocalCopyCipher::PassSetting, c.pass);
      settings.Set(LocalCopyCipher::SaltSetting, c.salt);
      if (round != 1) PrepareLocalCopyKey();
      const LocalCopyCipher cipher = LocalCopyCipher::FromSettings();
      ASSERT_TRUE(cipher.IsUsable());

      const std::vector<uint8_t> salt = *base::Base64Decode(c.salt);
      std::vector<uint8_t> key(32);
      // Derives the key with OpenSSL directly, so a mix-up among the kept keys cannot hide in the
      // expected value.
      ASSERT_EQ(1, PKCS5_PBKDF2_HMAC(c.pass.data(), static_cast<int>(c.pass.size()), salt.data(),
                                     static_cast<int>(salt.size()), 1000, EVP_sha1(), 32, key.data()));
      // Padding adds at most one block, so 16 spare bytes are enough.
      std::vector<uint8_t> expected(plain.size() + 16);
      int n1 = 0, n2 = 0;
      EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
      EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.data(), testing::kTestIv.data());
      EVP_EncryptUpdate(ctx, expected.data(), &n1, plain.data(), static_cast<int>(plain.size()));
      EVP_EncryptFinal_ex(ctx, expected.data() + n1, &n2);
      EVP_CIPHER_CTX_free(ctx);
      // For 17 bytes of input, the update writes one full block and the final call writes the
      // padded rest: 16 + 16 = 32 bytes out of the 33 reserved.
      expected.resize(static_cast<size_t>(n1 + n2));
      EXPECT_EQ(ToHex(expected), ToHex(*cipher.Encrypt(plain)));
      // A cipher built straight from the pair must agree with the one read from the settings.
      EXPECT_EQ(ToHex(*LocalCopyCipher(c.pass, salt, testing::kTestIv).Encrypt(plain)),
                ToHex(*cipher.Encrypt(plain)));
    }
  }
  settings.Reset();
}

TEST(LocalCopyCipher, CommittedConfigurationHasAUsableKey) {
  platform::Settings& settings = platform::Settings::Instance();
  // Clears first, so a value left by another test cannot stand in for one that the file lacks.
  settings.Reset();
  ASSERT_TRUE(settings.LoadFile(testsupport::SourceDir() / "config" / "halvane.conf"));
  EXPECT_EQ(44u, settings.GetOr(LocalCopyCipher::PassSetting, "").size());
  EXPECT_TRUE(LocalCopyCipher::FromSettings().IsUsable());
  settings.Reset();
}

// ---- asset paths ----

TEST(TextAssetLoader, ReadsFilesUnderItsRootAndRefusesOtherPaths) {
  testsupport::TempDir dir;
  const auto root = dir.path() / "resources";
  std::filesystem::create_directories(root / "Folder");
  // Files carry the ending .bytes, while asset paths are written without it.
  std::ofstream(root / "Folder" / "Name.bytes", std::ios::binary) << "abc";
  // This file really exists, so the refusal of "../outside" comes from the path check and not from
  // a missing file.
  std::ofstream(dir.path() / "outside.bytes", std::ios::binary) << "secret";
  ResourceFolderLoader loader(root);
  EXPECT_EQ((std::vector<uint8_t>{'a', 'b', 'c'}), loader.Load("Folder/Name"));
  EXPECT_EQ(std::nullopt, loader.Load("Folder/Missing"));
  // Covers parent steps, an absolute path, empty and "." segments, a backslash, a drive prefix, an
  // empty path and a trailing slash. The last one needs its explicit length of 7, since the view
  // would otherwise end at the zero byte.
  for (std::string_view path : std::initializer_list<std::string_view>{
           "../outside", "Folder/../../outside", "/etc/passwd", "Folder//Name", "./Folder/Name",
           "Folder\\Name", "C:Folder/Name", "", "Folder/", std::string_view("Fo\0lder", 7)}) {
    EXPECT_FALSE(IsPlainAssetPath(path)) << path;
    EXPECT_EQ(std::nullopt, loader.Load(path)) << path;
  }
  // The store's own paths must pass the same check, or no copy could be loaded.
  EXPECT_TRUE(IsPlainAssetPath(MSPManager::LocalCopyPath("Game_Base")));
}

TEST(TextAssetLoader, ReadsWholeFilesOfEverySize) {
  testsupport::TempDir dir;
  ResourceFolderLoader loader(dir.path());
  // Includes an empty file, which must give an empty vector and not nullopt, and sizes just around
  // 4096 as well as one of many such pieces.
  for (size_t size : {0u, 1u, 4095u, 4096u, 4097u, 70001u}) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> bytes(size);
    // The pattern repeats every 251 bytes, so a piece of 4096 bytes that was lost, doubled or
    // swapped would show.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 131 % 251);
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before Load opens it. Truncating matters because each size reuses the same file.
    std::ofstream(dir.path() / "File.bytes", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
    EXPECT_EQ(bytes, loader.Load("File"));
  }
}

// ---- the store in local-data mode ----

class LocalDataModeTest : public ::testing::Test {
 protected:
  // The members, store included, are built before this body runs. The store therefore has to look
  // at the database type when it is used, not when it is made.
  LocalDataModeTest() {
    AppSwitch::SetIsLog(true);
    AppSwitch::SetCurrentDBType(AppSwitch::DBType::Local);
  }
  // Places an encrypted payload where the store looks for the schema's copy. Call it before the
  // schema is first read, because the store does not load a copy twice by itself. Passing another
  // cipher makes a copy that the store cannot decrypt.
  template <class T>
  void Ship(const std::vector<std::string>& keys, const LocalCopyCipher& cipher = TestCipher()) {
    loader->assets[MSPManager::LocalCopyPath(T::SchemaName)] = *cipher.Encrypt(Payload<T>(keys));
  }
  int LoadsOf(std::string_view schema) { return loader->loads[MSPManager::LocalCopyPath(schema)]; }

  // The order of these members matters: the store is built from the loader, so the loader has to
  // come first.
  AppSwitch::Scoped switches;
  platform::LogCapture log;
  std::shared_ptr<CountingLoader> loader = std::make_shared<CountingLoader>();
  MSPManager store{loader, TestCipher()};
};

TEST_F(LocalDataModeTest, CopiesDecodeToTheirPlainPayloadOnceEach) {
  Ship<MSP_Game_Base>({"Game_Base_B", "Game_Base_A"});
  Ship<MSP_Shot_Type>({"Shot_Type_10000"});
  const auto plain =
      serialization::DecodeSchema<MSP_Game_Base>(Payload<MSP_Game_Base>({"Game_Base_B", "Game_Base_A"}));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->rows.size(), store.Game_Base().size());
  for (const auto& [key, row] : plain->rows) EXPECT_EQ(*row, *store.Game_Base().at(key));
  EXPECT_EQ((std::vector<std::string>{"Game_Base_B", "Game_Base_A"}), KeysOf(store.Game_Base()));
  // Asking for a key by schema name loads the copy too, without a typed read before it.
  EXPECT_TRUE(store.CheckExistKey("Shot_Type", "Shot_Type_10000"));

  // Reads each schema, then two of them again. The count must stay at one load each, including the
  // schemas whose copy is missing.
  ForEachSchemaType([&]<class T>() { store.Schema<T>(); });
  store.Game_Base();
  store.CheckExistKey("Shot_Type", "x");
  for (std::string_view name : SchemaNames) EXPECT_EQ(1, LoadsOf(name)) << name;
  EXPECT_TRUE(log.Lines().empty());  // missing copies read as empty without a line
}

TEST_F(LocalDataModeTest, CopiesThatDoNotReadStayEmptyAndAreNotRetried) {
  std::vector<uint8_t> otherSalt = testing::kTestSalt;
  otherSalt[15] ^= 0x80;
  // The two copies fail at different steps: this one is encrypted with another key, while the next
  // decrypts well but does not hold a dictionary of rows.
  Ship<MSP_Game_Base>({"Game_Base_A"}, LocalCopyCipher(testing::kTestPass, otherSalt, testing::kTestIv));
  loader->assets[MSPManager::LocalCopyPath("Costume")] = *TestCipher().Encrypt(FromHex("93 01 02"));
  for (std::string_view schema : {"Game_Base", "Costume"}) {
    SCOPED_TRACE(schema);
    log.Clear();
    EXPECT_FALSE(store.CheckExistKey(schema, "Game_Base_A"));
    EXPECT_FALSE(log.Lines().empty());
    EXPECT_FALSE(log.Contains(testing::kTestPass));
    EXPECT_EQ(1, LoadsOf(schema));
  }
  // The failed attempt is remembered: these reads give empty maps and the load counts stay at 1.
  EXPECT_TRUE(store.Game_Base().empty());
  EXPECT_TRUE(store.Costume().empty());
  EXPECT_EQ(1, LoadsOf("Game_Base"));
  EXPECT_EQ(1, LoadsOf("Costume"));
  // A downloaded payload still fills the schema.
  ASSERT_TRUE(store.SetData("Game_Base", Payload<MSP_Game_Base>({"Game_Base_Z"})));
  EXPECT_EQ(std::vector<std::string>{"Game_Base_Z"}, KeysOf(store.Game_Base()));
}

TEST_F(LocalDataModeTest, UnsetSchemaReadsItsCopyAgain) {
  Ship<MSP_Monster>({"Monster_1"});
  // The copy has not been read yet, so SetRow must load it before adding the row; otherwise
  // Monster_1 would be missing below.
  store.SetRow("Monster_2", testing::Row<MSP_Monster>("Monster_2"));  // merges into the loaded copy
  EXPECT_EQ((std::vector<std::string>{"Monster_1", "Monster_2"}), KeysOf(store.Monster()));
  // An absent payload unsets the schema instead of leaving it empty. The next read loads the copy
  // again, so Monster_2 is gone and the count is 2.
  ASSERT_TRUE(store.SetData("Monster", FromHex("c0")));
  EXPECT_EQ(std::vector<std::string>{"Monster_1"}, KeysOf(store.Monster()));
  EXPECT_EQ(2, LoadsOf("Monster"));
}

// A good copy is in place, so the empty results and the load count of 0 come from the mode alone.
TEST_F(LocalDataModeTest, ServerModeNeverTouchesTheCopies) {
  Ship<MSP_Game_Base>({"Game_Base_A"});
  AppSwitch::SetCurrentDBType(AppSwitch::DBType::Server);
  ForEachSchemaType([&]<class T>() { EXPECT_TRUE(store.Schema<T>().empty()); });
  EXPECT_FALSE(store.CheckExistKey("Game_Base", "Game_Base_A"));
  EXPECT_EQ(0, loader->TotalLoads());
}

TEST_F(LocalDataModeTest, DefaultStoreReadsTheResourcesFolderWithTheConfiguredKey) {
  testsupport::TempDir dir;
  platform::Settings& settings = platform::Settings::Instance();
  settings.Set("resources_dir", dir.path().string());
  settings.Set(LocalCopyCipher::PassSetting, testing::kTestPass);
  settings.Set(LocalCopyCipher::SaltSetting, "AAECAwQFBgcICQoLDA0ODw==");
  settings.Set(LocalCopyCipher::IvSetting, "EBESExQVFhcYGRobHB0eHw==");
  const std::filesystem::path file = dir.path() / (MSPManager::LocalCopyPath("MailBox") + ".bytes");
  std::filesystem::create_directories(file.parent_path());
  const std::vector<uint8_t> encrypted = *TestCipher().Encrypt(Payload<MSP_MailBox>({"MailBox_1"}));
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(encrypted.data()), static_cast<std::streamsize>(encrypted.size()));
  // The default store takes its folder and key from the settings in its constructor. Resetting
  // them straight after, before the first read, shows that it does not go back to them later.
  MSPManager configured;
  settings.Reset();
  EXPECT_EQ(std::vector<std::string>{"MailBox_1"}, KeysOf(configured.MailBox()));
  // A schema without a file in the folder reads as empty.
  EXPECT_TRUE(configured.Shop().empty());
}

}  // namespace
}  // namespace halvane
