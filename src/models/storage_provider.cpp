/*
 * Maps storage provider kinds to their stored and display texts through one table, kKinds, which
 * every lookup walks. from_str lower-cases its input and matches it against the stored texts. The
 * two text accessors find the value's row with kind_of.
 */
#include "models/storage_provider.hpp"

#include <array>
#include <string>

#include "core/lower_case.hpp"

namespace models {
namespace {

struct Kind {
  StorageProvider::Value value;
  std::string_view stored;
  std::string_view display;
};

constexpr std::array<Kind, 7> kKinds{{
    {StorageProvider::Zizivido, "zizivido", "Zizivido"},
    {StorageProvider::S3, "s3", "S3"},
    {StorageProvider::Gcs, "gcs", "Gcs"},
    {StorageProvider::Spaces, "spaces", "Spaces"},
    {StorageProvider::Nextcloud, "nextcloud", "Nextcloud"},
    {StorageProvider::Owncloud, "owncloud", "Owncloud"},
    {StorageProvider::Ftp, "ftp", "Ftp"},
}};

const Kind& kind_of(StorageProvider::Value value) {
  for (const auto& kind : kKinds)
    if (kind.value == value) return kind;
  // A value missing from the table, which only a cast can produce, falls back to the first row,
  // Zizivido, so both accessors return a text in every case.
  return kKinds[0];
}

}  // namespace

StorageProvider StorageProvider::from_str(std::string_view text) {
  // Unicode lower-casing, then comparison against the lower-case stored texts. "NextCloud" becomes
  // "nextcloud" and matches the Nextcloud row.
  const std::string lower = core::to_lower_unicode(text);
  for (const auto& kind : kKinds)
    if (kind.stored == lower) return kind.value;
  // No row matched, the empty text included.
  return Zizivido;
}

std::string_view StorageProvider::stored_text() const { return kind_of(value_).stored; }
std::string_view StorageProvider::display_name() const { return kind_of(value_).display; }

}  // namespace models
