/*
 * Checks SimpleKeystore, which keeps one 32-byte key per tenant in keys.dat inside its folder.
 * With a master key, the file has a four-byte header and then records. Each record is a two-byte
 * little-endian name length, the name "tenant:" plus the id, and a field of "enc2:" plus base64 of
 * the key sealed under the master key. A file of plain records holding raw keys loads and is
 * rewritten wrapped. Without a master key, keys live in memory only. Later tests share one file
 * between threads, stores and processes, and clear temporary files left behind by killed writes.
 */
#include "keystore/simple_keystore.hpp"

#include <gtest/gtest.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <thread>

#include "core/base64.hpp"
#include "crypto/aes_gcm.hpp"
#include "keystore/key_file.hpp"
#include "support/temp_folder.hpp"

namespace {

using crypto::Key;
using keystore::SimpleKeystore;

// With the "tenant:" prefix this id makes a 43-byte record name.
constexpr const char* kTenant = "3f2b8c1e-5d4a-4e6f-9b7c-0a1d2e3f4a5b";  // 36 characters
constexpr const char* kOtherTenant = "9a8b7c6d-1e2f-4a3b-8c5d-6e7f8a9b0c1d";

Key random_key() {
  Key key;
  RAND_bytes(key.data(), key.size());
  return key;
}

// Two-byte little-endian length, as written before each record name: 43 gives 0x2B then 0x00. The
// high byte is narrowed to a char, so only lengths below 65536 come out whole.
std::string u16(std::size_t n) { return {static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)}; }

// A record in the unwrapped layout, with no header: length, name, then the 32 raw key bytes.
std::string plain_record(std::string_view name, const Key& key) {
  return u16(name.size()) + std::string(name) + std::string(key.begin(), key.end());
}

class KeystoreTest : public ::testing::Test {
 protected:
  std::filesystem::path file() const { return folder_.path() / "keys.dat"; }

  std::string file_bytes() const {
    std::ifstream in(file(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  void write_file(const std::string& bytes) const { std::ofstream(file(), std::ios::binary) << bytes; }

  std::set<std::string> folder_entries() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder_.path())) names.insert(e.path().filename());
    return names;
  }

  // The key inside a wrapped record, opened with the master key and read as base64.
  static Key unwrap(std::string_view field, const Key& master) {
    // Skips the five-character "enc2:" prefix; what decrypts is the base64 text of the key, not
    // its raw bytes.
    auto text = crypto::decrypt_raw(field.substr(5), master);
    auto bytes = core::decode_base64(text.value()).value();
    Key key;
    // A tenant key is 32 bytes.
    EXPECT_EQ(bytes.size(), 32u);
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return key;
  }

  testing_support::TempFolder folder_;
  // Each test gets its own random master key.
  const Key master_ = random_key();
};

TEST_F(KeystoreTest, TheFirstKeyIsWrittenWrappedInTheExactLayout) {
  SimpleKeystore store(folder_.path(), master_);
  const Key key = store.get_or_create_tenant_key(kTenant).value();

  const std::string bytes = file_bytes();
  // 150 = 4 header bytes + 2 length bytes + 43 name bytes + 101 field bytes; the field is "enc2:"
  // plus 96 base64 characters.
  ASSERT_EQ(bytes.size(), 150u);
  const std::string name = std::string("tenant:") + kTenant;
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x00\x00\x02\x00", 4));
  EXPECT_EQ(bytes.substr(4, 2), u16(43));
  EXPECT_EQ(bytes.substr(6, 43), name);
  const std::string field = bytes.substr(49);
  EXPECT_TRUE(field.starts_with("enc2:"));
  EXPECT_EQ(field.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=", 5),
            std::string::npos);
  EXPECT_EQ(unwrap(field, master_), key);

  // the same tenant again: the same key, and the file is not rewritten (a rewrite would
  // draw a fresh nonce)
  EXPECT_EQ(store.get_or_create_tenant_key(kTenant).value(), key);
  EXPECT_EQ(file_bytes(), bytes);
  // Another tenant gets a key of its own.
  EXPECT_NE(store.get_or_create_tenant_key(kOtherTenant).value(), key);

  struct stat info {};
  ASSERT_EQ(::stat(file().c_str(), &info), 0);
  // The key file is readable and writable by its owner only.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(folder_entries(), std::set<std::string>{"keys.dat"});  // no temporary file left
}

TEST_F(KeystoreTest, ARestartWithTheSameMasterKeyReadsTheSameKeys) {
  Key first, second;
  {
    SimpleKeystore store(folder_.path(), master_);
    first = store.get_or_create_tenant_key(kTenant).value();
    second = store.get_or_create_tenant_key("global").value();
  }
  const std::string before = file_bytes();
  // Each record is 2 + name + 101 bytes; "tenant:global" is 13 bytes, so the file is 4 + 146 + 116
  // = 266 bytes.
  EXPECT_EQ(before.size(), 4u + (2 + 43 + 101) + (2 + 13 + 101));
  SimpleKeystore restarted(folder_.path(), master_);
  EXPECT_EQ(restarted.get_or_create_tenant_key(kTenant).value(), first);
  EXPECT_EQ(restarted.get_or_create_tenant_key("global").value(), second);
  EXPECT_EQ(file_bytes(), before);
}

TEST_F(KeystoreTest, RecordsUnderAnotherMasterKeyStaySealedAndAreKeptByteForByte) {
  { SimpleKeystore(folder_.path(), master_).get_or_create_tenant_key(kTenant).value(); }
  // Everything after the header: the one record sealed under the first master key.
  const std::string old_record = file_bytes().substr(4);

  SimpleKeystore other(folder_.path(), random_key());
  // A record this master key cannot open is reported as an error, and no new key replaces it.
  EXPECT_EQ(other.get_or_create_tenant_key(kTenant).error().text(), "Invalid key format");
  ASSERT_TRUE(other.get_or_create_tenant_key(kOtherTenant));
  const std::string bytes = file_bytes();
  // The sealed record stays beside the new one: 4 + 146 + 146.
  EXPECT_EQ(bytes.size(), 4u + 2 * 146);
  EXPECT_NE(bytes.find(old_record), std::string::npos);

  // without a master key they stay sealed too, and the file is never written
  SimpleKeystore none(folder_.path(), std::nullopt);
  EXPECT_EQ(none.get_or_create_tenant_key(kTenant).error().text(), "Invalid key format");
  // A new tenant still gets a key, held in memory only.
  ASSERT_TRUE(none.get_or_create_tenant_key("new-tenant"));
  EXPECT_EQ(file_bytes(), bytes);
}

TEST_F(KeystoreTest, APlainFileLoadsAndIsWrappedOnceThereIsAMasterKey) {
  const Key old_key = random_key();
  const std::string plain = plain_record(std::string("tenant:") + kTenant, old_key);
  // 77 = 2 + 43 + 32: a plain record has the raw key where a wrapped one has its 101-byte field.
  ASSERT_EQ(plain.size(), 77u);
  write_file(plain);

  {
    // Without a master key, a plain file is read but left as it is.
    SimpleKeystore without(folder_.path(), std::nullopt);
    EXPECT_EQ(without.get_or_create_tenant_key(kTenant).value(), old_key);
    EXPECT_EQ(file_bytes(), plain);
  }
  SimpleKeystore store(folder_.path(), master_);
  const std::string bytes = file_bytes();  // rewritten at load, before any request
  ASSERT_EQ(bytes.size(), 150u);
  // Offset 49 = 4 + 2 + 43 is where the wrapped field begins.
  EXPECT_EQ(unwrap(std::string_view(bytes).substr(49), master_), old_key);
  EXPECT_EQ(store.get_or_create_tenant_key(kTenant).value(), old_key);
  // A store reading the rewritten file opens the wrapped record to the same key.
  EXPECT_EQ(SimpleKeystore(folder_.path(), master_).get_or_create_tenant_key(kTenant).value(), old_key);
}

TEST_F(KeystoreTest, PlainFilesAreReadRecordByRecord) {
  const Key a = random_key(), b = random_key(), c = random_key();
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::pair<std::string, Key>> loaded;  // tenant ids whose keys must load
  } cases[] = {
      {"the later of two records counts",
       plain_record("tenant:t1", a) + plain_record("tenant:t1", b), {{"t1", b}}},
      {"a last record cut short is dropped",
       plain_record("tenant:t1", a) + plain_record("tenant:t2", b).substr(0, 20), {{"t1", a}}},
      {"a name longer than the rest of the file",
       plain_record("tenant:t1", a) + u16(500) + "tenant:t2", {{"t1", a}}},
      {"two records", plain_record("tenant:t1", a) + plain_record("tenant:t2", c), {{"t1", a}, {"t2", c}}},
  };
  // Each case uses a store with no master key, so the file is only read.
  for (const auto& k : cases) {
    write_file(k.bytes);
    SimpleKeystore store(folder_.path(), std::nullopt);
    for (const auto& [tenant, key] : k.loaded) EXPECT_EQ(store.get_or_create_tenant_key(tenant).value(), key) << k.what;
  }
  // Files of zero, one and two bytes (the last a length of 7 with no name after it) hold no whole
  // record.
  for (std::string tiny : {std::string(), std::string(1, '\x07'), std::string("\x07\x00", 2)}) {
    write_file(tiny);
    SimpleKeystore store(folder_.path(), master_);
    ASSERT_TRUE(store.get_or_create_tenant_key(kTenant));
    EXPECT_EQ(file_bytes().size(), 150u) << tiny.size();  // only the new key
  }
}

TEST_F(KeystoreTest, WithoutAMasterKeyKeysLiveInMemoryOnly) {
  SimpleKeystore store(folder_.path(), std::nullopt);
  const Key key = store.get_or_create_tenant_key(kTenant).value();
  EXPECT_EQ(store.get_or_create_tenant_key(kTenant).value(), key);
  // Not even the key file is created.
  EXPECT_TRUE(folder_entries().empty());
  // A new store starts empty and draws a fresh random key.
  EXPECT_NE(SimpleKeystore(folder_.path(), std::nullopt).get_or_create_tenant_key(kTenant).value(), key);
}

TEST_F(KeystoreTest, AFailedWriteReportsTheSystemErrorAndKeepsTheKeyForTheRun) {
  // The folder does not exist, so writing the key file fails.
  SimpleKeystore store(folder_.path() / "missing", master_);
  auto first = store.get_or_create_tenant_key(kTenant);
  ASSERT_FALSE(first);
  // The message is "IO error: " followed by the system's text for the failure.
  EXPECT_EQ(first.error().text(), "IO error: No such file or directory");
  // The key made by the failed request stays in memory: this request succeeds though the folder is
  // still missing, and later ones return the same key.
  auto again = store.get_or_create_tenant_key(kTenant);
  ASSERT_TRUE(again);
  EXPECT_EQ(store.get_or_create_tenant_key(kTenant).value(), *again);
}

TEST_F(KeystoreTest, ConcurrentFirstRequestsGetOneKey) {
  SimpleKeystore store(folder_.path(), master_);
  std::vector<Key> seen(8);
  std::vector<std::thread> threads;
  // Eight threads ask for the same new tenant at once.
  for (auto& slot : seen) threads.emplace_back([&] { slot = store.get_or_create_tenant_key(kTenant).value(); });
  for (auto& t : threads) t.join();
  for (const auto& key : seen) EXPECT_EQ(key, seen.front());
  // The key in the file is the one every thread received.
  EXPECT_EQ(SimpleKeystore(folder_.path(), master_).get_or_create_tenant_key(kTenant).value(), seen.front());
}

TEST_F(KeystoreTest, TwoStoresOnOneFolderKeepEachOthersKeys) {
  // Both loaded before either wrote: each write merges what the other put in the file.
  SimpleKeystore first(folder_.path(), master_);
  SimpleKeystore second(folder_.path(), master_);
  const Key a = first.get_or_create_tenant_key(kTenant).value();
  const Key b = second.get_or_create_tenant_key(kOtherTenant).value();
  // The second asks for the first's tenant: it finds the key in the file instead of making one.
  EXPECT_EQ(second.get_or_create_tenant_key(kTenant).value(), a);
  SimpleKeystore fresh(folder_.path(), master_);
  EXPECT_EQ(fresh.get_or_create_tenant_key(kTenant).value(), a);
  EXPECT_EQ(fresh.get_or_create_tenant_key(kOtherTenant).value(), b);
  // Two records, one per tenant: neither store's write dropped the other's record, and the second
  // store's lookup added no duplicate.
  EXPECT_EQ(file_bytes().size(), 4u + 2 * 146u);
}

TEST_F(KeystoreTest, ProcessesWritingAtOnceLoseNoKey) {
  constexpr int kProcesses = 4, kTenantsEach = 25;
  auto tenant = [](int process, int i) { return "tenant-" + std::to_string(process) + "-" + std::to_string(i); };
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    // Each child is a separate process with its own store on the same folder.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      SimpleKeystore store(folder_.path(), master_);
      bool ok = true;
      for (int i = 0; i < kTenantsEach; ++i) ok = ok && store.get_or_create_tenant_key(tenant(p, i)).has_value();
      // _exit skips atexit handlers and the test framework's teardown in the child; the exit
      // status carries the result.
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // parse_key_file yields the name and field of each record.
  auto records = keystore::parse_key_file(file_bytes()).records;
  std::set<std::string> names;
  for (const auto& [name, field] : records) names.insert(name);
  // 100 distinct names: no process's write lost another process's records.
  EXPECT_EQ(names.size(), std::size_t{kProcesses * kTenantsEach});
  for (int p = 0; p < kProcesses; ++p)
    for (int i = 0; i < kTenantsEach; ++i) EXPECT_TRUE(names.contains("tenant:" + tenant(p, i))) << tenant(p, i);
}

TEST_F(KeystoreTest, TemporaryFilesOfAKilledWriteAreRemovedAtLoad) {
  // These names are "." + "keys.dat." + six letters or digits, the form a killed write leaves
  // behind.
  for (const char* name : {".keys.dat.Ab12Cd", ".keys.dat.zzzzzz"}) std::ofstream(folder_.path() / name) << "half";
  // Not ours: other names stay.
  for (const char* name : {".keys.dat.Ab12C", ".keys.dat.Ab12Cd7", ".keys.dat.Ab-2Cd", "keys.dat.Ab12Cd", ".gender.db.Ab12Cd"})
    std::ofstream(folder_.path() / name) << "other";
  // Loading alone removes them; the store gets no request.
  SimpleKeystore store(folder_.path(), master_);
  // Five- and seven-character suffixes, a dash, a missing leading dot and another file's base name
  // all remain.
  EXPECT_EQ(folder_entries(), (std::set<std::string>{".keys.dat.Ab12C", ".keys.dat.Ab12Cd7", ".keys.dat.Ab-2Cd",
                                                      "keys.dat.Ab12Cd", ".gender.db.Ab12Cd"}));
}

}  // namespace
