/*
 * Reads a CSV file through libcsv in 64 KiB blocks. The parser's callbacks gather fields into the
 * current record and queue each finished one, and next() feeds blocks until the queue has a record
 * or the file is done. Every record taken is checked for its field count and for UTF-8, and the
 * first one, the header, is consumed without being returned.
 */
#include "gender/csv_reader.hpp"

#include <csv.h>
#include <fmt/format.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

#include "core/utf8.hpp"

namespace gender {

struct CsvReader::State {
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  // The deleter closes the file whenever the state is destroyed, including when open fails after
  // fopen succeeded.
  std::unique_ptr<std::FILE, FileCloser> file;
  csv_parser parser{};
  // Set only after csv_init succeeds, so the destructor never frees a parser that was not
  // initialised.
  bool parser_ready = false;
  bool finished = false;  // the whole file went through the parser
  CsvRecord current;
  // One block can complete several records, so they wait here in order until next() takes them.
  std::deque<CsvRecord> ready;
  std::uint64_t records = 0;  // records read, the header included
  std::optional<std::size_t> header_fields;

  ~State() {
    if (parser_ready) csv_free(&parser);
  }

  static void on_field(void* data, std::size_t size, void* self) {
    static_cast<State*>(self)->current.emplace_back(static_cast<const char*>(data), size);
  }
  static void on_record_end(int, void* self) {
    auto* state = static_cast<State*>(self);
    state->ready.push_back(std::move(state->current));
    // Cleared after the move so the next record always starts empty.
    state->current.clear();
  }

  // Feeds the next block (or the end) to the parser; the error is a read or parse failure.
  std::expected<void, std::string> feed() {
    std::array<char, 64 * 1024> block;
    const std::size_t got = std::fread(block.data(), 1, block.size(), file.get());
    // A short read alone is normal at the end of the file; only the error flag marks a failure.
    if (got < block.size() && std::ferror(file.get()))
      return std::unexpected(std::string(std::strerror(errno)));
    // csv_parse returns how many bytes it consumed; fewer than given means a parse error, which is
    // then described.
    if (got > 0 && csv_parse(&parser, block.data(), got, on_field, on_record_end, this) != got)
      return std::unexpected("CSV error: " + std::string(csv_strerror(csv_error(&parser))));
    // Zero bytes means end of file. csv_fini flushes a last record that had no line end, and
    // finished stops next() from feeding again.
    if (got == 0) {
      csv_fini(&parser, on_field, on_record_end, this);
      finished = true;
    }
    return {};
  }

  std::expected<void, std::string> check(const CsvRecord& record) {
    ++records;
    // The first record checked fixes the expected count. Records are counted from 1, so the second
    // data row is reported as record 3.
    if (!header_fields) header_fields = record.size();
    if (record.size() != *header_fields)
      return std::unexpected(fmt::format("CSV error: record {} has {} fields, but the header has {}", records,
                                         record.size(), *header_fields));
    for (const auto& field : record)
      if (!core::is_valid_utf8(field))
        return std::unexpected(fmt::format("CSV error: record {} is not valid UTF-8", records));
    return {};
  }
};

CsvReader::CsvReader(std::unique_ptr<State> state) : state_(std::move(state)) {}
CsvReader::CsvReader(CsvReader&&) noexcept = default;
CsvReader& CsvReader::operator=(CsvReader&&) noexcept = default;
CsvReader::~CsvReader() = default;

std::expected<CsvReader, std::string> CsvReader::open(const std::filesystem::path& path) {
  auto state = std::make_unique<State>();
  state->file.reset(std::fopen(path.c_str(), "rb"));
  if (!state->file) return std::unexpected(std::string(std::strerror(errno)));
  // csv_init's failure is reported as out of memory; the state's destructor still closes the file.
  if (csv_init(&state->parser, 0) != 0) return std::unexpected(std::string("CSV error: out of memory"));
  state->parser_ready = true;
  return CsvReader(std::move(state));
}

std::expected<bool, std::string> CsvReader::next(CsvRecord& record) {
  do {
    while (state_->ready.empty()) {
      if (state_->finished) return false;
      if (auto fed = state_->feed(); !fed) return std::unexpected(fed.error());
    }
    record = std::move(state_->ready.front());
    state_->ready.pop_front();
    if (auto checked = state_->check(record); !checked) return std::unexpected(checked.error());
  } while (state_->records == 1);  // the header only sets the number of fields
  return true;
}

}  // namespace gender
