// Message boxes, file choosers, colour chooser, text entry, progress and playback windows in GTK.
#include "platform/host/gtk/gtk_dialogs.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "platform/status.h"

namespace platform::gtk {
namespace {

// Maps the program's icon to GTK's message type; MessageIcon::None, and any value the switch does
// not name, falls through to GTK_MESSAGE_OTHER.
GtkMessageType MessageTypeOf(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information:
      return GTK_MESSAGE_INFO;
    case MessageIcon::Warning:
      return GTK_MESSAGE_WARNING;
    case MessageIcon::Error:
      return GTK_MESSAGE_ERROR;
    case MessageIcon::Question:
      return GTK_MESSAGE_QUESTION;
    case MessageIcon::None:
      break;
  }
  return GTK_MESSAGE_OTHER;
}

// Progress window: modal over the frame while its owner drives the loop.
class GtkProgress : public ProgressDialog {
 public:
  // The window is built and shown at once, modal over parent and without a close box. It stays up
  // until this object is destroyed, so the owner controls its lifetime through the unique_ptr that
  // OpenProgress returns.
  GtkProgress(GtkWindow* parent, const std::string& caption) {
    dialog_ = gtk_dialog_new();
    gtk_window_set_title(GTK_WINDOW(dialog_), caption.c_str());
    gtk_window_set_transient_for(GTK_WINDOW(dialog_), parent);
    gtk_window_set_modal(GTK_WINDOW(dialog_), TRUE);
    gtk_window_set_deletable(GTK_WINDOW(dialog_), FALSE);
    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog_));
    status_ = gtk_label_new("");
    bar_ = gtk_progress_bar_new();
    gtk_box_pack_start(GTK_BOX(content), status_, FALSE, FALSE, 6);
    gtk_box_pack_start(GTK_BOX(content), bar_, FALSE, FALSE, 6);
    cancel_ = gtk_dialog_add_button(GTK_DIALOG(dialog_), "Cancel", GTK_RESPONSE_CANCEL);
    close_ = gtk_dialog_add_button(GTK_DIALOG(dialog_), "Close", GTK_RESPONSE_CLOSE);
    // Both Cancel and Close count as a cancel request. GTK_RESPONSE_DELETE_EVENT is excluded so
    // that a close from the window manager or Escape goes only through the delete-event handler
    // below, which checks closeEnabled_.
    g_signal_connect(dialog_, "response", G_CALLBACK(+[](GtkDialog*, int response, gpointer self) {
                       if (response != GTK_RESPONSE_DELETE_EVENT) static_cast<GtkProgress*>(self)->cancelled_ = true;
                     }),
                     this);
    // Escape and the window manager's close come as a delete event: they act as Close does while it is
    // enabled, and never destroy the window, which the owner still uses until the job has stopped.
    g_signal_connect(dialog_, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
                       auto* progress = static_cast<GtkProgress*>(self);
                       if (progress->closeEnabled_) progress->cancelled_ = true;
                       return TRUE;
                     }),
                     this);
    // A width of 360 with a height of -1 leaves the height at what the label and bar need.
    gtk_window_set_default_size(GTK_WINDOW(dialog_), 360, -1);
    gtk_widget_show_all(dialog_);
  }
  // The handlers were given this object's address, and destroying the window here disconnects them
  // before the object is freed.
  ~GtkProgress() override { gtk_widget_destroy(dialog_); }
  void SetStatus(const std::string& text) override { gtk_label_set_text(GTK_LABEL(status_), text.c_str()); }
  void SetPercent(int percent) override {
    // Out-of-range input is clamped before scaling, so 150 gives a full bar, -5 an empty one, and
    // 45 gives a fraction of 0.45.
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(bar_), std::clamp(percent, 0, 100) / 100.0);
  }
  void EnableCancel(bool enabled) override { gtk_widget_set_sensitive(cancel_, enabled); }
  // The flag is kept as well as the button's sensitivity so the delete-event handler can treat a
  // window close like the Close button.
  void EnableClose(bool enabled) override {
    closeEnabled_ = enabled;
    gtk_widget_set_sensitive(close_, enabled);
  }
  // Nothing clears cancelled_, so once any cancel arrives this stays true for the life of the
  // window.
  bool CancelRequested() const override { return cancelled_; }

 private:
  GtkWidget* dialog_ = nullptr;
  GtkWidget* status_ = nullptr;
  GtkWidget* bar_ = nullptr;
  GtkWidget* cancel_ = nullptr;
  GtkWidget* close_ = nullptr;
  // Starts true, to match the Close button, which is sensitive when it is created.
  bool closeEnabled_ = true;
  bool cancelled_ = false;
};

// Each method builds a modal GTK dialog over parent_, runs it in a nested loop with gtk_dialog_run
// and destroys it before returning. The playback window is the one window kept between calls.
class GtkDialogs : public DialogHost {
 public:
  explicit GtkDialogs(GtkWindow* parent) : parent_(parent) {}
  // Only the playback window outlives a call; the other dialogs are already destroyed by the time
  // their method returns.
  ~GtkDialogs() override {
    if (playback_) gtk_widget_destroy(playback_);
  }

  // The buttons are added one by one after GTK_BUTTONS_NONE, so each MessageButtons value gets its
  // own labels and responses. The text is passed through "%s" so percent signs in it are shown as
  // they are.
  DialogAnswer ShowMessage(const std::string& text, const std::string& caption, MessageButtons buttons,
                           MessageIcon icon) override {
    GtkWidget* box =
        gtk_message_dialog_new(parent_, GTK_DIALOG_MODAL, MessageTypeOf(icon), GTK_BUTTONS_NONE, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(box), caption.c_str());
    switch (buttons) {
      case MessageButtons::Ok:
        gtk_dialog_add_button(GTK_DIALOG(box), "_OK", GTK_RESPONSE_OK);
        break;
      case MessageButtons::OkCancel:
        gtk_dialog_add_buttons(GTK_DIALOG(box), "_OK", GTK_RESPONSE_OK, "_Cancel", GTK_RESPONSE_CANCEL, nullptr);
        break;
      case MessageButtons::YesNo:
        gtk_dialog_add_buttons(GTK_DIALOG(box), "_Yes", GTK_RESPONSE_YES, "_No", GTK_RESPONSE_NO, nullptr);
        break;
      case MessageButtons::YesNoCancel:
        gtk_dialog_add_buttons(GTK_DIALOG(box), "_Yes", GTK_RESPONSE_YES, "_No", GTK_RESPONSE_NO, "_Cancel",
                               GTK_RESPONSE_CANCEL, nullptr);
        break;
    }
    // Blocks in a nested main loop until a button is pressed or the box is closed.
    const int response = gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    switch (response) {
      case GTK_RESPONSE_YES:
        return DialogAnswer::Yes;
      case GTK_RESPONSE_NO:
        return DialogAnswer::No;
      case GTK_RESPONSE_OK:
        return DialogAnswer::Ok;
      default:
        // Closing a box that has only OK (or Yes and No) still answers with one of its buttons.
        if (buttons == MessageButtons::Ok) return DialogAnswer::Ok;
        if (buttons == MessageButtons::YesNo) return DialogAnswer::No;
        // This is reached by the Cancel button, or by closing an OkCancel or YesNoCancel box; for
        // example, Escape on a YesNoCancel box gives Cancel.
        return DialogAnswer::Cancel;
    }
  }

  // Returns nothing when the user cancels or GTK gives no local file name. In save mode, the name
  // the user chose is passed through WithDefaultExtension with the request's default extension.
  std::optional<std::string> ChooseFile(const FileDialogRequest& request) override {
    // An empty title gives "Save As" or "Open", depending on the mode.
    const std::string title = request.title.empty() ? (request.save ? "Save As" : "Open") : request.title;
    GtkWidget* chooser = gtk_file_chooser_dialog_new(
        title.c_str(), parent_, request.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
        GTK_RESPONSE_CANCEL, request.save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
    gtk_file_chooser_set_do_overwrite_confirmation(files, request.overwritePrompt);
    // Each filter parsed from the request becomes one GTK filter, in the same order, named as the
    // request names it.
    for (const FileFilter& filter : ParseFilterString(request.filter)) {
      GtkFileFilter* gtkFilter = gtk_file_filter_new();
      gtk_file_filter_set_name(gtkFilter, filter.name.c_str());
      for (const std::string& pattern : filter.patterns) {
        // "*.*" means every file; other patterns match without regard to case.
        if (pattern == "*.*") {
          gtk_file_filter_add_pattern(gtkFilter, "*");
          continue;
        }
        // Each letter becomes a two-case bracket, so "*.txt" becomes "*.[tT][xX][tT]"; digits and
        // wildcards are copied unchanged.
        std::string insensitive;
        for (char c : pattern) {
          if (g_ascii_isalpha(c)) {
            insensitive += '[';
            insensitive += g_ascii_tolower(c);
            insensitive += g_ascii_toupper(c);
            insensitive += ']';
          } else {
            insensitive += c;
          }
        }
        gtk_file_filter_add_pattern(gtkFilter, insensitive.c_str());
      }
      gtk_file_chooser_add_filter(files, gtkFilter);
    }
    // The chooser starts in the folder of the file asked for, else in the nearest folder above it that exists
    // (never on the chooser's own list of recent files), with the file's name.
    std::string initial = request.initialPath;
    // Backslashes are turned into forward slashes so paths written with Windows separators still
    // resolve here.
    std::replace(initial.begin(), initial.end(), '\\', '/');
    std::error_code error;
    // An empty path stands for the current directory. The error_code overload never throws, and on
    // failure the chooser is left in its default place.
    const std::filesystem::path path = std::filesystem::absolute(initial.empty() ? "." : initial, error);
    if (!error) {
      // Starting from the parent folder, the loop climbs until a folder exists or the root is
      // reached; has_relative_path is false at "/", which stops it. For example,
      // /home/u/gone/a.txt tries /home/u/gone and then settles on /home/u.
      std::filesystem::path folder = initial.empty() ? path : path.parent_path();
      while (!std::filesystem::is_directory(folder, error) && folder.has_relative_path()) folder = folder.parent_path();
      gtk_file_chooser_set_current_folder(files, folder.c_str());
      // In save mode the name is proposed even when the file does not exist. In open mode a file
      // is preselected only when it exists as a regular file.
      if (request.save && !initial.empty())
        gtk_file_chooser_set_current_name(files, path.filename().c_str());
      else if (std::filesystem::is_regular_file(path, error))
        gtk_file_chooser_set_filename(files, path.c_str());
    }
    std::optional<std::string> chosen;
    if (gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
      // The chooser can return NULL, and then nothing is chosen. The returned string is copied
      // before g_free releases it.
      if (gchar* name = gtk_file_chooser_get_filename(files)) {
        chosen = request.save ? WithDefaultExtension(name, request.defaultExtension) : std::string(name);
        g_free(name);
      }
    }
    gtk_widget_destroy(chooser);
    return chosen;
  }

  // Channels from 0 to 255 are scaled to the range 0 to 1 with full opacity, and a colour is
  // returned only when the user confirms with OK.
  std::optional<RgbColour> ChooseColour(RgbColour initial) override {
    GtkWidget* chooser = gtk_color_chooser_dialog_new("Color", parent_);
    const GdkRGBA start{initial.r / 255.0, initial.g / 255.0, initial.b / 255.0, 1.0};
    gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(chooser), &start);
    std::optional<RgbColour> chosen;
    if (gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_OK) {
      GdkRGBA rgba;
      gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(chooser), &rgba);
      // Each channel is clamped and then rounded half up; for example, 0.5 gives 127.5 + 0.5,
      // which is 128.
      auto channel = [](double v) { return static_cast<unsigned char>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
      chosen = RgbColour{channel(rgba.red), channel(rgba.green), channel(rgba.blue)};
    }
    gtk_widget_destroy(chooser);
    return chosen;
  }

  // Enter in the entry presses OK, because the entry activates the default and the default
  // response is OK. Input is capped at kMaxEnteredText characters.
  std::optional<std::string> EnterText(const std::string& title, const std::string& initial) override {
    GtkWidget* dialog = gtk_dialog_new_with_buttons(title.c_str(), parent_, GTK_DIALOG_MODAL, "_OK", GTK_RESPONSE_OK,
                                                    "_Cancel", GTK_RESPONSE_CANCEL, nullptr);
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_max_length(GTK_ENTRY(entry), static_cast<gint>(kMaxEnteredText));
    gtk_entry_set_text(GTK_ENTRY(entry), initial.c_str());
    gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), entry, TRUE, TRUE, 6);
    gtk_widget_show_all(dialog);
    std::optional<std::string> text;
    // The text is copied into the std::string before the dialog is destroyed, because the entry
    // owns its buffer.
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK) text = gtk_entry_get_text(GTK_ENTRY(entry));
    gtk_widget_destroy(dialog);
    return text;
  }

  // Returns true only when every field parsed, and only then writes the values back; a cancelled
  // form leaves form.fields untouched. A refused value reopens the same dialog instead of closing
  // it.
  bool EditForm(FormRequest& form) override {
    GtkWidget* dialog = gtk_dialog_new_with_buttons(form.title.c_str(), parent_, GTK_DIALOG_MODAL, "_OK",
                                                    GTK_RESPONSE_OK, "_Cancel", GTK_RESPONSE_CANCEL, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    // One frame per named group, in the order the groups first appear; ungrouped lines stand on their own.
    std::vector<std::pair<std::string, GtkWidget*>> frames{{"", content}};
    std::vector<GtkWidget*> inputs;
    for (const FormField& field : form.fields) {
      auto frame = std::ranges::find(frames, field.group, &std::pair<std::string, GtkWidget*>::first);
      if (frame == frames.end()) {
        GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
        gtk_container_set_border_width(GTK_CONTAINER(box), 6);
        GtkWidget* framed = gtk_frame_new(field.group.c_str());
        gtk_container_add(GTK_CONTAINER(framed), box);
        gtk_box_pack_start(GTK_BOX(content), framed, FALSE, FALSE, 4);
        // The iterator is re-taken from insert because growing the vector can invalidate the one
        // returned by find.
        frame = frames.insert(frames.end(), {field.group, box});
      }
      // A Static field gets only a label and keeps a null input. A Check field gets a check
      // button, and Integer and Number fields get a label and an entry. inputs stays index-aligned
      // with form.fields, which the checking loop reads as inputs[i].
      GtkWidget* input = nullptr;
      if (field.kind == FormField::Kind::Check) {
        input = gtk_check_button_new_with_label(field.label.c_str());
        // A nonzero value shows the box as checked.
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(input), field.value != 0);
        gtk_box_pack_start(GTK_BOX(frame->second), input, FALSE, FALSE, 0);
      } else {
        GtkWidget* label = gtk_label_new(field.label.c_str());
        gtk_label_set_xalign(GTK_LABEL(label), 0);
        gtk_box_pack_start(GTK_BOX(frame->second), label, FALSE, FALSE, 0);
      }
      if (field.kind == FormField::Kind::Integer || field.kind == FormField::Kind::Number) {
        input = gtk_entry_new();
        gtk_entry_set_text(GTK_ENTRY(input), FormValueText(field).c_str());
        gtk_entry_set_activates_default(GTK_ENTRY(input), TRUE);
        gtk_box_pack_start(GTK_BOX(frame->second), input, FALSE, FALSE, 0);
      }
      inputs.push_back(input);
    }
    gtk_widget_show_all(dialog);
    // Return takes the form as it stands (a focused check box would toggle instead).
    gtk_widget_grab_focus(gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK));
    bool accepted = false;
    // The dialog is run again after each refusal; the loop ends on acceptance or on any response
    // other than OK.
    while (!accepted && gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK) {
      // The boxes are checked in order; the first refused one is reported and the form stays up.
      std::vector<double> values;
      std::string error;
      GtkWidget* refused = nullptr;
      // The error.empty() test stops the scan at the first refused field, so only that field is
      // reported and focused.
      for (std::size_t i = 0; i < form.fields.size() && error.empty(); ++i) {
        const FormField& field = form.fields[i];
        if (field.kind == FormField::Kind::Static) {
          values.push_back(field.value);
          continue;
        }
        if (field.kind == FormField::Kind::Check) {
          // A check box is stored as exactly 1 or 0.
          values.push_back(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(inputs[i])) ? 1 : 0);
          continue;
        }
        const Result<double> parsed = ParseFormValue(field, gtk_entry_get_text(GTK_ENTRY(inputs[i])));
        if (parsed) {
          values.push_back(parsed.value());
        } else {
          error = parsed.reason();
          refused = inputs[i];
        }
      }
      if (!error.empty()) {
        ShowMessage(error, form.title, MessageButtons::Ok, MessageIcon::Warning);
        gtk_widget_grab_focus(refused);
        continue;
      }
      // This runs only when no field was refused, so values holds one entry per field.
      for (std::size_t i = 0; i < values.size(); ++i) form.fields[i].value = values[i];
      accepted = true;
    }
    gtk_widget_destroy(dialog);
    return accepted;
  }

  // The About box is transient for the frame and runs modal until the user closes it.
  void ShowAbout(const std::string& product, const std::string& versionText) override {
    GtkWidget* about = gtk_about_dialog_new();
    gtk_window_set_transient_for(GTK_WINDOW(about), parent_);
    gtk_about_dialog_set_program_name(GTK_ABOUT_DIALOG(about), product.c_str());
    gtk_about_dialog_set_version(GTK_ABOUT_DIALOG(about), versionText.c_str());
    gtk_dialog_run(GTK_DIALOG(about));
    gtk_widget_destroy(about);
  }

  // The caller owns the returned window, which stays on screen until that pointer is destroyed.
  std::unique_ptr<ProgressDialog> OpenProgress(const std::string& caption) override {
    return std::make_unique<GtkProgress>(parent_, caption);
  }

  // The callback is replaced on every call, hiding included. The window is built only on the first
  // request to show it, so a hide before any show only stores the callback.
  void ShowPlaybackControl(bool shown, std::function<void(PlaybackButton)> onButton) override {
    onPlaybackButton_ = std::move(onButton);
    if (!playback_ && shown) BuildPlayback();
    if (!playback_) return;
    if (shown)
      gtk_widget_show_all(playback_);
    else
      gtk_widget_hide(playback_);
  }

 private:
  // Hide-on-delete means closing the window only hides it, so playback_ stays valid and is shown
  // again on the next request.
  void BuildPlayback() {
    playback_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(playback_), "Playback Control");
    gtk_window_set_transient_for(GTK_WINDOW(playback_), parent_);
    gtk_window_set_resizable(GTK_WINDOW(playback_), FALSE);
    g_signal_connect(playback_, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    gtk_container_set_border_width(GTK_CONTAINER(row), 6);
    static constexpr std::pair<const char*, PlaybackButton> kButtons[] = {{"Slow", PlaybackButton::Slow},
                                                                          {"Pause", PlaybackButton::Pause},
                                                                          {"Fast", PlaybackButton::Fast},
                                                                          {"Play", PlaybackButton::Play}};
    for (const auto& [label, button] : kButtons) {
      GtkWidget* widget = gtk_button_new_with_label(label);
      // The button value is stored plus one and read back minus one, because a stored zero would
      // be a null pointer, which g_object_get_data also returns when no data is set.
      g_object_set_data(G_OBJECT(widget), "kelpa-button", GINT_TO_POINTER(static_cast<int>(button) + 1));
      g_signal_connect(widget, "clicked", G_CALLBACK(+[](GtkButton* pressed, gpointer self) {
                         auto* dialogs = static_cast<GtkDialogs*>(self);
                         const int index = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(pressed), "kelpa-button")) - 1;
                         // The callback is looked up at click time, so the one given to the latest
                         // ShowPlaybackControl call is the one used.
                         if (dialogs->onPlaybackButton_) dialogs->onPlaybackButton_(static_cast<PlaybackButton>(index));
                       }),
                       this);
      gtk_box_pack_start(GTK_BOX(row), widget, TRUE, TRUE, 0);
    }
    gtk_container_add(GTK_CONTAINER(playback_), row);
  }

  // The frame window, which is not owned here; every dialog is made transient for it.
  GtkWindow* parent_;
  GtkWidget* playback_ = nullptr;
  std::function<void(PlaybackButton)> onPlaybackButton_;
};

}  // namespace

std::unique_ptr<DialogHost> CreateGtkDialogs(GtkWindow* parent) { return std::make_unique<GtkDialogs>(parent); }

}  // namespace platform::gtk
