// The per-tenant key store: one random 32-byte key per tenant, kept in `keys.dat` of the
// per-user data folder with each key wrapped under the master key. Without a master key
// new keys live in memory only. One mutex serialises every request and file write, so
// any number of threads may call get_or_create_tenant_key at once; between processes on
// one folder, writes lock the folder itself (flock) and merge the file's records first.
#pragma once

#include <expected>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/file_lock.hpp"
#include "crypto/aes_gcm.hpp"
#include "keystore/keystore_error.hpp"

namespace keystore {

class SimpleKeystore {
 public:
  // Loads `data_folder`/keys.dat under the installed master key; never fails (a missing
  // or unreadable file gives an empty store). A file in the plain form is rewritten in
  // the wrapped form at once when there is a master key.
  explicit SimpleKeystore(const std::filesystem::path& data_folder);
  // The same under `master_key` instead of the installed one.
  SimpleKeystore(const std::filesystem::path& data_folder, std::optional<crypto::Key> master_key);

  SimpleKeystore(const SimpleKeystore&) = delete;
  SimpleKeystore& operator=(const SimpleKeystore&) = delete;

  // The tenant's key, made on its first request (and then written to the file when there
  // is a master key). Fails with InvalidKeyFormat for a tenant whose record in the file
  // could not be unwrapped, and with Io when the file cannot be written; the new key
  // then still serves the rest of the run.
  std::expected<crypto::Key, KeystoreError> get_or_create_tenant_key(std::string_view tenant_id);

 private:
  void load();
  // The lock that every reader-then-writer of the file holds, on the data folder; nullopt
  // when the folder cannot be opened (then there is no file to share either).
  std::optional<core::FileLock> lock_file() const;
  void remove_stale_temp_files() const;
  // Adds the file's records whose names are not known here. False for a file in the plain
  // form (to be rewritten wrapped). Needs the mutex and the file lock (or the constructor).
  bool merge_file();
  // Replaces the file by every key, wrapped afresh, and the sealed records as read.
  // Needs the mutex (or the constructor).
  std::expected<void, KeystoreError> write_file() const;

  const std::filesystem::path file_;
  const std::optional<crypto::Key> master_key_;
  std::mutex mutex_;
  std::map<std::string, crypto::Key> keys_;
  // Records that did not unwrap under this master key, kept byte for byte.
  std::map<std::string, std::string> sealed_;
};

}  // namespace keystore
