// plugin:dialog — native GTK dialogs, shown without blocking the main loop: the answer
// comes from the dialog's response. Every path a file dialog returns joins the file scope.
#include <gtk/gtk.h>

#include <filesystem>
#include <map>

#include "shell/file_scope.hpp"
#include "shell/plugins/command_specs.hpp"
#include "shell/plugins/plugins.hpp"
#include "shell/shell.hpp"
#include "shell/window.hpp"

namespace shell {
namespace {

namespace fs = std::filesystem;
using core::Json;

// Falls back when the key is missing or holds a non-string.
std::string text_or(const Json& object, const char* key, const std::string& fallback) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// True only for a present boolean true; the string "true" or the number 1 counts as false.
bool flag(const Json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_boolean() && it->get<bool>();
}

// Each object in options.filters becomes one named filter, with "Files" as the default name.
// Non-object entries and non-string extensions are skipped, and a missing or non-array filters key
// adds none.
void add_filters(GtkFileChooser* chooser, const Json& options) {
  auto filters = options.find("filters");
  if (filters == options.end() || !filters->is_array()) return;
  for (const auto& f : *filters) {
    if (!f.is_object()) continue;
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, text_or(f, "name", "Files").c_str());
    if (auto exts = f.find("extensions"); exts != f.end() && exts->is_array()) {
      for (const auto& ext : *exts) {
        if (!ext.is_string()) continue;
        std::string e = ext.get<std::string>();
        // "*" matches every file name.
        if (e == "*") {
          gtk_file_filter_add_pattern(filter, "*");
          continue;
        }
        std::string pattern = "*.";
        // Non-letters are kept as they are, so "tar.gz" gives *.[tT][aA][rR].[gG][zZ].
        for (char c : e) {  // case-insensitive: *.[cC][sS][vV]
          if (std::isalpha(static_cast<unsigned char>(c)))
            pattern += std::string("[") + char(std::tolower(c)) + char(std::toupper(c)) + "]";
          else
            pattern += c;
        }
        gtk_file_filter_add_pattern(filter, pattern.c_str());
      }
    }
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
  }
}

// The user's documents folder, else the home folder: where a dialog given no folder starts,
// rather than in the program's working folder.
const char* documents_folder() {
  const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  // Falls back to home when no documents folder is set or it is not a directory.
  return documents && g_file_test(documents, G_FILE_TEST_IS_DIR) ? documents : g_get_home_dir();
}

// Cases in order: no defaultPath opens the documents folder; an existing folder opens itself;
// otherwise the parent opens if it exists, and a bare name opens in documents. Example:
// "/tmp/out.txt" opens /tmp, proposes "out.txt" when saving, and selects the file when opening.
void apply_default_path(GtkFileChooser* chooser, const Json& options, bool saving) {
  std::string path = text_or(options, "defaultPath", "");
  if (path.empty()) {
    gtk_file_chooser_set_current_folder(chooser, documents_folder());
    return;
  }
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    gtk_file_chooser_set_current_folder(chooser, path.c_str());
    return;
  }
  fs::path p(path);
  if (p.has_parent_path() && fs::is_directory(p.parent_path(), ec))
    gtk_file_chooser_set_current_folder(chooser, p.parent_path().c_str());
  else if (!p.has_parent_path())
    gtk_file_chooser_set_current_folder(chooser, documents_folder());
  // A save proposes just the name; an open selects the path only when it is absolute.
  if (saving) gtk_file_chooser_set_current_name(chooser, p.filename().c_str());
  else if (p.is_absolute()) gtk_file_chooser_set_filename(chooser, path.c_str());
}

// Carried from showing the dialog to its response; on_file_response takes ownership and frees it.
struct FilePick {
  Shell* shell;
  std::shared_ptr<app::Responder> responder;
  bool multiple, directory, recursive;
};

// Adds every accepted path to the file scope before answering, so the page can use the paths once
// it has them. Cancel or close answers null. With multiple the answer is an array; otherwise it is
// the first path, or null if none came back.
void on_file_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<FilePick> pick(static_cast<FilePick*>(data));
  Json answer = nullptr;
  if (response == GTK_RESPONSE_ACCEPT) {
    Json paths = Json::array();
    GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    for (GSList* f = files; f; f = f->next) {
      std::string path = static_cast<char*>(f->data);
      if (pick->directory) pick->shell->file_scope().allow_directory(path, pick->recursive);
      else pick->shell->file_scope().allow_path(path);
      paths.push_back(path);
    }
    // Frees both the list and each filename string.
    g_slist_free_full(files, g_free);
    if (pick->multiple) answer = paths;
    else if (!paths.empty()) answer = paths.front();
  }
  pick->responder->resolve(answer);
  // Drops the reference from gtk_file_chooser_native_new.
  g_object_unref(dialog);
}

void show_file_dialog(Shell& shell, const ShellCall& call, bool saving) {
  // An absent options key gives an empty object, so every lookup below falls back.
  const Json options = call.args.value("options", Json::object());
  // Folder and multiple selection apply only to opening; a save always picks one file.
  bool directory = !saving && flag(options, "directory");
  bool multiple = !saving && flag(options, "multiple");
  GtkFileChooserAction action = saving      ? GTK_FILE_CHOOSER_ACTION_SAVE
                                : directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                            : GTK_FILE_CHOOSER_ACTION_OPEN;
  std::string title = text_or(options, "title", saving ? "Save File" : directory ? "Open Folder" : "Open File");
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(title.c_str(), call.window.gtk_window(), action,
                                                             saving ? "_Save" : "_Open", "_Cancel");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_file_chooser_set_select_multiple(chooser, multiple);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_create_folders(chooser, TRUE);
  add_filters(chooser, options);
  apply_default_path(chooser, options, saving);
  // recursive is read in every case but is used only when a folder was picked.
  auto* pick = new FilePick{&shell, call.responder, multiple, directory, flag(options, "recursive")};
  g_signal_connect(dialog, "response", G_CALLBACK(on_file_response), pick);
  // Returns at once; the answer comes later from the response signal.
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

// Any kind other than warning or error, including a missing one, shows as info.
GtkMessageType message_type(const std::string& kind) {
  if (kind == "warning") return GTK_MESSAGE_WARNING;
  if (kind == "error") return GTK_MESSAGE_ERROR;
  return GTK_MESSAGE_INFO;
}

enum class Buttons { Ok, YesNo, OkCancel };

// The message key is known to be a string here, since handle ran the spec check first.
void show_message(const ShellCall& call, Buttons buttons) {
  const Json& a = call.args;
  GtkWidget* dialog = gtk_message_dialog_new(call.window.gtk_window(), GTK_DIALOG_MODAL,
                                             message_type(text_or(a, "kind", "info")), GTK_BUTTONS_NONE, "%s",
                                             a.at("message").get_ref<const std::string&>().c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), text_or(a, "title", "").c_str());
  if (buttons == Buttons::Ok) {
    gtk_dialog_add_button(GTK_DIALOG(dialog), text_or(a, "okLabel", "Ok").c_str(), GTK_RESPONSE_OK);
  } else {
    bool yes_no = buttons == Buttons::YesNo;
    gtk_dialog_add_button(GTK_DIALOG(dialog), text_or(a, "cancelLabel", yes_no ? "No" : "Cancel").c_str(),
                          GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(GTK_DIALOG(dialog), text_or(a, "okLabel", yes_no ? "Yes" : "Ok").c_str(), GTK_RESPONSE_OK);
  }
  // Enter chooses OK or Yes.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  struct Answer {
    std::shared_ptr<app::Responder> responder;
    bool boolean;
  };
  // "message" answers null. "ask" and "confirm" answer whether OK was chosen, so Escape or closing
  // the window gives false.
  auto* answer = new Answer{call.responder, buttons != Buttons::Ok};
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
                     std::unique_ptr<Answer> answer(static_cast<Answer*>(data));
                     answer->responder->resolve(answer->boolean ? Json(response == GTK_RESPONSE_OK) : Json(nullptr));
                     // The handler owns both the Answer and the dialog, and both end here.
                     gtk_widget_destroy(GTK_WIDGET(d));
                   }),
                   answer);
  gtk_widget_show(dialog);
}

class DialogPlugin : public Plugin {
 public:
  std::string_view family() const override { return "dialog"; }
  void attach(Shell& shell) override { shell_ = &shell; }

  bool handle(const ShellCall& call) override {
    namespace arg = app::arg;
    static const std::vector<app::ArgSpec> file_specs = {opt_object_arg("options")};
    static const std::vector<app::ArgSpec> message_specs = {arg::text("message"), arg::opt_text("title"),
                                                            arg::opt_text("kind"), arg::opt_text("okLabel"),
                                                            arg::opt_text("cancelLabel")};
    bool file = call.command == "open" || call.command == "save";
    bool message = call.command == "message" || call.command == "ask" || call.command == "confirm";
    // Returning false marks other commands as not served by this plugin.
    if (!file && !message) return false;
    // A rejected call still returns true because the command is known and the responder has
    // answered.
    if (auto rejection = check_shell_args(call.command, file ? file_specs : message_specs, call.args)) {
      call.responder->reject(*rejection);
      return true;
    }
    if (file) show_file_dialog(*shell_, call, call.command == "save");
    else show_message(call, call.command == "message" ? Buttons::Ok
                            : call.command == "ask"   ? Buttons::YesNo
                                                      : Buttons::OkCancel);
    return true;
  }

 private:
  // Set by attach; handle dereferences it, so attach must run first.
  Shell* shell_ = nullptr;
};

}  // namespace

// Returns a new DialogPlugin; its file dialogs need attach to have run before handle.
std::unique_ptr<Plugin> dialog_plugin() { return std::make_unique<DialogPlugin>(); }

}  // namespace shell
