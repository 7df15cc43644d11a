// The kind of storage backend a tenant's settings name. A plain value; safe anywhere.
#pragma once

#include <cstdint>
#include <string_view>

namespace models {

class StorageProvider {
 public:
  enum Value : std::uint8_t { Zizivido, S3, Gcs, Spaces, Nextcloud, Owncloud, Ftp };

  constexpr StorageProvider(Value value = Zizivido) : value_(value) {}

  // The stored texts in any letter case give their kinds; every other text, "zizivido" and
  // the empty text included, gives Zizivido. No trimming.
  static StorageProvider from_str(std::string_view text);

  constexpr operator Value() const { return value_; }
  // The text stored in the settings row: "zizivido", "s3", "gcs", "spaces", "nextcloud",
  // "owncloud" or "ftp".
  std::string_view stored_text() const;
  // The name the status command shows: "Zizivido", "S3", "Gcs", "Spaces", "Nextcloud",
  // "Owncloud" or "Ftp".
  std::string_view display_name() const;

 private:
  Value value_;
};

}  // namespace models
