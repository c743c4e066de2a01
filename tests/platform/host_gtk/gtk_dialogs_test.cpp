// The GTK form and progress dialogs under a private Xvfb, pressed as a user would press them: a form takes a
// typed number on OK, keeps its values on Cancel and stays up while a number is out of range; a job's texts
// reach the progress dialog through the main loop, and its Cancel, Escape or close stops the job.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/progress_dialog.h"
#include "platform/host/gtk/gtk_host.h"
#include "tests/support/private_x_server.h"
#include "tests/support/program_fixture.h"

namespace {

// The first widget of a type inside a container, depth first.
GtkWidget* FindWidget(GtkWidget* widget, GType type) {
  if (G_TYPE_CHECK_INSTANCE_TYPE(widget, type)) return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  GtkWidget* found = nullptr;
  for (GList* it = children; it && !found; it = it->next) found = FindWidget(GTK_WIDGET(it->data), type);
  g_list_free(children);
  return found;
}

// The visible dialog with this title, once it is shown.
GtkDialog* ShownDialog(const char* title) {
  GList* windows = gtk_window_list_toplevels();
  GtkDialog* found = nullptr;
  for (GList* it = windows; it && !found; it = it->next) {
    GtkWindow* window = GTK_WINDOW(it->data);
    if (GTK_IS_DIALOG(window) && gtk_widget_get_visible(GTK_WIDGET(window)) && gtk_window_get_title(window) &&
        std::string(gtk_window_get_title(window)) == title)
      found = GTK_DIALOG(window);
  }
  g_list_free(windows);
  return found;
}

// Runs `press` on the dialog of that title from the main loop, every 20 ms while it shows, until it answers
// true.
void WhenShown(const char* title, std::function<bool(GtkDialog*)> press) {
  struct Pending {
    const char* title;
    std::function<bool(GtkDialog*)> press;
  };
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, 20,
      [](gpointer data) -> gboolean {
        auto* pending = static_cast<Pending*>(data);
        GtkDialog* dialog = ShownDialog(pending->title);
        return dialog && pending->press(dialog) ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
      },
      new Pending{title, std::move(press)}, [](gpointer data) { delete static_cast<Pending*>(data); });
}

// One display for the whole suite: GTK opens its display once per process.
class GtkDialogsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!test_support::XvfbInstalled()) return;
    server_ = std::make_unique<test_support::PrivateXServer>();
    if (!server_->Start()) return;
    setenv("DISPLAY", server_->Display().c_str(), 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    opened_ = platform::gtk::GtkHost::OpenDisplay(nullptr, nullptr);
  }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override {
    if (!test_support::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed (tools/install-deps.sh installs it)";
    ASSERT_TRUE(opened_) << "Xvfb did not start or GTK could not open it";
    host_ = std::make_unique<platform::gtk::GtkHost>(platform::Size{640, 480});
  }

  static inline std::unique_ptr<test_support::PrivateXServer> server_;
  static inline bool opened_ = false;
  test_support::CoreWiring wiring_;
  std::unique_ptr<platform::gtk::GtkHost> host_;
};

TEST_F(GtkDialogsTest, FormTakesTypedNumbersOnOkAndKeepsItsValuesOnCancel) {
  using Kind = platform::FormField::Kind;
  platform::FormRequest form{"Render Options",
                             {{"Scene", "Rebuild Scene from Scratch", Kind::Check, 1, 0, 1},
                              {"Anti-Aliasing", "Max # Samples", Kind::Integer, 64, 0, 100000}}};
  WhenShown("Render Options", [](GtkDialog* dialog) {
    gtk_entry_set_text(GTK_ENTRY(FindWidget(GTK_WIDGET(dialog), GTK_TYPE_ENTRY)), "7");
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(FindWidget(GTK_WIDGET(dialog), GTK_TYPE_CHECK_BUTTON)), FALSE);
    gtk_dialog_response(dialog, GTK_RESPONSE_OK);
    return true;
  });
  ASSERT_TRUE(host_->Dialogs().EditForm(form));
  EXPECT_EQ(form.fields[0].value, 0);
  EXPECT_EQ(form.fields[1].value, 7);
  WhenShown("Render Options", [](GtkDialog* dialog) {
    gtk_entry_set_text(GTK_ENTRY(FindWidget(GTK_WIDGET(dialog), GTK_TYPE_ENTRY)), "9");
    gtk_dialog_response(dialog, GTK_RESPONSE_CANCEL);
    return true;
  });
  EXPECT_FALSE(host_->Dialogs().EditForm(form));
  EXPECT_EQ(form.fields[1].value, 7);
}

// The message box that is showing, if any.
GtkMessageDialog* ShownMessageBox() {
  GList* windows = gtk_window_list_toplevels();
  GtkMessageDialog* found = nullptr;
  for (GList* it = windows; it && !found; it = it->next)
    if (GTK_IS_MESSAGE_DIALOG(it->data) && gtk_widget_get_visible(GTK_WIDGET(it->data)))
      found = GTK_MESSAGE_DIALOG(it->data);
  g_list_free(windows);
  return found;
}

// The form's second box is typed over: first out of range, which is reported and keeps the form up, then
// within it.
TEST_F(GtkDialogsTest, FormWithStaticLineRefusesOutOfRangeAndTakesTheNextOk) {
  using Kind = platform::FormField::Kind;
  platform::FormRequest form{
      "Meta-Merge", {{"", "A", Kind::Integer, 5, 1, 10}, {"", "OR", Kind::Static}, {"", "B", Kind::Integer, 2, 1, 9}}};
  std::vector<std::string> typed{"30", "3"};
  std::string reported;
  WhenShown("Meta-Merge", [&typed, &reported](GtkDialog* dialog) {
    if (GtkMessageDialog* box = ShownMessageBox()) {
      gchar* text = nullptr;
      g_object_get(box, "text", &text, nullptr);
      reported = text ? text : "";
      g_free(text);
      gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
      return false;
    }
    GtkWidget* first = FindWidget(GTK_WIDGET(dialog), GTK_TYPE_ENTRY);
    GtkWidget* box = gtk_widget_get_parent(first);
    GList* children = gtk_container_get_children(GTK_CONTAINER(box));
    GtkWidget* second = nullptr;
    for (GList* it = g_list_last(children); it && !second; it = it->prev)
      if (GTK_IS_ENTRY(it->data)) second = GTK_WIDGET(it->data);
    g_list_free(children);
    gtk_entry_set_text(GTK_ENTRY(second), typed.front().c_str());
    typed.erase(typed.begin());
    gtk_dialog_response(dialog, GTK_RESPONSE_OK);
    return typed.empty();
  });
  ASSERT_TRUE(host_->Dialogs().EditForm(form));
  EXPECT_EQ(reported, "Please enter an integer between 1 and 9.");
  EXPECT_EQ(form.fields[0].value, 5);
  EXPECT_EQ(form.fields[2].value, 3);
}

// Posts a text, then works until the dialog cancels it or, given a limit, until that much time has passed.
class WorkUntilCancelled : public ProgressJob {
 public:
  explicit WorkUntilCancelled(std::chrono::milliseconds limit = std::chrono::minutes(1)) : limit_(limit) {}
  int Run(ProgressChannel& channel) override {
    channel.SetText("Working..", 10);
    const auto start = std::chrono::steady_clock::now();
    while (!channel.IsCancelled() && std::chrono::steady_clock::now() - start < limit_)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stopped = channel.IsCancelled();
    return 1;
  }
  void Refresh() override {}
  std::atomic<bool> stopped = false;

 private:
  std::chrono::milliseconds limit_;
};

// Counts the warnings and criticals GLib, GDK and GTK report while it lives (a destroyed widget in use
// shows as such).
class GtkComplaints {
 public:
  GtkComplaints() {
    for (const char* domain : kDomains)
      handlers_.push_back(g_log_set_handler(
          domain, static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL),
          [](const gchar* domain, GLogLevelFlags, const gchar* message, gpointer self) {
            static_cast<GtkComplaints*>(self)->heard += std::string(domain) + ": " + message + "\n";
          },
          this));
  }
  ~GtkComplaints() {
    for (size_t i = 0; i < handlers_.size(); ++i) g_log_remove_handler(kDomains[i], handlers_[i]);
  }
  GtkComplaints(const GtkComplaints&) = delete;
  GtkComplaints& operator=(const GtkComplaints&) = delete;

  std::string heard;

 private:
  static constexpr const char* kDomains[] = {"GLib", "GLib-GObject", "Gdk", "Gtk"};
  std::vector<guint> handlers_;
};

// Cancel, Escape and the window manager's close each stop the job and end the dialog with the termination
// result, and nothing uses the dialog's widgets once they are gone. With cancelling not allowed, Escape and
// the close do nothing and the job ends by itself.
TEST_F(GtkDialogsTest, ProgressDialogShowsTheJobsTextAndCancelEscapeOrCloseStopTheJob) {
  struct Case {
    const char* way;
    void (*press)(GtkDialog*);
    bool cancelAllowed;
    int result;
  } cases[] = {
      {"Cancel", [](GtkDialog* d) { gtk_dialog_response(d, GTK_RESPONSE_CANCEL); }, true, CProgressDlg::kTerminated},
      {"Escape", [](GtkDialog* d) { gtk_bindings_activate(G_OBJECT(d), GDK_KEY_Escape, GdkModifierType{}); }, true,
       CProgressDlg::kTerminated},
      {"close", [](GtkDialog* d) { gtk_window_close(GTK_WINDOW(d)); }, true, CProgressDlg::kTerminated},
      {"Escape, not allowed",
       [](GtkDialog* d) { gtk_bindings_activate(G_OBJECT(d), GDK_KEY_Escape, GdkModifierType{}); }, false,
       CProgressDlg::kSucceeded},
      {"close, not allowed", [](GtkDialog* d) { gtk_window_close(GTK_WINDOW(d)); }, false, CProgressDlg::kSucceeded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    WorkUntilCancelled job(c.cancelAllowed ? std::chrono::minutes(1) : std::chrono::milliseconds(500));
    const GtkComplaints complaints;
    // Pressed once the job's text shows, or after half a minute without it.
    bool sawText = false;
    const auto start = std::chrono::steady_clock::now();
    WhenShown("Rendering...", [&sawText, start, &c](GtkDialog* dialog) {
      const char* text = gtk_label_get_text(GTK_LABEL(FindWidget(GTK_WIDGET(dialog), GTK_TYPE_LABEL)));
      sawText = text && std::string(text) == "Working..";
      if (!sawText && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) return false;
      c.press(dialog);
      return true;
    });
    CProgressDlg dialog(*host_, job, "Rendering...", c.cancelAllowed);
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_TRUE(sawText);
    EXPECT_EQ(job.stopped, c.cancelAllowed);
    EXPECT_EQ(ShownDialog("Rendering..."), nullptr);
    EXPECT_EQ(complaints.heard, "");
  }
}

}  // namespace
