// The built-in storage provider against the local object store, which checks every
// request's signature and logs every request it receives.
#include "storage/providers/zizivido.hpp"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "core/http_client.hpp"
#include "storage/commands/error_text.hpp"
#include "support/s3_peer.hpp"

using storage::providers::StorageError;
using storage::providers::ZizividoProvider;
using testing_support::S3Peer;

namespace {

// Each test gets its own tenant from S3Peer::fresh_tenant, so objects written by one test never
// appear in another test's listings or sizes.
class ZizividoProviderTest : public ::testing::Test {
 protected:
  // tenant_ is declared before provider_, so it is initialised first and can be passed into the
  // provider's config; swapping the two declarations would hand S3Peer::config an empty tenant.
  ZizividoProviderTest() : tenant_(S3Peer::fresh_tenant()), provider_(S3Peer::provider(S3Peer::config(tenant_))) {}

  // Returns only the entry names, in the provider's own order. A failed listing records a
  // non-fatal failure and yields an empty vector, so the calling test keeps running. The streamed
  // error text is only evaluated when the expectation fails, so error() is not read on a
  // successful result.
  std::vector<std::string> names(const std::string& path) {
    auto items = provider_.list(path);
    EXPECT_TRUE(items.has_value()) << items.error().to_string();
    std::vector<std::string> out;
    for (const auto& item : items.value_or(std::vector<models::StorageItem>{})) out.push_back(item.name);
    return out;
  }

  // The stored bytes as text, or `otherwise` when the download fails.
  std::string downloaded(const std::string& path, const std::string& otherwise = "") {
    auto bytes = provider_.download(path);
    // The range constructor copies the bytes one by one, so embedded NUL bytes survive into the
    // returned text.
    return bytes ? std::string(bytes->begin(), bytes->end()) : otherwise;
  }

  std::string tenant_;
  ZizividoProvider provider_;
};

TEST_F(ZizividoProviderTest, KeysWithAwkwardCharactersRoundTrip) {
  // The non-ASCII key is split into two adjacent literals because a hex escape swallows every
  // following hex digit, and "d" would otherwise be read as part of the escape before it. The last
  // pair's length is given explicitly (9) so the leading NUL byte is kept.
  const std::pair<std::string, std::string> files[] = {
      {"documents/a b.txt", "spaces"},
      {"documents/a+b.txt", "plus"},
      {"documents/100%25 %.txt", "percent"},
      {"documents/\xC3\xBCn\xC3\xAF c\xC3\xB8" "d\xC3\xA9 \xE6\x96\x87\xE4\xBB\xB6.txt", "non-ASCII"},
      {"documents/a&b=c?d#e.txt", "query characters"},
      {"documents/trailing/", std::string("\0\xff binary", 9)},
  };
  // Each key is uploaded without a leading slash and read back with one, so a pass shows that both
  // spellings name the same object. ASSERT stops at the first key that fails, and SCOPED_TRACE
  // names it.
  for (const auto& [path, bytes] : files) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(provider_.upload(path, bytes, "application/octet-stream").has_value());
    auto back = provider_.download("/" + path);
    ASSERT_TRUE(back.has_value()) << back.error().to_string();
    EXPECT_EQ(std::string(back->begin(), back->end()), bytes);
    // Defaulting to -1 keeps a failed size call from ever matching a real byte count, including
    // the 0 of an empty object.
    EXPECT_EQ(provider_.get_size(path).value_or(-1), static_cast<std::int64_t>(bytes.size()));
    EXPECT_TRUE(provider_.exists(path).value_or(false));
  }
  auto listed = provider_.list("documents");
  ASSERT_TRUE(listed.has_value()) << listed.error().to_string();
  std::vector<std::string> paths;
  // Rendering each entry as "<type> <path>" lets one comparison check the kind, the leading slash,
  // the dropped trailing slash and the order. The expected order puts the folder first, then files
  // in byte order: '1' < 'a', ' ' < '&' < '+', and the UTF-8 lead byte sorts after 'a'.
  for (const auto& item : *listed) paths.push_back(std::string(models::storage_item_type_text(item.type)) + " " + item.path);
  EXPECT_EQ(paths, (std::vector<std::string>{
                       "folder /documents/trailing", "file /documents/100%25 %.txt", "file /documents/a b.txt",
                       "file /documents/a&b=c?d#e.txt", "file /documents/a+b.txt",
                       "file /documents/\xC3\xBCn\xC3\xAF c\xC3\xB8" "d\xC3\xA9 \xE6\x96\x87\xE4\xBB\xB6.txt"}));
}

TEST_F(ZizividoProviderTest, FoldersFilesRenameMoveAndDelete) {
  // Leading and trailing slashes are accepted and stripped, so "/documents/" and "exports" create
  // folders of the same shape.
  ASSERT_TRUE(provider_.create_folder("/documents/").has_value());
  ASSERT_TRUE(provider_.create_folder("exports").has_value());
  ASSERT_TRUE(provider_.upload("documents/a.txt", "hello", "text/plain").has_value());
  // An empty body and an empty content type are both accepted.
  ASSERT_TRUE(provider_.upload("documents/empty.bin", "", "").has_value());

  auto root = provider_.list("/");
  ASSERT_TRUE(root.has_value()) << root.error().to_string();
  ASSERT_EQ(root->size(), 2u);  // documents has a marker and a file: listed once
  EXPECT_EQ((*root)[0].path, "/documents");
  EXPECT_TRUE((*root)[0].is_default_folder);
  EXPECT_EQ((*root)[1].path, "/exports");

  auto documents = provider_.list("documents/");
  ASSERT_TRUE(documents.has_value());
  ASSERT_EQ(documents->size(), 2u);  // the folder's own marker gives no entry
  EXPECT_EQ((*documents)[0].name, "a.txt");
  EXPECT_EQ((*documents)[0].size, 5);
  EXPECT_TRUE((*documents)[0].modified_at.has_value());
  EXPECT_EQ((*documents)[1].size, 0);
  // The fallback "x" tells an empty download apart from a failed one, which would also be empty
  // with the default.
  EXPECT_EQ(downloaded("documents/empty.bin", "x"), "");

  // rename takes the old path, where a trailing slash is tolerated, and a bare new name that stays
  // in the same folder.
  ASSERT_TRUE(provider_.rename("/documents/a.txt/", "b.txt").has_value());
  EXPECT_EQ(names("documents"), (std::vector<std::string>{"b.txt", "empty.bin"}));
  ASSERT_TRUE(provider_.move_item("documents/b.txt", "exports/c.txt").has_value());
  EXPECT_EQ(downloaded("exports/c.txt", ""), "hello");

  auto missing = provider_.move_item("documents/none.txt", "exports/x.txt");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(storage_commands::storage_error_to_string(missing.error()), "File not found: documents/none.txt");
  auto gone = provider_.download("/documents/b.txt");
  ASSERT_FALSE(gone.has_value());
  EXPECT_EQ(gone.error().kind, StorageError::Kind::NotFound);
  EXPECT_EQ(gone.error().detail, "/documents/b.txt");

  // A folder's size is the sum of the objects under it: documents now holds only the empty file
  // (0), exports holds c.txt ("hello", 5). A prefix with nothing under it reports 0 rather than an
  // error.
  EXPECT_EQ(provider_.get_size("documents").value_or(-1), 0);
  EXPECT_EQ(provider_.get_size("exports").value_or(-1), 5);
  EXPECT_EQ(provider_.get_size("nothing/here").value_or(-1), 0);

  ASSERT_TRUE(provider_.upload("users/u1/notes/n.txt", "n", "text/plain").has_value());
  // Deleting a folder removes nested objects too, here one two levels down.
  ASSERT_TRUE(provider_.delete_item("users/u1").has_value());
  EXPECT_FALSE(provider_.exists("users/u1").value_or(true));
  ASSERT_TRUE(provider_.delete_item("exports/c.txt").has_value());
  EXPECT_FALSE(provider_.exists("exports/c.txt").value_or(true));
  // The empty path names the root, which always exists.
  EXPECT_TRUE(provider_.exists("").value_or(false));
}

TEST_F(ZizividoProviderTest, AFolderRenamesAndMovesWithEverythingUnderIt) {
  ASSERT_TRUE(provider_.create_folder("exports/2026").has_value());
  ASSERT_TRUE(provider_.upload("exports/2026/q1.csv", "a,b", "text/csv").has_value());
  ASSERT_TRUE(provider_.upload("exports/2026/deep/q2.csv", "c", "text/csv").has_value());
  ASSERT_TRUE(provider_.upload("exports/2026-old.csv", "x", "text/csv").has_value());  // a name that only starts alike

  ASSERT_TRUE(provider_.rename("/exports/2026/", "archive-2026").has_value());
  // The folder is listed before files. 2026-old.csv is not moved with the folder because the match
  // includes the separator, so "exports/2026-old.csv" does not fall under "exports/2026/".
  EXPECT_EQ(names("exports"), (std::vector<std::string>{"archive-2026", "2026-old.csv"}));
  EXPECT_EQ(names("exports/archive-2026"), (std::vector<std::string>{"deep", "q1.csv"}));
  EXPECT_EQ(downloaded("exports/archive-2026/deep/q2.csv", ""), "c");
  EXPECT_FALSE(provider_.exists("exports/2026").value_or(true));

  ASSERT_TRUE(provider_.move_item("exports/archive-2026", "documents/kept").has_value());
  EXPECT_EQ(downloaded("documents/kept/q1.csv", ""), "a,b");
  // 4 = "a,b" (3 bytes) + "c" (1 byte), the second file coming from the nested deep folder.
  EXPECT_EQ(provider_.get_size("documents/kept").value_or(-1), 4);
  EXPECT_EQ(names("exports"), (std::vector<std::string>{"2026-old.csv"}));
}

TEST_F(ZizividoProviderTest, PresignedLinksDownloadUntilTheyExpire) {
  ASSERT_TRUE(provider_.upload("exports/report 1.csv", "a,b\n1,2\n", "text/csv").has_value());
  core::HttpClient http;

  auto link = provider_.get_download_url("exports/report 1.csv", 3600);
  ASSERT_TRUE(link.has_value()) << link.error().to_string();
  auto fetched = http.get(*link);
  ASSERT_TRUE(fetched.has_value()) << fetched.error().text;
  EXPECT_EQ(fetched->status, 200);
  EXPECT_EQ(fetched->body, "a,b\n1,2\n");

  std::string tampered = *link;
  // Flipping the last character between '0' and '1' guarantees a change, so the server must reject
  // the signature.
  tampered.back() = tampered.back() == '0' ? '1' : '0';
  auto forged = http.get(tampered);
  ASSERT_TRUE(forged.has_value());
  EXPECT_EQ(forged->status, 403);
  EXPECT_NE(forged->body.find("SignatureDoesNotMatch"), std::string::npos);

  auto brief = provider_.get_download_url("exports/report 1.csv", 1);
  ASSERT_TRUE(brief.has_value());
  // 2.2 s is over two seconds past a one-second lifetime, so the link has expired even when
  // timestamps are whole seconds.
  std::this_thread::sleep_for(std::chrono::milliseconds(2200));
  auto expired = http.get(*brief);
  ASSERT_TRUE(expired.has_value());
  EXPECT_EQ(expired->status, 403);
  EXPECT_NE(expired->body.find("Request has expired"), std::string::npos);

  // 604800 s is exactly seven days; one second more is refused by the provider with an API error.
  EXPECT_TRUE(provider_.get_download_url("exports/report 1.csv", 604800).has_value());
  auto too_long = provider_.get_download_url("exports/report 1.csv", 604801);
  ASSERT_FALSE(too_long.has_value());
  EXPECT_EQ(too_long.error().to_string(), "API error: `expires_in` must be no longer than one week");
}

TEST_F(ZizividoProviderTest, MoreThanOnePageIsListedSizedAndDeletedWhole) {
  // 1001 objects exceed the 1000 keys that one S3 listing page returns, so listing, sizing and
  // deleting must all follow the continuation. The objects are written through S3Peer rather than
  // the provider.
  constexpr int kObjects = 1001;
  ASSERT_NO_FATAL_FAILURE(S3Peer::upload_many(
      S3Peer::config(tenant_), kObjects, [](int i) { return "exports/big/" + std::to_string(i) + ".csv"; }, "abc", "text/csv"));
  ASSERT_TRUE(provider_.upload("exports/big/deeper/x.csv", "12345", "text/csv").has_value());

  auto listed = provider_.list("exports/big");
  ASSERT_TRUE(listed.has_value()) << listed.error().to_string();
  // 1001 files plus the "deeper" folder, which sorts first as folders do. The size 3 × 1001 + 5 =
  // 3008 includes the nested file.
  EXPECT_EQ(listed->size(), static_cast<std::size_t>(kObjects + 1));
  EXPECT_EQ(listed->front().path, "/exports/big/deeper");
  EXPECT_EQ(provider_.get_size("exports/big").value_or(-1), 3 * kObjects + 5);

  ASSERT_TRUE(provider_.delete_item("exports/big").has_value());
  EXPECT_TRUE(names("exports/big").empty());
  EXPECT_FALSE(provider_.exists("exports/big").value_or(true));
}

TEST_F(ZizividoProviderTest, RefusedPathsSendNoRequest) {
  ASSERT_TRUE(provider_.upload("exports/a.txt", "a", "text/plain").has_value());
  // The count is taken after a real upload, so it is above zero and shows that the counter does
  // see this tenant's requests.
  const std::size_t before = S3Peer::requests_mentioning(tenant_);
  ASSERT_GT(before, 0u);

  using Kind = StorageError::Kind;
  struct Refusal {
    const char* what;
    storage::providers::StorageResult<void> result;
    Kind kind;
    const char* text;
  };
  // Keeps only the error of a value-carrying result, so list, download and link results fit the
  // same table as the void operations.
  auto as_void = [](auto result) -> storage::providers::StorageResult<void> {
    if (!result) return std::unexpected(result.error());
    return {};
  };
  const Refusal refusals[] = {
      {"delete /", provider_.delete_item("/"), Kind::CannotDeleteDefault, "Cannot delete default folder: /"},
      {"delete empty", provider_.delete_item(""), Kind::CannotDeleteDefault, "Cannot delete default folder: /"},
      {"delete //", provider_.delete_item("//"), Kind::CannotDeleteDefault, "Cannot delete default folder: /"},
      {"delete /users/", provider_.delete_item("/users/"), Kind::CannotDeleteDefault, "Cannot delete default folder: users"},
      {"delete exports", provider_.delete_item("exports"), Kind::CannotDeleteDefault, "Cannot delete default folder: exports"},
      {"delete ..", provider_.delete_item("exports/../users"), Kind::InvalidPath,
       "Invalid path: \".\" and \"..\" segments are not allowed"},
      {"list ..", as_void(provider_.list("..")), Kind::InvalidPath, "Invalid path: \".\" and \"..\" segments are not allowed"},
      {"upload backslash", provider_.upload("exports\\..\\a.txt", "x", "text/plain"), Kind::InvalidPath,
       "Invalid path: backslashes are not allowed"},
      {"download NUL", as_void(provider_.download(std::string("exports/a.txt\0.png", 18))), Kind::InvalidPath,
       "Invalid path: control characters are not allowed"},
      {"rename to ..", provider_.rename("exports/a.txt", ".."), Kind::InvalidPath,
       "Invalid path: \".\" and \"..\" segments are not allowed"},
      {"move into ./", provider_.move_item("exports/a.txt", "exports/./b.txt"), Kind::InvalidPath,
       "Invalid path: \".\" and \"..\" segments are not allowed"},
      {"link ..", as_void(provider_.get_download_url("../other-tenant/a.txt", 60)), Kind::InvalidPath,
       "Invalid path: \".\" and \"..\" segments are not allowed"},
      {"folder ..", provider_.create_folder("uploads/.."), Kind::InvalidPath,
       "Invalid path: \".\" and \"..\" segments are not allowed"},
  };
  // SCOPED_TRACE labels any failure with the refusal's name, and ASSERT stops at the first call
  // that unexpectedly succeeded.
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    ASSERT_FALSE(refusal.result.has_value());
    EXPECT_EQ(refusal.result.error().kind, refusal.kind);
    EXPECT_EQ(storage_commands::storage_error_to_string(refusal.result.error()), refusal.text);
  }
  EXPECT_EQ(S3Peer::requests_mentioning(tenant_), before);
  // The refused calls left the stored object untouched.
  EXPECT_EQ(downloaded("exports/a.txt", ""), "a");
}

// Binding to port 0 on loopback lets the kernel pick a free port, which getsockname reads back.
// Closing the socket then leaves a port with nothing listening on it.
int closed_port() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof(address);
  bind(fd, reinterpret_cast<sockaddr*>(&address), size);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  close(fd);
  return ntohs(address.sin_port);
}

TEST(ZizividoProviderFailures, ClosedPortUnknownBucketAndWrongSecret) {
  const std::string tenant = S3Peer::fresh_tenant();
  const storage::StorageConfig good = S3Peer::config(tenant);

  storage::StorageConfig closed = good;
  // A connection to a port with no listener surfaces only as "dispatch failure", with no HTTP
  // status.
  closed.endpoint = "https://s3.localhost:" + std::to_string(closed_port());
  auto unreachable = S3Peer::provider(closed);
  auto upload = unreachable.upload("exports/a.txt", "a", "text/plain");
  ASSERT_FALSE(upload.has_value());
  EXPECT_EQ(storage_commands::storage_error_to_string(upload.error()), "Storage error: dispatch failure");
  auto list = unreachable.list("");
  ASSERT_FALSE(list.has_value());
  // Even with no response, the detail names the bucket and the tenant's key prefix
  // "tenants/<tenant>/", where every key of this tenant lives.
  EXPECT_TRUE(list.error().detail.starts_with("bucket=" + good.bucket + " prefix=tenants/" + tenant + "/ "))
      << list.error().detail;

  storage::StorageConfig other_bucket = good;
  other_bucket.bucket = "zz-no-such-bucket";
  auto nowhere = S3Peer::provider(other_bucket);
  auto stored = nowhere.upload("exports/a.txt", "a", "text/plain");
  ASSERT_FALSE(stored.has_value());
  EXPECT_EQ(stored.error().to_string(), "API error: service error");
  auto listed = nowhere.list("exports");
  ASSERT_FALSE(listed.has_value());
  EXPECT_EQ(listed.error().detail, "bucket=zz-no-such-bucket prefix=tenants/" + tenant +
                                       "/exports/ HTTP 404 - code=NoSuchBucket msg=The specified bucket does not exist");

  storage::StorageConfig wrong_secret = good;
  // Appending one character to the secret changes every signature, so the server answers 403.
  wrong_secret.secret_access_key += "x";
  auto forged = S3Peer::provider(wrong_secret).list("");
  ASSERT_FALSE(forged.has_value());
  EXPECT_NE(forged.error().detail.find("HTTP 403 - code=SignatureDoesNotMatch"), std::string::npos)
      << forged.error().detail;
}

}  // namespace
