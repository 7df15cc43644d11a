/*
 * Carries out each storage operation as requests to an S3-compatible service, on keys made by
 * joining the tenant's base path with the relative path. Every public operation first runs
 * check_paths on its path arguments and then works through client_. Delete and move walk every
 * object under a folder prefix via all_objects. Service failures become ApiError, except a missing
 * key on download (NotFound) and a 404 on file_size (no length).
 */
#include "storage/providers/zizivido.hpp"

#include "storage/paths.hpp"
#include "storage/providers/listing.hpp"

namespace storage::providers {
namespace {

// 7 × 24 × 3600 seconds, one week.
constexpr std::uint64_t kMaxLinkSeconds = 604800;

StorageError kind_error(const s3::Failure& failure) { return StorageError::api(failure.kind_text()); }

// Bucket names go into the host name: lower-case letters, digits, "-" and ".", 3 to 63.
bool valid_bucket(std::string_view bucket) {
  if (bucket.size() < 3 || bucket.size() > 63) return false;
  return bucket.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-.") == std::string_view::npos;
}

std::string folder_prefix(std::string key) {
  // "a/b" becomes "a/b/", and "a/b/" stays as it is; without the "/", a prefix search for "a/b"
  // would also match "a/bc".
  if (!key.ends_with('/')) key += '/';
  return key;
}

// Each path argument must pass check_path() before anything is sent.
template <class... Paths>
StorageResult<void> check_paths(const Paths&... paths) {
  // The fold runs left to right; once a check fails, result keeps that error and the later paths
  // go unchecked. Example: check_paths("ok", "../x") reports the ".." error.
  StorageResult<void> result;
  ((result = result ? check_path(paths) : result), ...);
  return result;
}

}  // namespace

StorageResult<ZizividoProvider> ZizividoProvider::create(const std::string& tenant_id) {
  auto config = StorageConfig::zizivido(tenant_id);
  if (!config) return std::unexpected(StorageError::config("Missing SPACES_ACCESS_ID, SPACES_SECRET_KEY, or SPACES_BUCKET_NAME"));
  return from_config(std::move(*config));
}

StorageResult<ZizividoProvider> ZizividoProvider::from_config(StorageConfig config, core::HttpClientOptions http) {
  if (config.endpoint.empty() || config.region.empty())
    return std::unexpected(StorageError::config("Missing SPACES_ENDPOINT or SPACES_REGION"));
  if (!valid_bucket(config.bucket))
    return std::unexpected(StorageError::config("SPACES_BUCKET_NAME is not a valid bucket name"));
  auto client = s3::Client::create({config.endpoint, config.region, config.access_key_id, config.secret_access_key},
                                   std::move(http));
  if (!client) return std::unexpected(StorageError::config("SPACES_ENDPOINT: " + client.error()));
  return ZizividoProvider(std::move(config.bucket), std::move(config.base_path), std::move(*client));
}

ZizividoProvider::ZizividoProvider(std::string bucket, std::string base_path, s3::Client client)
    : bucket_(std::move(bucket)), base_path_(std::move(base_path)), client_(std::move(client)) {}

// Example: base "tenants/t" and "/docs/a.csv" give "tenants/t/docs/a.csv"; "" or "/" gives the
// base alone.
std::string ZizividoProvider::key_of(const std::string& path) const { return object_key(base_path_, path); }

s3::Result<std::vector<s3::ObjectEntry>> ZizividoProvider::all_objects(const std::string& prefix) const {
  std::vector<s3::ObjectEntry> objects;
  s3::ListQuery query{prefix};
  // No delimiter is set, so objects at every depth come back; pages are followed until one is not
  // truncated or carries no token.
  while (true) {
    auto page = client_.list_objects_v2(bucket_, query);
    if (!page) return std::unexpected(page.error());
    objects.insert(objects.end(), page->objects.begin(), page->objects.end());
    if (!page->is_truncated || !page->next_continuation_token) return objects;
    query.continuation_token = std::move(page->next_continuation_token);
  }
}

StorageResult<std::vector<models::StorageItem>> ZizividoProvider::list(const std::string& path) const {
  if (auto ok = check_paths(path); !ok) return std::unexpected(ok.error());
  // The trailing "/" limits the listing to this folder's children; the "/" delimiter folds deeper
  // keys into common prefixes.
  const std::string prefix = folder_prefix(key_of(path));
  std::vector<s3::ListPage> pages;
  s3::ListQuery query{prefix, "/"};
  while (true) {
    auto page = client_.list_objects_v2(bucket_, query);
    if (!page)
      return std::unexpected(StorageError::api("bucket=" + bucket_ + " prefix=" + prefix + " " + page.error().detail()));
    pages.push_back(std::move(*page));
    if (!pages.back().is_truncated || !pages.back().next_continuation_token) break;
    query.continuation_token = pages.back().next_continuation_token;
  }
  return build_listing(pages, base_path_, prefix);
}

StorageResult<void> ZizividoProvider::upload(const std::string& path, std::string_view bytes,
                                             const std::string& content_type) const {
  if (auto ok = check_paths(path); !ok) return std::unexpected(ok.error());
  auto stored = client_.put_object(bucket_, key_of(path), bytes, content_type);
  if (!stored) return std::unexpected(kind_error(stored.error()));
  return {};
}

StorageResult<std::vector<std::uint8_t>> ZizividoProvider::download(const std::string& path) const {
  if (auto ok = check_paths(path); !ok) return std::unexpected(ok.error());
  auto body = client_.get_object(bucket_, key_of(path));
  if (!body) {
    if (body.error().code == "NoSuchKey") return std::unexpected(StorageError::not_found(path));
    return std::unexpected(kind_error(body.error()));
  }
  return std::move(*body);
}

StorageResult<void> ZizividoProvider::delete_item(const std::string& path, Removed& removed) const {
  if (auto ok = check_paths(path); !ok) return std::unexpected(ok.error());
  // The default-folder check uses the trimmed path, so "/exports/" is refused; only top-level
  // names match, and "a/exports" may be deleted.
  const std::string_view trimmed = trim_slashes(path);
  if (trimmed.empty()) return std::unexpected(StorageError::cannot_delete_default("/"));
  if (is_default_folder_name(trimmed)) return std::unexpected(StorageError::cannot_delete_default(std::string(trimmed)));
  const std::string key = key_of(path);
  bool folder = path.ends_with('/');
  // A path without a trailing "/" is a folder when exists finds a marker or any object under path
  // + "/"; a failed exists call counts as no folder.
  if (!folder) folder = exists(path + "/").value_or(false);
  if (!folder) {
    // Only an object that was there counts as removed.
    auto length = client_.head_object(bucket_, key);
    // The length is read before the delete, which goes ahead even when the head fails; removed is
    // then left as it was.
    auto deleted = client_.delete_object(bucket_, key);
    if (!deleted) return std::unexpected(kind_error(deleted.error()));
    if (length) removed = {removed.bytes + *length, removed.files + 1};
    return {};
  }
  // Each object under the prefix, the marker included, is deleted in turn; removed grows after
  // each one, so a part-way failure still counts what is gone.
  auto objects = all_objects(folder_prefix(key));
  if (!objects) return std::unexpected(kind_error(objects.error()));
  for (const auto& object : *objects) {
    if (!object.key) continue;
    auto deleted = client_.delete_object(bucket_, *object.key);
    if (!deleted) return std::unexpected(kind_error(deleted.error()));
    const std::int64_t size = object.size.value_or(0);
    // Example: "a/" of size 0 adds no file, while "a/x.csv" of 10 bytes adds 10 bytes and one
    // file.
    const bool marker = size == 0 && object.key->ends_with('/');
    removed = {removed.bytes + size, removed.files + (marker ? 0 : 1)};
  }
  return {};
}

StorageResult<void> ZizividoProvider::create_folder(const std::string& path) const {
  if (auto ok = check_paths(path); !ok) return std::unexpected(ok.error());
  // Trimming first makes "a", "/a" and "a/" all yield the marker key base + "/a/", an empty object
  // with no content type.
  auto stored = client_.put_object(bucket_, key_of(std::string(trim_slashes(path))) + "/", "", std::nullopt);
  if (!stored) return std::unexpected(kind_error(stored.error()));
  return {};
}

StorageResult<void> ZizividoProvider::rename(const std::string& old_path, const std::string& new_name) const {
  if (auto ok = check_paths(old_path, new_name); !ok) return std::unexpected(ok.error());
  const std::string trimmed(trim_slashes(old_path));
  const auto slash = trimmed.rfind('/');
  // Example: "/docs/a.csv" renamed to "b.csv" moves to "docs/b.csv"; a top-level path moves to
  // new_name itself.
  const std::string destination = slash == std::string::npos ? new_name : trimmed.substr(0, slash) + "/" + new_name;
  return move_item(trimmed, destination);
}

StorageResult<void> ZizividoProvider::move_item(const std::string& source, const std::string& destination) const {
  if (auto ok = check_paths(source, destination); !ok) return std::unexpected(ok.error());
  const std::string source_key = key_of(source);
  const std::string destination_key = key_of(destination);
  std::vector<std::pair<std::string, std::string>> moves;  // from key, to key
  // An object under exactly the source key moves alone; any head failure leads to the folder
  // branch.
  if (client_.head_object(bucket_, source_key)) {
    moves.emplace_back(source_key, destination_key);
  } else {
    // A folder is its marker and every object under its prefix: all of them move, copied
    // first and deleted once every copy is there.
    const std::string from = folder_prefix(source_key);
    const std::string to = folder_prefix(destination_key);
    auto objects = all_objects(from);
    if (!objects) return std::unexpected(kind_error(objects.error()));
    for (const auto& object : *objects)
      if (object.key && object.key->starts_with(from)) moves.emplace_back(*object.key, to + object.key->substr(from.size()));
  }
  if (moves.empty()) return std::unexpected(StorageError::not_found(source));
  for (const auto& [from, to] : moves)
    if (auto copied = client_.copy_object(bucket_, from, to); !copied) return std::unexpected(kind_error(copied.error()));
  for (const auto& [from, to] : moves)
    if (auto deleted = client_.delete_object(bucket_, from); !deleted)
      return std::unexpected(kind_error(deleted.error()));
  return {};
}

StorageResult<std::int64_t> ZizividoProvider::get_size(const std::string& path) const {
  if (auto ok = check_paths(path); !ok) return std::unexpected(ok.error());
  const std::string key = key_of(path);
  // A missing path finds no objects under the prefix and sums to 0.
  if (auto length = client_.head_object(bucket_, key)) return *length;
  auto objects = all_objects(key + "/");
  if (!objects) return std::unexpected(kind_error(objects.error()));
  std::int64_t total = 0;
  for (const auto& object : *objects) total += object.size.value_or(0);
  return total;
}

StorageResult<bool> ZizividoProvider::exists(const std::string& path) const {
  if (auto ok = check_paths(path); !ok) return std::unexpected(ok.error());
  std::string key = key_of(path);
  // Three probes are made: the exact key, then the marker key with exactly one trailing "/", then
  // a one-key listing that finds folders with no marker. Head failures count as absent; only a
  // failed listing is an error.
  if (client_.head_object(bucket_, key)) return true;
  while (key.ends_with('/')) key.pop_back();
  key += '/';
  if (client_.head_object(bucket_, key)) return true;
  auto page = client_.list_objects_v2(bucket_, {key, std::nullopt, 1});
  if (!page) return std::unexpected(kind_error(page.error()));
  return page->key_count.value_or(0) > 0;
}

StorageResult<std::optional<std::int64_t>> ZizividoProvider::file_size(const std::string& path) const {
  if (auto ok = check_paths(path); !ok) return std::unexpected(ok.error());
  auto length = client_.head_object(bucket_, key_of(path));
  if (length) return std::optional<std::int64_t>(*length);
  // Only a service answer of 404 means no object; other failures, transport ones included, are
  // errors.
  if (length.error().kind == s3::Failure::Kind::Service && length.error().status == 404) return std::nullopt;
  return std::unexpected(kind_error(length.error()));
}

StorageResult<std::string> ZizividoProvider::get_download_url(const std::string& path,
                                                              std::uint64_t expires_in_seconds) const {
  if (auto ok = check_paths(path); !ok) return std::unexpected(ok.error());
  if (expires_in_seconds > kMaxLinkSeconds)
    return std::unexpected(StorageError::api("`expires_in` must be no longer than one week"));
  // The cast to signed seconds is exact, since the value is at most 604800 here.
  return client_.presign_get_object(bucket_, key_of(path),
                                    std::chrono::seconds(static_cast<std::int64_t>(expires_in_seconds)));
}

}  // namespace storage::providers
