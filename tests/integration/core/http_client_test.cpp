// The HTTP client against the local identity provider's echo service over HTTPS.
#include "core/http_client.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "support/idp_peer.hpp"
#include "support/webhook_receiver.hpp"

namespace {

using core::HttpClient;
using core::Json;
using testing_support::IdpPeer;
using testing_support::WebhookReceiver;

// This process's peak resident memory in kB.
long peak_kb() {
  // Reads the kernel's status file for this process line by line. VmHWM is the peak resident set
  // size in kB, so substr(6) drops the "VmHWM:" label and stol skips the leading spaces and stops
  // at " kB". Returns -1 when the file cannot be read or has no such line.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  return -1;
}

// Fixture for every test here. echo is the identity provider's echo endpoint, which answers with
// JSON describing the request it got: method, query string with its leading "?", raw body and
// headers under lower-cased names.
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override { ZZ_REQUIRE_IDP(); }
  const std::string echo = IdpPeer::url() + "/control/echo";
};

TEST_F(HttpClientTest, SendsEachBodyKindWithItsTypeAndHeaders) {
  HttpClient http;
  // The JSON body goes out compact, with no spaces, as the exact body string below checks. The
  // caller's extra header travels alongside the Content-Type that post_json sets.
  auto json = http.post_json(echo + "?a=1", Json{{"b", "c"}, {"n", 1}}, {{"X-Custom", "v 1"}});
  ASSERT_TRUE(json) << json.error().text;
  EXPECT_EQ(json->status, 200);
  Json seen = Json::parse(json->body);
  EXPECT_EQ(seen["method"], "POST");
  EXPECT_EQ(seen["query"], "?a=1");
  EXPECT_EQ(seen["body"], R"({"b":"c","n":1})");
  EXPECT_EQ(seen["headers"]["content-type"], "application/json");
  EXPECT_EQ(seen["headers"]["x-custom"], "v 1");
  // The POST must carry no Expect header, so the body is sent without waiting for an interim
  // answer.
  EXPECT_FALSE(seen["headers"].contains("expect"));

  auto form = http.post_form(echo, {{"grant_type", "refresh_token"}, {"token", "a b&c=d/é"}});
  ASSERT_TRUE(form) << form.error().text;
  seen = Json::parse(form->body);
  // Form values are percent-encoded. A space becomes %20, not "+", and & = / are escaped so they
  // cannot split or end a field. é becomes its two UTF-8 bytes, %C3%A9.
  EXPECT_EQ(seen["body"], "grant_type=refresh_token&token=a%20b%26c%3Dd%2F%C3%A9");
  EXPECT_EQ(seen["headers"]["content-type"], "application/x-www-form-urlencoded");

  auto text = http.post_text(echo, "plain words");
  ASSERT_TRUE(text);
  seen = Json::parse(text->body);
  EXPECT_EQ(seen["body"], "plain words");
  EXPECT_EQ(seen["headers"]["content-type"], "text/plain; charset=utf-8");

  // send() takes method, URL, headers, body and an optional per-request time-out. The body is
  // built with an explicit length of 3 so the leading NUL byte is kept, and content-length "3"
  // shows all three bytes went out.
  auto put = http.send({"PUT", echo, {{"Content-Type", "application/octet-stream"}}, std::string("\0\1\2", 3), {}});
  ASSERT_TRUE(put);
  EXPECT_EQ(Json::parse(put->body)["method"], "PUT");
  EXPECT_EQ(Json::parse(put->body)["headers"]["content-length"], "3");

  auto get = http.get(echo);
  ASSERT_TRUE(get);
  EXPECT_EQ(Json::parse(get->body)["method"], "GET");
}

TEST_F(HttpClientTest, AnyStatusIsAnAnswerWithItsHeaders) {
  HttpClient http;
  // A 404 still comes back as a value, not an error. Only ok() reports it as unsuccessful.
  auto answer = http.get(echo + "?status=404");
  ASSERT_TRUE(answer) << answer.error().text;
  EXPECT_EQ(answer->status, 404);
  EXPECT_FALSE(answer->ok());
  // header() matches names regardless of case and returns nullopt for a header that is absent.
  EXPECT_EQ(answer->header("x-echo"), "yes");
  EXPECT_EQ(answer->header("X-ECHO"), "yes");
  EXPECT_EQ(answer->header("Content-Type"), "application/json");
  EXPECT_EQ(answer->header("X-Missing"), std::nullopt);
  // 204 also counts as ok(), so ok() accepts more than 200 alone.
  EXPECT_TRUE(http.get(echo + "?status=204")->ok());
}

TEST_F(HttpClientTest, FailuresAreErrorsWithTheirReason) {
  // Trusting only the system's authorities, the test provider's certificate is refused.
  HttpClient system_only(core::HttpClientOptions{.ca_file = "/etc/ssl/certs/ca-certificates.crt"});
  auto untrusted = system_only.get(echo);
  ASSERT_FALSE(untrusted);
  EXPECT_FALSE(untrusted.error().timeout);
  EXPECT_NE(untrusted.error().text.find("certificate"), std::string::npos) << untrusted.error().text;

  // A client-wide limit of 300 ms against a 3000 ms delay must end as an error flagged as a
  // timeout.
  HttpClient quick(core::HttpClientOptions{.timeout = std::chrono::milliseconds(300)});
  auto slow = quick.get(IdpPeer::url() + "/control/delay?ms=3000");
  ASSERT_FALSE(slow);
  EXPECT_TRUE(slow.error().timeout) << slow.error().text;
  // A request's own time-out wins over the client's.
  auto patient = quick.send({"GET", IdpPeer::url() + "/control/delay?ms=500", {}, {}, std::chrono::seconds(10)});
  EXPECT_TRUE(patient) << patient.error().text;

  // Both a file: URL and a closed port end as errors rather than answers.
  EXPECT_FALSE(HttpClient().get("file:///etc/hostname"));
  EXPECT_FALSE(HttpClient().get("https://127.0.0.1:1/"));
}

TEST_F(HttpClientTest, HeadersHoldingLineBreaksOrNulAreRefusedAndNothingIsSent) {
  // WebhookReceiver logs each request it receives over plain HTTP, so the test can see whether
  // anything left the client.
  WebhookReceiver plain;
  const HttpClient http;
  const std::vector<core::HttpHeader> refused = {
      {"Content-Type", "text/plain\r\nX-Amz-Meta-Evil: 1"},
      {"Content-Type", "text/plain\r\n\r\nGET /evil HTTP/1.1"},
      {"X-Note", "bare\nline feed"},
      {"X-Note", std::string("nul\0inside", 11)},
      {"X-Evil\r\nX-More", "1"},
  };
  // Each case puts CR+LF, a bare LF or a NUL in a value, or CR+LF in a name. The NUL case needs
  // the explicit length 11 so the string is not cut at the NUL. Every case must fail with the same
  // message.
  for (const auto& header : refused) {
    auto sent = http.send({"POST", plain.url("/refused"), {header}, std::string("{}"), {}});
    ASSERT_FALSE(sent) << header.value;
    EXPECT_NE(sent.error().text.find("holds a CR, LF or NUL character; nothing was sent"), std::string::npos)
        << sent.error().text;
  }
  // The receiver serves requests in order, so once this one is seen no refused one came before.
  ASSERT_TRUE(http.send({"POST", plain.url("/clean"), {{"X-Note", "fine"}}, std::string("{}"), {}}));
  // The log must hold exactly one request, the clean one.
  const auto seen = plain.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].path, "/clean");
}

TEST_F(HttpClientTest, PostsFollowNoRedirectAndGetsFollowOnlyToHttps) {
  WebhookReceiver plain;
  const HttpClient http;
  const std::string to_plain = plain.url("/in-clear?api_key=secret");
  const std::string plain_host = plain.url("");
  // Builds an echo URL that answers with the given status and a Location header set to target.
  // target is URL-encoded so that its own query stays inside the location parameter.
  auto redirecting = [&](int status, const std::string& target) {
    return echo + "?status=" + std::to_string(status) + "&location=" + core::url_encode(target);
  };

  // A POST redirect is not followed, whether it points to plain http or, as the 308 below shows,
  // to https. The error gives the status with its reason phrase and only the target's base URL,
  // without its path or api_key query. The status field is set too.
  auto posted = http.post_json(redirecting(307, to_plain), Json{{"api_key", "secret"}});
  ASSERT_FALSE(posted);
  EXPECT_EQ(posted.error().text, "the redirect 307 Temporary Redirect to " + plain_host + " was not followed");
  EXPECT_EQ(posted.error().status, 307);
  auto posted_to_https = http.post_json(redirecting(308, echo), Json::object());
  ASSERT_FALSE(posted_to_https);
  EXPECT_EQ(posted_to_https.error().text,
            "the redirect 308 Permanent Redirect to " + IdpPeer::url() + " was not followed");

  // A GET redirect to a plain-http target is refused with the same kind of message.
  auto got = http.get(redirecting(302, to_plain));
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().text, "the redirect 302 Found to " + plain_host + " was not followed");

  // A 302 to the https echo is followed, and "?hop=2" shows the answer came from the second URL.
  auto followed = http.get(redirecting(302, echo + "?hop=2"));
  ASSERT_TRUE(followed) << followed.error().text;
  EXPECT_EQ(followed->status, 200);
  EXPECT_EQ(Json::parse(followed->body)["query"], "?hop=2");

  // With follow_redirects off, the 3xx comes back as an ordinary answer carrying its Location,
  // even for a POST.
  const HttpClient unfollowing(core::HttpClientOptions{.follow_redirects = false});
  auto answered = unfollowing.post_json(redirecting(307, to_plain), Json::object());
  ASSERT_TRUE(answered) << answered.error().text;
  EXPECT_EQ(answered->status, 307);
  EXPECT_EQ(answered->header("Location"), to_plain);

  // The only request the receiver logged is this direct one, so none of the refused redirects
  // reached it.
  ASSERT_TRUE(http.get(plain.url("/direct")));
  const auto seen = plain.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].path, "/direct");
}

TEST_F(HttpClientTest, BodiesPastTheCapAreReadNoFurther) {
  // The cap is 64 × 1024 = 65536 bytes. A body of exactly that size is returned whole, so the
  // limit is inclusive.
  const HttpClient capped(core::HttpClientOptions{.max_body_bytes = 64 * 1024});
  auto exact = capped.get(IdpPeer::url() + "/control/bytes?n=65536");
  ASSERT_TRUE(exact) << exact.error().text;
  EXPECT_EQ(exact->body, std::string(65536, 'x'));

  for (int status : {200, 500}) {
    // 104857600 bytes is 100 MiB. For both a 200 and a 500 the answer becomes an error naming the
    // cap, and the status still reaches the caller.
    auto huge = capped.get(IdpPeer::url() + "/control/bytes?n=104857600&status=" + std::to_string(status));
    ASSERT_FALSE(huge);
    EXPECT_EQ(huge.error().text, "the answer is longer than 64 KB");
    EXPECT_EQ(huge.error().status, status);
  }
  // 100 × 1024 kB is 100 MiB. A peak below that shows neither 100 MiB body was held in memory
  // whole.
  EXPECT_LT(peak_kb(), 100 * 1024);
}

TEST_F(HttpClientTest, OneClientServesManyThreadsAtOnce) {
  // 8 threads × 5 posts = 40 requests through one const client. Each body "t-i" is unique, so an
  // answer matched to the wrong request is not counted.
  const HttpClient http;
  std::atomic<int> good{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 5; ++i) {
        const std::string body = std::to_string(t) + "-" + std::to_string(i);
        auto answer = http.post_text(echo, body);
        if (answer && Json::parse(answer->body)["body"] == body) ++good;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(good, 40);
}

}  // namespace
