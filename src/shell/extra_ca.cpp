/*
 * Lets a web view accept a server certificate that chains to the authority named by
 * ZZ_HTTP_CA_FILE. On a TLS load failure the certificate is verified against that file for the
 * failing URI's host; if it passes, the certificate is allowed for the host on the web context and
 * the URI is loaded again. Otherwise the handler declines and the default failure stands.
 */
#include "shell/extra_ca.hpp"

#include <cstdlib>
#include <string>

namespace shell {
namespace {

// True when `certificate` is valid for the host of `uri` under the authority in `ca_file`.
bool chains_to(const char* ca_file, GTlsCertificate* certificate, const char* uri, std::string& host) {
  // The file is read again on every failure; an unreadable or invalid file means no extra trust.
  GError* error = nullptr;
  GTlsDatabase* database = g_tls_file_database_new(ca_file, &error);
  if (!database) {
    g_clear_error(&error);
    return false;
  }
  GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
  bool valid = false;
  if (parsed && g_uri_get_host(parsed)) {
    host = g_uri_get_host(parsed);
    // g_uri_get_port gives -1 when the URI names no port, so 443 is assumed.
    const int port = g_uri_get_port(parsed) > 0 ? g_uri_get_port(parsed) : 443;
    GSocketConnectable* identity = g_network_address_new(host.c_str(), static_cast<guint16>(port));
    GTlsCertificateFlags flags = g_tls_database_verify_chain(
        database, certificate, G_TLS_DATABASE_PURPOSE_AUTHENTICATE_SERVER, identity, nullptr,
        G_TLS_DATABASE_VERIFY_NONE, nullptr, &error);
    // Valid only if verification raised no error and reported no flags at all, host mismatch
    // included.
    valid = !error && flags == 0;
    g_clear_error(&error);
    g_object_unref(identity);
  }
  if (parsed) g_uri_unref(parsed);
  g_object_unref(database);
  return valid;
}

// Returning FALSE lets WebKit show its usual TLS error; TRUE claims the failure after scheduling
// the reload.
gboolean on_tls_error(WebKitWebView* view, gchar* failing_uri, GTlsCertificate* certificate,
                      GTlsCertificateFlags, gpointer context) {
  const char* ca_file = std::getenv("ZZ_HTTP_CA_FILE");
  std::string host;
  if (!ca_file || !*ca_file || !chains_to(ca_file, certificate, failing_uri, host)) return FALSE;
  // Trust is granted for this host only; `host` is set by chains_to only when it returns true.
  webkit_web_context_allow_tls_certificate_for_host(static_cast<WebKitWebContext*>(context), certificate,
                                                    host.c_str());
  webkit_web_view_load_uri(view, failing_uri);
  return TRUE;
}

}  // namespace

void trust_extra_ca(WebKitWebView* view, WebKitWebContext* context) {
  g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(on_tls_error), context);
}

}  // namespace shell
