/*
 * Each to_json turns one export answer into a flat JSON object, with one key per field under the
 * field's own name.
 */
#include "export/export_records.hpp"

namespace exports {

core::Json ExportProgress::to_json() const {
  return {{"current", current}, {"total", total}, {"message", message}, {"step", step}};
}

core::Json ExportResult::to_json() const { return {{"file_path", file_path}, {"count", count}}; }

core::Json CloudExportResult::to_json() const {
  return {{"cloud_path", cloud_path}, {"download_url", download_url}, {"count", count}};
}

}  // namespace exports
