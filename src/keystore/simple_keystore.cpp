#include "keystore/simple_keystore.hpp"

#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include "core/base64.hpp"
#include "core/replace_file.hpp"
#include "crypto/master_key.hpp"
#include "crypto/stored_secret.hpp"
#include "keystore/key_file.hpp"

namespace keystore {
namespace {

std::optional<std::string> read_whole_file(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// The key inside a wrapped field, or nullopt when it does not unwrap to 32 bytes.
std::optional<crypto::Key> unwrap(const std::optional<crypto::Key>& master_key, const std::string& field) {
  if (!field.starts_with(crypto::kCurrentPrefix)) return std::nullopt;
  auto text = crypto::decrypt_if_needed_under(master_key, field, {});
  if (!text || !*text) return std::nullopt;
  auto bytes = core::decode_base64(**text);
  crypto::Key key;
  if (!bytes || bytes->size() != key.size()) return std::nullopt;
  std::copy(bytes->begin(), bytes->end(), key.begin());
  return key;
}

std::string key_name(std::string_view tenant_id) { return "tenant:" + std::string(tenant_id); }

}  // namespace

SimpleKeystore::SimpleKeystore(const std::filesystem::path& data_folder)
    : SimpleKeystore(data_folder, crypto::master_key()) {}

SimpleKeystore::SimpleKeystore(const std::filesystem::path& data_folder, std::optional<crypto::Key> master_key)
    : file_(data_folder / "keys.dat"), master_key_(std::move(master_key)) {
  load();
}

std::optional<core::FileLock> SimpleKeystore::lock_file() const {
  auto lock = core::FileLock::acquire(file_.parent_path(), core::FileLock::Wait::Yes);
  if (!lock) return std::nullopt;  // no folder: there is no file to share either
  return std::move(*lock);
}

void SimpleKeystore::load() {
  auto lock = lock_file();
  if (lock) remove_stale_temp_files();
  if (!merge_file() && master_key_) (void)write_file();
}

void SimpleKeystore::remove_stale_temp_files() const {
  // A write killed before its rename leaves ".keys.dat.XXXXXX"; writers hold the file lock
  // while theirs exists, so under the lock every such file is stale.
  const std::string prefix = "." + file_.filename().string() + ".";
  std::error_code ec;
  for (std::filesystem::directory_iterator it(file_.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) continue;
    if (!std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                     [](unsigned char c) { return std::isalnum(c); }))
      continue;
    std::error_code removed;
    std::filesystem::remove(it->path(), removed);
  }
}

bool SimpleKeystore::merge_file() {
  auto bytes = read_whole_file(file_);
  if (!bytes) return true;
  auto content = parse_key_file(*bytes);
  std::map<std::string, std::string> fields;
  for (auto& [name, field] : content.records) fields[name] = std::move(field);
  // Names known here already keep what they have: their key may have been handed out.
  for (auto& [name, field] : fields) {
    if (keys_.contains(name) || sealed_.contains(name)) continue;
    if (!content.wrapped) {
      std::copy(field.begin(), field.end(), keys_[name].begin());
    } else if (auto key = unwrap(master_key_, field)) {
      keys_[name] = *key;
    } else {
      sealed_[name] = std::move(field);
    }
  }
  return content.wrapped;
}

std::expected<void, KeystoreError> SimpleKeystore::write_file() const {
  std::string out = wrapped_header();
  for (const auto& [name, key] : keys_) {
    if (name.size() > kMaxNameSize) continue;  // cannot be framed; never made by this store
    auto wrapped = crypto::encrypt_if_needed_under(master_key_, core::encode_base64(key));
    if (!wrapped || !*wrapped) return std::unexpected(KeystoreError{KeystoreError::Kind::Io, "key wrapping failed"});
    append_record(out, name, **wrapped);
  }
  for (const auto& [name, field] : sealed_)
    if (name.size() <= kMaxNameSize) append_record(out, name, field);
  if (auto written = core::replace_file(file_, out, 0600); !written)
    return std::unexpected(KeystoreError{KeystoreError::Kind::Io, written.error().message()});
  return {};
}

std::expected<crypto::Key, KeystoreError> SimpleKeystore::get_or_create_tenant_key(std::string_view tenant_id) {
  const std::string name = key_name(tenant_id);
  std::lock_guard lock(mutex_);
  if (auto found = keys_.find(name); found != keys_.end()) return found->second;
  // Another process on the same folder may have made the key since the file was read:
  // under the file lock, take in what the file holds now and write it all back.
  std::optional<core::FileLock> file_lock;
  if (master_key_) {
    file_lock = lock_file();
    merge_file();
    if (auto found = keys_.find(name); found != keys_.end()) return found->second;
  }
  if (sealed_.contains(name) || name.size() > kMaxNameSize)
    return std::unexpected(KeystoreError{KeystoreError::Kind::InvalidKeyFormat, {}});
  crypto::Key key;
  if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1)
    return std::unexpected(KeystoreError{KeystoreError::Kind::Io, "random source failed"});
  keys_[name] = key;
  if (master_key_)
    if (auto written = write_file(); !written) return std::unexpected(written.error());
  return key;
}

}  // namespace keystore
