// Known answers from the published AWS Signature Version 4 examples (the S3 examples use
// the documentation's example credentials, bucket and date).
#include <gtest/gtest.h>

#include <date/date.h>

#include "core/hmac_sha256.hpp"
#include "core/sha256.hpp"
#include "core/http_client.hpp"
#include "storage/s3/presign.hpp"
#include "storage/s3/uri.hpp"
#include "support/webhook_receiver.hpp"

namespace {

constexpr const char* kAccessKey = "AKIAIOSFODNN7EXAMPLE";
constexpr const char* kSecretKey = "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY";
constexpr const char* kEmptyHash = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
constexpr const char* kExampleHost = "examplebucket.s3.amazonaws.com";

core::SystemTime may_24_2013() { return date::sys_days{date::year{2013} / 5 / 24}; }

TEST(SigV4, DerivedSigningKey) {
  EXPECT_EQ(core::hex_lower(storage::s3::signing_key("wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY", "20120215",
                                                     "us-east-1", "iam")),
            "f4780e2d9f65fa895f9c67b32ce1baf0b0d8a43505a000a1a9e090d414db404d");
}

TEST(SigV4, PresignedGetObjectUrl) {
  const std::string url = storage::s3::presign_get({kAccessKey, kSecretKey, "us-east-1"},
                                                   {"https", kExampleHost, storage::s3::encode_key_path("test.txt")},
                                                   may_24_2013(), std::chrono::seconds(86400));
  EXPECT_EQ(url,
            "https://examplebucket.s3.amazonaws.com/test.txt?X-Amz-Algorithm=AWS4-HMAC-SHA256"
            "&X-Amz-Credential=AKIAIOSFODNN7EXAMPLE%2F20130524%2Fus-east-1%2Fs3%2Faws4_request"
            "&X-Amz-Date=20130524T000000Z&X-Amz-Expires=86400&X-Amz-SignedHeaders=host"
            "&X-Amz-Signature=aeeed9bbccd4d02ee5c0109b86d86835f995330da4c265957d157751f604d404");
}

TEST(SigV4, KeyPathsAndQueriesAreEncodedAsTheirCanonicalForm) {
  using storage::s3::encode_key_path;
  EXPECT_EQ(encode_key_path("test$file.text"), "/test%24file.text");
  EXPECT_EQ(encode_key_path("tenants/T/a b+c%d/\xC3\xA9~-_./"), "/tenants/T/a%20b%2Bc%25d/%C3%A9~-_./");
  EXPECT_EQ(encode_key_path(""), "/");
  EXPECT_EQ(storage::s3::encode_query({{"prefix", "J"}, {"max-keys", "2"}}), "max-keys=2&prefix=J");
  EXPECT_EQ(storage::s3::encode_query({{"prefix", "a/b c"}, {"list-type", "2"}, {"delimiter", "/"}}),
            "delimiter=%2F&list-type=2&prefix=a%2Fb%20c");
}

// The Authorization header libcurl signs for a request, as a local endpoint receives it.
class CurlSigning : public ::testing::Test {
 protected:
  std::string authorization(core::HttpRequest request) {
    const std::string port = receiver_.url("").substr(std::string("http://127.0.0.1:").size());
    core::HttpClient client({.connect_to = {std::string(kExampleHost) + ":80:127.0.0.1:" + port}});
    request.aws_sigv4 = core::AwsSigning{"aws:amz:us-east-1:s3", kAccessKey, kSecretKey};
    request.path_as_is = true;
    request.headers.push_back({"x-amz-date", "20130524T000000Z"});
    auto answer = client.send(request);
    EXPECT_TRUE(answer.has_value()) << (answer ? "" : answer.error().text);
    auto received = receiver_.requests();
    if (received.size() != 1) return "no request received";
    return received.front().header("Authorization").value_or("no Authorization header");
  }

  testing_support::WebhookReceiver receiver_;
};

TEST_F(CurlSigning, GetObjectWithRange) {
  core::HttpRequest request;
  request.url = std::string("http://") + kExampleHost + "/test.txt";
  request.headers = {{"Range", "bytes=0-9"}, {"x-amz-content-sha256", kEmptyHash}};
  EXPECT_EQ(authorization(request),
            "AWS4-HMAC-SHA256 Credential=AKIAIOSFODNN7EXAMPLE/20130524/us-east-1/s3/aws4_request, "
            "SignedHeaders=host;range;x-amz-content-sha256;x-amz-date, "
            "Signature=f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41");
}

TEST_F(CurlSigning, PutObject) {
  core::HttpRequest request;
  request.method = "PUT";
  request.url = std::string("http://") + kExampleHost + storage::s3::encode_key_path("test$file.text");
  request.body = "Welcome to Amazon S3.";
  request.headers = {{"Date", "Fri, 24 May 2013 00:00:00 GMT"},
                     {"x-amz-storage-class", "REDUCED_REDUNDANCY"},
                     {"x-amz-content-sha256", core::hex_lower(core::sha256(*request.body))}};
  EXPECT_EQ(authorization(request),
            "AWS4-HMAC-SHA256 Credential=AKIAIOSFODNN7EXAMPLE/20130524/us-east-1/s3/aws4_request, "
            "SignedHeaders=date;host;x-amz-content-sha256;x-amz-date;x-amz-storage-class, "
            "Signature=98ad721746da40c64f1a55b78f14c238d841ea1380cd77a1b5971af0ece108bd");
  ASSERT_EQ(receiver_.requests().size(), 1u);
  EXPECT_EQ(receiver_.requests().front().body, "Welcome to Amazon S3.");
}

TEST_F(CurlSigning, ListObjects) {
  core::HttpRequest request;
  request.url = std::string("http://") + kExampleHost + "/?" +
                storage::s3::encode_query({{"prefix", "J"}, {"max-keys", "2"}});
  request.headers = {{"x-amz-content-sha256", kEmptyHash}};
  EXPECT_EQ(authorization(request),
            "AWS4-HMAC-SHA256 Credential=AKIAIOSFODNN7EXAMPLE/20130524/us-east-1/s3/aws4_request, "
            "SignedHeaders=host;x-amz-content-sha256;x-amz-date, "
            "Signature=34b48302e7b5fa45bde8084f4b7868a86f0a534bc59db6670ed5711ef69dc6f7");
}

}  // namespace
