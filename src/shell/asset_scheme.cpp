/*
 * Serves each request of the registered scheme from the embedded assets of the AppContext passed
 * as user data. serve resolves the path, reads the file and derives its content type. It then
 * answers with status 200, the content type, the length and the content security policy. A file
 * that cannot be found or read ends the request with an error instead.
 */
#include "shell/asset_scheme.hpp"

#include <gio/gio.h>

#include "shell/asset_resolver.hpp"
#include "shell/content_type.hpp"

namespace shell {
namespace {

void fail(WebKitURISchemeRequest* request, GIOErrorEnum code, const char* message) {
  GError* error = g_error_new_literal(G_IO_ERROR, code, message);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto& app = *static_cast<const AppContext*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  // WebKit may give no path; a missing path is treated as empty, which resolves to the host page.
  auto resolved = resolve_asset(app.assets, path ? path : "");
  if (!resolved.file) {
    fail(request, G_IO_ERROR_NOT_FOUND, "not found");
    return;
  }
  if (resolved.fallback) g_debug("asset %s is not stored; serving /index.html", path ? path : "");
  auto contents = read_contents(*resolved.file);
  if (!contents) {
    fail(request, G_IO_ERROR_FAILED, contents.error().c_str());
    return;
  }
  std::string type = content_type(resolved.file->key, *contents);
  // Taken before the move below empties contents.
  auto size = static_cast<gint64>(contents->size());
  // The bytes move to the heap so the GBytes can own them; its free function deletes the vector
  // when the last reference is released.
  auto* bytes = new std::vector<std::uint8_t>(std::move(*contents));
  GBytes* body = g_bytes_new_with_free_func(
      bytes->data(), bytes->size(), [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, bytes);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  soup_message_headers_append(headers, "Content-Length", std::to_string(size).c_str());
  soup_message_headers_append(headers, "Content-Security-Policy", kContentSecurityPolicy);
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  // Releases only the references this function took when it created each object.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(body);
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, const AppContext& app) {
  // The C API takes a non-const pointer, and no destroy function is given, so WebKit never frees
  // app.
  webkit_web_context_register_uri_scheme(context, kAssetScheme, serve, const_cast<AppContext*>(&app), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kAssetScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAssetScheme);
}

}  // namespace shell
