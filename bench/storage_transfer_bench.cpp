// Times storage_upload_file and storage_download_file of files of the given sizes as the
// bridge runs them (the page's invocation text parsed, the command, the answer's text) against
// the local object store, next to `curl` putting and getting the same file there, with the
// peak memory of each. A benchmark driver run by bench/storage-transfer.sh, never by the tests.
//
//   storage-transfer-bench RUNS MIB...
#include <fmt/format.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "command/app_state.hpp"
#include "app/dispatcher.hpp"
#include "core/base64.hpp"
#include "core/byte_json.hpp"
#include "core/hmac_sha256.hpp"
#include "core/sha256.hpp"
#include "db/app_database.hpp"
#include "bench_tenant.hpp"
#include "peak_memory.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using core::Json;

double ms_since(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// Every setting the benchmark needs comes from the environment, and a missing one stops the run
// with its name.
std::string env(const char* name) {
  const char* value = std::getenv(name);
  if (!value) throw std::runtime_error(std::string(name) + " is not set");
  return value;
}

// The answer as the bridge writes it for the page.
class TextResponder : public app::Responder {
 public:
  // Writes {"ok":VALUE} with binary values in the byte-marker form, the same text the page would
  // receive.
  void resolve(const Json& value) override {
    std::string text = "{\"ok\":";
    core::append_text_with_bytes(text, value);
    done(std::move(text += '}'));
  }
  void reject(const Json& value) override { done("{\"err\":" + core::to_text(value) + "}"); }
  // Blocks until resolve or reject has run, possibly on a pool thread, then hands over the text.
  std::string wait() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return answered_; });
    return std::move(text_);
  }

 private:
  // Sets the text and the flag under the lock before notifying, so wait cannot miss an answer that
  // arrives before it starts waiting.
  void done(std::string text) {
    std::lock_guard lock(mutex_);
    text_ = std::move(text);
    answered_ = true;
    ready_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable ready_;
  bool answered_ = false;
  std::string text_;
};

// One invocation from its text to its answer's text, as the shell runs it.
std::string invoke(app::Dispatcher& dispatcher, std::string text) {
  auto parsed = core::parse_with_bytes(std::move(text));
  if (!parsed) throw std::runtime_error("bad invocation text");
  auto responder = std::make_shared<TextResponder>();
  app::Invocation invocation{(*parsed)["cmd"].get<std::string>(), std::move((*parsed)["args"]), responder};
  // args have already been moved out; dropping the rest of the parsed tree keeps it out of the
  // measured peak memory.
  parsed = Json();
  // dispatch returning false means the command name was not found. Otherwise the responder is
  // answered later and wait blocks until then.
  if (!dispatcher.dispatch(std::move(invocation))) throw std::runtime_error("no such command");
  return responder->wait();
}

struct Measure {
  double ms = 0;
  double peak_mib = 0;
};

// curl's own time and peak memory, as /usr/bin/time reports them.
Measure curl(const std::string& config, const std::string& args) {
  const std::string out = std::filesystem::temp_directory_path() / fmt::format("zz-curl-time.{}", ::getpid());
  // /usr/bin/time writes elapsed seconds (%e) and maximum resident KiB (%M) to the out file. For
  // example, "0.42 20480" becomes 420 ms and 20 MiB.
  const std::string command = fmt::format("/usr/bin/time -f '%e %M' -o '{}' curl -sS --fail -K '{}' {}", out, config, args);
  if (std::system(command.c_str()) != 0) throw std::runtime_error("curl failed: " + args);
  std::ifstream in(out);
  double seconds = 0, kib = 0;
  in >> seconds >> kib;
  std::filesystem::remove(out);
  return {seconds * 1000.0, kib / 1024.0};
}

// Used as the x-amz-content-sha256 value for the GET, which sends no body.
const char* const kEmptyHash = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  // Takes the upper middle value: with 4 runs sorted as [a,b,c,d] it returns c, not an average.
  // main ensures there is at least one value.
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // Defaults are 3 runs of 10 and 100 MiB. A non-numeric RUNS parses as 0 and is rejected by the
    // usage check below.
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {10, 100};
    if (runs < 1) throw std::runtime_error("usage: storage-transfer-bench RUNS MIB...");

    app::AppState state;
    auto db = db::AppDatabase::connect(env("APP_DATABASE_URL"));
    if (!db) throw std::runtime_error("application database");
    state.app_db = std::make_shared<db::AppDatabase>(*db);
    // Lifts the storage switch and limit on the enterprise plan, so uploads of any size are
    // accepted for the bench tenant.
    bench::exec(*state.app_db, "UPDATE subscription_plans SET storage_enabled = true, max_storage_mb = NULL WHERE id = 'enterprise'");
    bench::add_bench_tenant(*state.app_db, 0);

    // Two pool threads let the command run while this thread waits in TextResponder::wait.
    core::TaskPool pool(2);
    app::Dispatcher dispatcher(pool, {&state, nullptr});
    const std::string enabled = invoke(dispatcher, R"({"cmd":"storage_enable","args":{}})");
    // Storage must be turned on for the tenant before any upload; any answer that does not begin
    // with {"ok" stops the run.
    if (enabled.rfind("{\"ok\"", 0) != 0) throw std::runtime_error("storage_enable: " + enabled);

    char folder_template[] = "/tmp/zz-bench-transfer.XXXXXX";
    const std::string folder = ::mkdtemp(folder_template);
    const std::string config = folder + "/curl.conf";
    {
      std::ofstream conf(config);
      // The config holds the store's credentials, so only the owner may read it.
      std::filesystem::permissions(config, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
      conf << "user = \"" << env("SPACES_ACCESS_ID") << ":" << env("SPACES_SECRET_KEY") << "\"\n"
           << "aws-sigv4 = \"aws:amz:" << env("SPACES_REGION") << ":s3\"\n"
           << "cacert = \"" << env("ZZ_HTTP_CA_FILE") << "\"\n";
    }
    std::string endpoint = env("SPACES_ENDPOINT");
    // Puts the bucket name and a dot right after the scheme's "://", so curl addresses the bucket
    // as a subdomain of the endpoint host.
    endpoint.insert(endpoint.find("://") + 3, env("SPACES_BUCKET_NAME") + ".");

    fmt::print("{:>5} {:<9} {:>10} {:>10} {:>12} {:>12} {:>10} {:>10}\n", "MiB", "step", "ms", "curl ms", "peak MiB",
               "before MiB", "curl MiB", "time/curl");
    // A fixed seed gives the same file contents every time the program runs.
    std::mt19937_64 random(62);
    for (int mib : sizes) {
      // MiB to bytes: 10 << 20 = 10485760.
      const std::size_t size = static_cast<std::size_t>(mib) << 20;
      const std::string file = folder + "/file.bin";
      {
        std::vector<std::uint8_t> bytes(size);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
      }
      const std::string path = fmt::format("uploads/bench-{}.bin", mib);
      // The page's text as the bridge receives it: the file's base64 under the marker key.
      auto upload_text = [&] {
        // Reads the file back and builds the text anew for each run. This happens before the peak
        // is reset, so the text counts in "before" and not as growth.
        std::vector<std::uint8_t> bytes(size);
        std::ifstream(file, std::ios::binary).read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
        std::string text = R"({"cmd":"storage_upload_file","args":{"path":")" + path + R"(","data":{")" +
                           std::string(core::kBytesKey) + R"(":")";
        core::append_base64(text, bytes);
        text += R"("},"contentType":"application/octet-stream"}})";
        return text;
      };
      const std::string download_text = R"({"cmd":"storage_download_file","args":{"path":")" + path + R"("}})";
      // Hex SHA-256 of the file, sent with curl's PUT because the store checks the payload hash.
      const std::string file_hash = [&] {
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return core::hex_lower(core::sha256(bytes));
      }();

      std::vector<double> up_ms, down_ms, up_curl_ms, down_curl_ms;
      double up_peak = 0, down_peak = 0, up_before = 0, down_before = 0, up_curl_peak = 0, down_curl_peak = 0;
      for (int run = 0; run < runs; ++run) {
        std::string text = upload_text();
        // The peak is reset per step, so up_peak is the highest peak of any single upload, not a
        // total over the runs.
        bench::reset_peak();
        up_before = bench::resident_mib();
        auto start = Clock::now();
        const std::string answer = invoke(dispatcher, std::move(text));
        up_ms.push_back(ms_since(start));
        up_peak = std::max(up_peak, bench::peak_mib());
        // The answer is checked after the timing stops, so a failed upload stops the run without
        // skewing the numbers.
        if (answer.rfind("{\"ok\"", 0) != 0) throw std::runtime_error("upload: " + answer.substr(0, 300));

        bench::reset_peak();
        down_before = bench::resident_mib();
        start = Clock::now();
        std::string back = invoke(dispatcher, download_text);
        down_ms.push_back(ms_since(start));
        down_peak = std::max(down_peak, bench::peak_mib());
        auto decoded = core::parse_with_bytes(std::move(back));
        // The download must decode to binary data exactly as long as the uploaded file. Only the
        // length is compared.
        if (!decoded || !(*decoded)["ok"].is_binary() || (*decoded)["ok"].get_binary().size() != size)
          throw std::runtime_error("download gave other bytes");
        // Frees the decoded bytes before curl runs and before the next step's memory reading.
        decoded = Json();

        // The payload hashes as the program sends them (the store checks them).
        const std::string key = fmt::format("{}/bench/curl-{}.bin", endpoint, mib);
        // curl uploads the same file to its own key, so its time covers the same bytes and the
        // same store.
        const auto put = curl(config, fmt::format("-H 'x-amz-content-sha256: {}' -T '{}' '{}'", file_hash, file, key));
        const auto get = curl(config, fmt::format("-H 'x-amz-content-sha256: {}' -o /dev/null '{}'", kEmptyHash, key));
        up_curl_ms.push_back(put.ms);
        down_curl_ms.push_back(get.ms);
        up_curl_peak = std::max(up_curl_peak, put.peak_mib);
        down_curl_peak = std::max(down_curl_peak, get.peak_mib);
      }
      auto row = [&](const char* step, const std::vector<double>& ms, const std::vector<double>& curl_ms, double peak,
                     double before, double curl_peak) {
        // The ratio is the median of the program's times divided by the median of curl's; "before"
        // is the reading from the last run.
        fmt::print("{:>5} {:<9} {:>10.0f} {:>10.0f} {:>12.0f} {:>12.0f} {:>10.0f} {:>10.2f}\n", mib, step, median(ms),
                   median(curl_ms), peak, before, curl_peak, median(ms) / median(curl_ms));
      };
      row("upload", up_ms, up_curl_ms, up_peak, up_before, up_curl_peak);
      row("download", down_ms, down_curl_ms, down_peak, down_before, down_curl_peak);
    }
    fmt::print("(median of {} runs; peak = the process's peak resident memory during the step, before = resident "
               "at its start, the invocation text of an upload included)\n",
               runs);
    // Deletes the test file and the credential config; the objects in the store are kept.
    std::filesystem::remove_all(folder);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "storage-transfer-bench: %s\n", e.what());
    return 1;
  }
}
