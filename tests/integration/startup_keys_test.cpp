// Start-up's master key, per-user data folder, key store and gender database, seen from
// outside through the command harness.
#include <gtest/gtest.h>
#include <openssl/rand.h>
#include <sys/stat.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <fstream>
#include <set>

#include "core/base64.hpp"
#include "crypto/aes_gcm.hpp"
#include "support/harness_process.hpp"
#include "support/temp_folder.hpp"

using testing_support::HarnessOptions;
using testing_support::HarnessProcess;
using testing_support::TempFolder;

namespace {

// Name of the folder that start-up makes under the data home; gender.db and keys.dat are looked
// for inside it.
constexpr const char* kFolderName = "com.zizivido.browser";

// Fills n bytes from OpenSSL's random generator, so keys of chosen wrong lengths (31, 33) can be
// built as easily as the 32-byte ones.
std::vector<std::uint8_t> random_bytes(std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  RAND_bytes(bytes.data(), static_cast<int>(n));
  return bytes;
}

// Harness environment that points XDG_DATA_HOME at a test folder and passes the master key
// setting; a nullopt here is what the "unset" cases use for the key.
HarnessOptions with_data_home(const std::filesystem::path& data_home, std::optional<std::string> master_key) {
  return {.env = {{"XDG_DATA_HOME", data_home.string()}, {"MASTER_ENCRYPTION_KEY", std::move(master_key)}}};
}

// Reads the whole file as raw bytes, so embedded NULs in keys.dat survive; a missing file gives an
// empty string.
std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Keeps only the permission bits (0777 mask), so results compare directly with 0700 or 0600; a
// path that stat cannot reach gives 0 and fails those comparisons instead of throwing.
unsigned mode_of(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// Start-up went on past the key store and the gender database, and commands are served
// (signed out, the gender database's status is refused).
void expect_started(HarnessProcess& harness) {
  // The first command gets id 1; being refused as signed out shows the command loop was reached
  // after every start-up step.
  EXPECT_EQ(harness.call("get_gender_db_status"), (core::Json{{"id", 1}, {"err", "Not authenticated"}}))
      << harness.all_stderr();
  // finish must come before reading standard output, so that everything the process wrote is
  // collected.
  EXPECT_EQ(harness.finish(), 0);
  const std::string out = harness.plain_stdout();
  const auto keystore = out.find("Keystore initialized\n");
  EXPECT_NE(keystore, std::string::npos) << out;
  // The gender database line must come after the keystore line, which pins the order of the two
  // start-up steps.
  EXPECT_GT(out.find("Gender database initialized\n"), keystore) << out;
}

TEST(StartupMasterKey, EachSettingGivesItsLinesAndStartUpGoesOn) {
  // 32 bytes encode to 44 base64 characters ending in one '=', so the first 43 characters are the
  // same key without its padding.
  const std::string key = core::encode_base64(random_bytes(32));
  // Shared by the empty, blank and unset cases: a setting that is only whitespace counts as not
  // configured.
  const std::string warning =
      "[crypto] WARNING: MASTER_ENCRYPTION_KEY not configured. Shared encryption will be unavailable.\n";
  // One setting of MASTER_ENCRYPTION_KEY together with the exact opening of standard error and
  // whether the verified line is expected.
  struct Case {
    const char* what;
    std::optional<std::string> setting;
    std::string stderr_start;  // what step 1 writes to standard error
    bool verified;             // the success line opens standard output
  } cases[] = {
      {"31 bytes", core::encode_base64(random_bytes(31)),
       "[crypto] Invalid MASTER_ENCRYPTION_KEY size: 31 bytes (expected 32)\n"
       "[startup] Master encryption key initialization failed: Invalid key size\n",
       false},
      {"33 bytes", core::encode_base64(random_bytes(33)),
       "[crypto] Invalid MASTER_ENCRYPTION_KEY size: 33 bytes (expected 32)\n"
       "[startup] Master encryption key initialization failed: Invalid key size\n",
       false},
      {"no padding", key.substr(0, 43),
       "[startup] Master encryption key initialization failed: Base64 decode error: invalid length 43\n", false},
      {"blanks and line breaks around", " \t\n" + key + "\r\n  \n", "", true},
      {"empty", "", warning, false},
      {"blank", " \n\t ", warning, false},
      {"unset", std::nullopt, warning, false},
  };
  // Each case gets a new data folder and a new process, so no key store or lock is carried over
  // from the case before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder data_home;
    HarnessProcess harness(with_data_home(data_home.path(), c.setting));
    expect_started(harness);
    const std::string err = harness.all_stderr();
    // With an empty expected opening (the valid key surrounded by whitespace) this comparison
    // always holds, and the next two lines then demand that no crypto or startup line appears at
    // all.
    EXPECT_EQ(err.substr(0, c.stderr_start.size()), c.stderr_start) << err;
    // Searching only past the expected opening means a case may print nothing more from these
    // steps than its listed lines.
    EXPECT_EQ(err.find("[crypto]", c.stderr_start.size()), std::string::npos) << err;
    EXPECT_EQ(err.find("[startup]", c.stderr_start.size()), std::string::npos) << err;
    // The success line has to be the very first output line, and only the padded valid key
    // produces it.
    EXPECT_EQ(harness.plain_stdout().starts_with("[crypto] Master key initialized and verified\n"), c.verified)
        << harness.plain_stdout();
  }
}

TEST(StartupDataFolder, GenderDbIsCreatedWithItsSchemaInAPrivateFolder) {
  TempFolder root;
  // Two levels of this data home do not exist yet, so start-up has to create the missing parents
  // as well.
  const auto data_home = root.path() / "missing" / "share";
  HarnessProcess harness(with_data_home(data_home, std::nullopt));
  expect_started(harness);

  const auto folder = data_home / kFolderName;
  EXPECT_EQ(mode_of(folder), 0700u);
  // The intermediate folder it creates is made private too, not only the final one.
  EXPECT_EQ(mode_of(root.path() / "missing"), 0700u);
  // The path line and the success line have to appear next to each other, showing where the
  // database was opened.
  EXPECT_NE(harness.plain_stdout().find("[GenderDatabase] Opening local DB at: " + (folder / "gender.db").string() +
                                        "\nGender database initialized\n"),
            std::string::npos)
      << harness.plain_stdout();

  SQLite::Database db((folder / "gender.db").string());
  // Lists every schema object except SQLite's own internal ones, as "type name" strings.
  SQLite::Statement query(db, "SELECT type || ' ' || name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'");
  std::set<std::string> objects;
  while (query.executeStep()) objects.insert(query.getColumn(0).getString());
  // Exactly two tables and one index: an extra or missing object fails the test.
  EXPECT_EQ(objects, (std::set<std::string>{"table countries", "table gender_mappings",
                                            "index idx_gender_mappings_name"}));
}

TEST(StartupDataFolder, WithoutAnUsableXdgDataHomeTheHomeFolderIsUsed) {
  // Both an unset XDG_DATA_HOME and a relative one are passed over in favour of HOME.
  for (std::optional<std::string> xdg : {std::optional<std::string>(), std::optional<std::string>("relative/share")}) {
    TempFolder home;
    HarnessProcess harness({.env = {{"XDG_DATA_HOME", xdg}, {"HOME", home.path().string()}}});
    expect_started(harness);
    EXPECT_TRUE(std::filesystem::is_regular_file(home.path() / ".local/share" / kFolderName / "gender.db"))
        << xdg.value_or("unset");
  }
}

TEST(StartupDataFolder, AFolderThatCannotBeCreatedEndsStartUpAtTheGenderDatabase) {
  TempFolder data_home;
  // A plain file takes the folder's place, so the folder cannot be created and opening the
  // database fails.
  std::ofstream(data_home.path() / kFolderName) << "a plain file in the folder's place";
  HarnessProcess harness(with_data_home(data_home.path(), std::nullopt));
  // Only a non-zero exit is required, not a particular code.
  EXPECT_NE(harness.finish(), 0);
  const std::string err = harness.all_stderr();
  EXPECT_NE(err.find("Failed to initialize local gender database: Failed to connect to local gender database: "),
            std::string::npos)
      << err;
  // The keystore line still appears, which shows that the failure stops start-up at the gender
  // database step, after the keystore.
  EXPECT_NE(harness.plain_stdout().find("Keystore initialized\n"), std::string::npos);
  EXPECT_EQ(harness.plain_stdout().find("Gender database initialized"), std::string::npos);
}

TEST(StartupKeystore, APlainKeyFileIsWrappedUnderAWorkingMasterKeyOnly) {
  const auto key_bytes = random_bytes(32);
  // "tenant:" plus a 36-character id gives 43 characters, which matches the 0x2b length byte
  // written in front of it.
  const std::string name = "tenant:3f2b8c1e-5d4a-4e6f-9b7c-0a1d2e3f4a5b";
  // The unwrapped file is two length bytes (43, low byte first), then the name, then the 32 raw
  // key bytes, with no header.
  const std::string plain = std::string("\x2b\x00", 2) + name + std::string(key_bytes.begin(), key_bytes.end());
  const auto master = random_bytes(32);

  struct Case {
    const char* what;
    std::string setting;
    bool wrapped;
  } cases[] = {
      {"a 31-byte key is no master key", core::encode_base64(random_bytes(31)), false},
      {"a working key", "\n" + core::encode_base64(master) + "\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder data_home;
    const auto folder = data_home.path() / kFolderName;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "keys.dat", std::ios::binary) << plain;
    HarnessProcess harness(with_data_home(data_home.path(), c.setting));
    expect_started(harness);

    const std::string bytes = read_file(folder / "keys.dat");
    if (!c.wrapped) {
      // With a 31-byte master key the file must come back byte for byte: without a working key
      // nothing gets rewritten.
      EXPECT_EQ(bytes, plain);
      continue;
    }
    // 150 bytes is the fixed size the wrapped file must have: a 6-byte header, the 43-byte name,
    // and the sealed part that is opened below.
    ASSERT_EQ(bytes.size(), 150u);
    EXPECT_EQ(bytes.substr(0, 6), std::string("\x00\x00\x02\x00\x2b\x00", 6));
    EXPECT_EQ(bytes.substr(6, 43), name);
    // The sealed part starts at offset 54 (the 6-byte header, the 43-byte name and 5 further
    // bytes) and runs to the end of the file; it opens with the master key.
    auto opened = crypto::decrypt_raw(std::string_view(bytes).substr(49 + 5), master);
    ASSERT_TRUE(opened) << opened.error().text();
    // What is sealed is the base64 text of the key, not the raw bytes, so it has to be decoded
    // before comparing.
    EXPECT_EQ(core::decode_base64(*opened), key_bytes);
    // Once rewritten, the key file can be read and written only by its owner.
    EXPECT_EQ(mode_of(folder / "keys.dat"), 0600u);
  }
}

TEST(StartupDataFolder, OneRunningProgramPerDataFolder) {
  TempFolder data_home;
  const auto folder = data_home.path() / kFolderName;
  std::filesystem::create_directories(folder);
  // Left by a write that was killed before its rename.
  std::ofstream(folder / ".keys.dat.Qx7Lm2") << "half a key file";
  HarnessProcess first(with_data_home(data_home.path(), core::encode_base64(random_bytes(32))));
  // A served command shows that the first process has finished start-up, so its hold on the folder
  // is in place before the second one starts.
  EXPECT_EQ(first.call("get_gender_db_status")["err"], "Not authenticated");  // start-up is over
  EXPECT_FALSE(std::filesystem::exists(folder / ".keys.dat.Qx7Lm2"));

  HarnessProcess second(with_data_home(data_home.path(), std::nullopt));
  // The refusal exits with exactly 1, not just any failure.
  EXPECT_EQ(second.finish(), 1);
  EXPECT_NE(second.all_stderr().find("Another copy of the program is already running: the data folder " +
                                     folder.string() + " is in use\n"),
            std::string::npos)
      << second.all_stderr();
  // The second process stops before the keystore step, so it never touches keys.dat while the
  // first one holds it.
  EXPECT_EQ(second.plain_stdout().find("Keystore initialized"), std::string::npos);

  // The first goes on serving; once it has ended, the folder is free again.
  EXPECT_EQ(first.call("get_gender_db_status")["err"], "Not authenticated");
  // After the first process ends cleanly, a third one starts normally, so the folder is freed when
  // the holder exits.
  EXPECT_EQ(first.finish(), 0);
  HarnessProcess third(with_data_home(data_home.path(), std::nullopt));
  expect_started(third);
}

}  // namespace
