// The GTK window, its GL area, menus, timers and the idle-driven main loop.
#include "platform/host/gtk/gtk_host.h"

#include <epoxy/gl.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>

#include "platform/gfx/gl/gl_device.h"
#include "platform/gfx/null/recording_device.h"
#include "platform/host/gtk/gtk_dialogs.h"
#include "platform/host/gtk/gtk_keys.h"
#include "platform/host/virtual_keys.h"

namespace platform::gtk {

// The window's destruction in ~GtkHost takes the box, menu bar and GL area, its children, with it.
struct GtkHost::Widgets {
  GtkWidget* window = nullptr;
  GtkWidget* box = nullptr;
  GtkWidget* menuBar = nullptr;
  GtkWidget* area = nullptr;
  GtkAccelGroup* accelerators = nullptr;
};

namespace {

// Object-data key under which menu items hold their command ID as a pointer. An ID of 0 is stored
// as null, and MenuShow and ConnectPopupChoices treat that as an item without an ID.
constexpr const char* kIdKey = "kelpa-command-id";

class GlAreaSurface : public RenderSurface {
 public:
  explicit GlAreaSurface(GtkWidget* area) : area_(area) {}

  // Reports success when the area has no GL error after it is made current.
  bool MakeCurrent() override {
    gtk_gl_area_make_current(GTK_GL_AREA(area_));
    return gtk_gl_area_get_error(GTK_GL_AREA(area_)) == nullptr;
  }
  // attach_buffers binds the area's own framebuffer, and the bound name is then read back, so the
  // device copies into whatever GTK drew the area with.
  unsigned Framebuffer() const override {
    gtk_gl_area_attach_buffers(GTK_GL_AREA(area_));
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    return static_cast<unsigned>(bound);
  }
  // The allocation is in logical pixels, so it is multiplied by the scale factor; for example,
  // 800×600 at scale 2 gives 1600×1200.
  Size PixelSize() const override {
    const int scale = gtk_widget_get_scale_factor(area_);
    return {gtk_widget_get_allocated_width(area_) * scale, gtk_widget_get_allocated_height(area_) * scale};
  }
  std::string RendererName() const override {
    gtk_gl_area_make_current(GTK_GL_AREA(area_));
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString can return null, for instance when no context is current, and "unknown" is
    // returned in that case.
    return name ? name : "unknown";
  }
  // The renderer name is matched by case-sensitive substring, which is why "Software" is listed in
  // both cases.
  bool IsSoftwareRenderer() const override {
    const std::string name = RendererName();
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software", "software"}) {
      if (name.find(soft) != std::string::npos) return true;
    }
    return false;
  }
  // What the device copied into the area's buffer is shown at the next draw of the area.
  void QueuePresent() override {
    ownDraw = true;
    gtk_widget_queue_draw(area_);
  }

  // Set by QueuePresent, cleared by Render when it consumes it, and cleared by Resize.
  bool ownDraw = false;

 private:
  GtkWidget* area_;
};

// The state of a popup menu's nested loop.
struct PopupState {
  GMainLoop* loop = nullptr;
  std::optional<int> chosen;
};

}  // namespace

// Signal handlers, with access to the host's private parts.
struct Callbacks {
  // data is always the GtkHost passed when the signal was connected.
  static GtkHost* HostOf(gpointer data) { return static_cast<GtkHost*>(data); }

  // The idle source keeps running while the client asks for more idle time. Otherwise, or once
  // quitting or without a client, idleSource_ is cleared so that ArmIdle can add the source again.
  static gboolean Idle(gpointer data) {
    GtkHost* host = HostOf(data);
    if (host->client_ && !host->quitting_ && host->client_->OnIdle()) return G_SOURCE_CONTINUE;
    host->idleSource_ = 0;
    return G_SOURCE_REMOVE;
  }

  // realised_ controls what Surface() returns; a context error leaves it false, and CreateDevice
  // then falls back to the null device.
  static void Realize(GtkGLArea* area, gpointer data) {
    gtk_gl_area_make_current(area);
    HostOf(data)->realised_ = gtk_gl_area_get_error(area) == nullptr;
  }

  static gboolean Render(GtkGLArea*, GdkGLContext*, gpointer data) {
    GtkHost* host = HostOf(data);
    auto* surface = static_cast<GlAreaSurface*>(host->surface_.get());
    // The buffer already holds the presented frame. Painting again here would present again and
    // queue another draw, repeating without end.
    if (surface->ownDraw) {
      surface->ownDraw = false;
      return TRUE;
    }
    // The program may show dialogs while it paints (device start-up), so it paints after the
    // area has finished drawing rather than inside it.
    host->Post([host] {
      if (host->client_) host->client_->OnPaint();
    });
    return TRUE;
  }

  // The area's buffers were made anew and hold nothing: the render that follows must not take them for a
  // frame the device presented.
  static void Resize(GtkGLArea*, int, int, gpointer data) {
    static_cast<GlAreaSurface*>(HostOf(data)->surface_.get())->ownDraw = false;
  }

  // Any size change is passed on, and the idle source is armed so idle work resumes afterwards.
  static void SizeAllocate(GtkWidget*, GdkRectangle*, gpointer data) {
    GtkHost* host = HostOf(data);
    if (host->client_) host->client_->OnSize();
    host->ArmIdle();
  }

  static gboolean WindowState(GtkWidget*, GdkEventWindowState* event, gpointer data) {
    GtkHost* host = HostOf(data);
    // Only the iconified bit is read. Returning FALSE lets GTK's own handling of the event
    // continue.
    host->minimised_ = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    if (host->client_) host->client_->OnSize();
    host->ArmIdle();
    return FALSE;
  }

  // Always returning TRUE stops GTK from destroying the window itself; the loop quits only without
  // a client or when the client agrees to close.
  static gboolean Delete(GtkWidget*, GdkEvent*, gpointer data) {
    GtkHost* host = HostOf(data);
    if (!host->client_ || host->client_->OnCloseRequest()) host->Quit(0);
    host->ArmIdle();
    return TRUE;
  }

  static gboolean Key(GtkWidget*, GdkEventKey* event, gpointer data) {
    // The return value decides whether GTK passes the key on, for instance to menu mnemonics.
    return HostOf(data)->HandleKey(event->keyval, event->hardware_keycode, event->state, event->type == GDK_KEY_PRESS);
  }

  static gboolean Leave(GtkWidget*, GdkEventCrossing*, gpointer data) {
    GtkHost* host = HostOf(data);
    if (host->client_) host->client_->OnMouseLeave();
    host->ArmIdle();
    return FALSE;
  }

  static gboolean Motion(GtkWidget*, GdkEventMotion* event, gpointer data) {
    GtkHost* host = HostOf(data);
    if (host->client_) {
      host->client_->OnMouseMove(MouseFlagsFromState(event->state),
                                 {static_cast<int>(event->x), static_cast<int>(event->y)});
    }
    host->ArmIdle();
    return TRUE;
  }

  static gboolean Button(GtkWidget* widget, GdkEventButton* event, gpointer data) {
    GtkHost* host = HostOf(data);
    // Double and triple presses are extra events after the presses themselves; each press counts once.
    if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) return TRUE;
    // GTK buttons 1 to 3 are left, middle and right; higher buttons and events without a client
    // are swallowed.
    if (event->button < 1 || event->button > 3 || !host->client_) return TRUE;
    if (event->type == GDK_BUTTON_PRESS) gtk_widget_grab_focus(widget);
    const MouseButton button = event->button == 1   ? MouseButton::Left
                               : event->button == 3 ? MouseButton::Right
                                                    : MouseButton::Middle;
    // The table is indexed by the MouseButton value, so its order has to match that enum's.
    static constexpr unsigned kButtonFlag[] = {mk::kLeftButton, mk::kRightButton, mk::kMiddleButton};
    // The event state describes the buttons before this event, so a press adds its button's flag
    // and a release removes it.
    unsigned flags = MouseFlagsFromState(event->state);
    const Point point{static_cast<int>(event->x), static_cast<int>(event->y)};
    if (event->type == GDK_BUTTON_PRESS) {
      flags |= kButtonFlag[static_cast<int>(button)];
      host->client_->OnMouseDown(button, flags, point);
    } else {
      flags &= ~kButtonFlag[static_cast<int>(button)];
      host->client_->OnMouseUp(button, flags, point);
    }
    host->ArmIdle();
    return TRUE;
  }

  static gboolean Scroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
    GtkHost* host = HostOf(data);
    int delta = 0;
    // Discrete steps give plus or minus kWheelDelta. Smooth deltas are scaled, negated because
    // GTK's positive delta_y points down, and truncated, so 0.5 gives half of -kWheelDelta. Left
    // and right scrolling give 0 and are dropped.
    if (event->direction == GDK_SCROLL_UP)
      delta = kWheelDelta;
    else if (event->direction == GDK_SCROLL_DOWN)
      delta = -kWheelDelta;
    else if (event->direction == GDK_SCROLL_SMOOTH)
      delta = static_cast<int>(-event->delta_y * kWheelDelta);
    if (delta != 0 && host->client_) {
      host->client_->OnMouseWheel(delta, MouseFlagsFromState(event->state),
                                  {static_cast<int>(event->x), static_cast<int>(event->y)});
    }
    host->ArmIdle();
    return TRUE;
  }

  // Connected only on menu-bar items; popup items report their choice through ConnectPopupChoices.
  static void MenuActivate(GtkMenuItem* item, gpointer data) {
    GtkHost* host = HostOf(data);
    const int id = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), kIdKey));
    if (host->client_) host->client_->OnCommand(id);
    host->ArmIdle();
  }

  // Before a menu shows, each item asks the program whether it is enabled and checked.
  static void MenuShow(GtkWidget* menu, gpointer data) {
    GtkHost* host = HostOf(data);
    if (!host->client_) return;
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList* it = children; it; it = it->next) {
      GtkWidget* item = GTK_WIDGET(it->data);
      gpointer id = g_object_get_data(G_OBJECT(item), kIdKey);
      // Separators and submenu headers carry no ID and are left as they are.
      if (!id) continue;
      const MenuItemState state = host->client_->OnUpdateCommand(GPOINTER_TO_INT(id));
      gtk_widget_set_sensitive(item, state.enabled);
      // Only plain items have a check-mark label; other items skip this step.
      if (auto* mark = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(item), "kelpa-check"))) {
        gtk_label_set_text(GTK_LABEL(mark), state.checked ? "\u2713" : "");
      }
    }
    g_list_free(children);
  }

  static gboolean Timer(gpointer data);
};

namespace {

// Owned by its GLib timeout source and deleted by that source's destroy notify.
struct TimerData {
  GtkHost* host;
  int id;
};

// Owned by its idle source and deleted by the destroy notify once the task has run.
struct PostedTask {
  GtkHost* host;
  std::function<void()> task;
};

// Declared ahead because BuildItem and BuildMenu call each other for submenus.
GtkWidget* BuildMenu(const MenuTable& entries, GtkHost* host, bool popup);

// Each item is a row: a check-mark slot for plain items, the mnemonic label, and any shortcut text
// packed dimmed at the end.
GtkWidget* BuildItem(const MenuEntry& entry, GtkHost* host, bool popup) {
  if (entry.kind == MenuEntry::Kind::Separator) return gtk_separator_menu_item_new();
  const MenuLabel label = ConvertMenuLabel(entry.label);
  GtkWidget* item = gtk_menu_item_new();
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  if (entry.kind == MenuEntry::Kind::Item) {
    GtkWidget* mark = gtk_label_new("");
    // The fixed width keeps labels aligned whether or not a mark is shown.
    gtk_widget_set_size_request(mark, 12, -1);
    gtk_box_pack_start(GTK_BOX(row), mark, FALSE, FALSE, 0);
    g_object_set_data(G_OBJECT(item), "kelpa-check", mark);
  }
  GtkWidget* text = gtk_label_new_with_mnemonic(label.text.c_str());
  gtk_label_set_xalign(GTK_LABEL(text), 0);
  gtk_box_pack_start(GTK_BOX(row), text, TRUE, TRUE, 0);
  if (!label.shortcut.empty()) {
    GtkWidget* shortcut = gtk_label_new(label.shortcut.c_str());
    gtk_style_context_add_class(gtk_widget_get_style_context(shortcut), "dim-label");
    gtk_box_pack_end(GTK_BOX(row), shortcut, FALSE, FALSE, 0);
  }
  gtk_container_add(GTK_CONTAINER(item), row);
  if (entry.kind == MenuEntry::Kind::Submenu) {
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), BuildMenu(entry.children, host, popup));
  } else {
    g_object_set_data(G_OBJECT(item), kIdKey, GINT_TO_POINTER(entry.id));
    // Popup items are left unconnected here so their choice is returned by TrackPopupMenu rather
    // than sent through OnCommand.
    if (!popup) g_signal_connect(item, "activate", G_CALLBACK(Callbacks::MenuActivate), host);
  }
  return item;
}

GtkWidget* BuildMenu(const MenuTable& entries, GtkHost* host, bool popup) {
  GtkWidget* menu = gtk_menu_new();
  for (const MenuEntry& entry : entries) gtk_menu_shell_append(GTK_MENU_SHELL(menu), BuildItem(entry, host, popup));
  // Every menu, submenus included, refreshes its items' state each time it shows.
  g_signal_connect(menu, "show", G_CALLBACK(Callbacks::MenuShow), host);
  return menu;
}

// Walks submenus recursively. Each item with an ID writes that ID into state->chosen when
// activated, so the last activation wins.
void ConnectPopupChoices(GtkWidget* menu, PopupState* state) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
  for (GList* it = children; it; it = it->next) {
    GtkWidget* item = GTK_WIDGET(it->data);
    if (GtkWidget* sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(item))) {
      ConnectPopupChoices(sub, state);
    } else if (g_object_get_data(G_OBJECT(item), kIdKey)) {
      g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem* chosen, gpointer data) {
                         static_cast<PopupState*>(data)->chosen =
                             GPOINTER_TO_INT(g_object_get_data(G_OBJECT(chosen), kIdKey));
                       }),
                       state);
    }
  }
  g_list_free(children);
}

}  // namespace

// Returns G_SOURCE_CONTINUE, so the timer repeats until KillTimer or the destructor removes it.
gboolean Callbacks::Timer(gpointer data) {
  auto* timer = static_cast<TimerData*>(data);
  GtkHost* host = timer->host;
  if (host->client_) host->client_->OnTimer(timer->id);
  host->ArmIdle();
  return G_SOURCE_CONTINUE;
}

// Unlike gtk_init, this returns false when no display can be opened instead of exiting.
bool GtkHost::OpenDisplay(int* argc, char*** argv) { return gtk_init_check(argc, argv); }

GtkHost::GtkHost(Size initialSize) : widgets_(std::make_unique<Widgets>()) {
  Widgets& w = *widgets_;
  w.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(w.window), initialSize.width, initialSize.height);
  gtk_window_move(GTK_WINDOW(w.window), 0, 0);
  w.box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(w.window), w.box);
  w.menuBar = gtk_menu_bar_new();
  gtk_box_pack_start(GTK_BOX(w.box), w.menuBar, FALSE, FALSE, 0);
  w.area = gtk_gl_area_new();
  gtk_gl_area_set_required_version(GTK_GL_AREA(w.area), 3, 3);
  gtk_gl_area_set_has_depth_buffer(GTK_GL_AREA(w.area), FALSE);
  gtk_gl_area_set_auto_render(GTK_GL_AREA(w.area), FALSE);
  gtk_widget_set_can_focus(w.area, TRUE);
  gtk_widget_add_events(w.area, GDK_POINTER_MOTION_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_BUTTON_PRESS_MASK |
                                    GDK_BUTTON_RELEASE_MASK | GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK |
                                    GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK);
  gtk_box_pack_start(GTK_BOX(w.box), w.area, TRUE, TRUE, 0);
  // The surface exists from the start, but Surface() hands it out only after Realize has
  // succeeded.
  surface_ = std::make_unique<GlAreaSurface>(w.area);
  dialogs_ = CreateGtkDialogs(GTK_WINDOW(w.window));

  g_signal_connect(w.area, "realize", G_CALLBACK(Callbacks::Realize), this);
  g_signal_connect(w.area, "render", G_CALLBACK(Callbacks::Render), this);
  g_signal_connect(w.area, "resize", G_CALLBACK(Callbacks::Resize), this);
  g_signal_connect(w.area, "size-allocate", G_CALLBACK(Callbacks::SizeAllocate), this);
  g_signal_connect(w.area, "motion-notify-event", G_CALLBACK(Callbacks::Motion), this);
  g_signal_connect(w.area, "leave-notify-event", G_CALLBACK(Callbacks::Leave), this);
  g_signal_connect(w.area, "button-press-event", G_CALLBACK(Callbacks::Button), this);
  g_signal_connect(w.area, "button-release-event", G_CALLBACK(Callbacks::Button), this);
  g_signal_connect(w.area, "scroll-event", G_CALLBACK(Callbacks::Scroll), this);
  g_signal_connect(w.window, "key-press-event", G_CALLBACK(Callbacks::Key), this);
  g_signal_connect(w.window, "key-release-event", G_CALLBACK(Callbacks::Key), this);
  g_signal_connect(w.window, "delete-event", G_CALLBACK(Callbacks::Delete), this);
  g_signal_connect(w.window, "window-state-event", G_CALLBACK(Callbacks::WindowState), this);
}

// Sources are removed first so no callback reaches a half-destroyed host; removing a timer also
// frees its TimerData. The dialogs, and with them the playback window, go before the frame they
// are transient for.
GtkHost::~GtkHost() {
  for (const auto& [id, source] : timers_) g_source_remove(source);
  for (const auto& [id, cursor] : cursors_) g_object_unref(cursor);
  if (idleSource_) g_source_remove(idleSource_);
  dialogs_.reset();
  gtk_widget_destroy(widgets_->window);
}

void GtkHost::ArmIdle() {
  // At most one idle source exists at a time, and none is added while quitting or without a
  // client.
  if (!idleSource_ && client_ && !quitting_) idleSource_ = g_idle_add(Callbacks::Idle, this);
}

// Blocks in gtk_main until Quit. client_ is cleared afterwards so later callbacks ignore the
// finished client, and the status given to Quit is returned.
int GtkHost::Run(HostClient& client) {
  client_ = &client;
  quitting_ = false;
  gtk_widget_show_all(widgets_->window);
  gtk_widget_grab_focus(widgets_->area);
  ArmIdle();
  gtk_main();
  client_ = nullptr;
  return status_;
}

void GtkHost::Quit(int status) {
  // The status is stored even on a repeated Quit, so the last one wins, but gtk_main_quit is
  // called only once.
  status_ = status;
  if (quitting_) return;
  quitting_ = true;
  gtk_main_quit();
}

// Dispatches what is already pending without blocking, and returns once nothing is left.
void GtkHost::PumpPending() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// Posts from other threads wake the main context, so a blocking iteration returns once they arrive.
void GtkHost::WaitForWork() { gtk_main_iteration_do(TRUE); }

void GtkHost::SetTimer(int id, unsigned milliseconds) {
  // Setting an ID that is already running replaces that timer.
  KillTimer(id);
  auto* data = new TimerData{this, id};
  timers_[id] = g_timeout_add_full(G_PRIORITY_DEFAULT, milliseconds, Callbacks::Timer, data,
                                   [](gpointer p) { delete static_cast<TimerData*>(p); });
}

// Unknown IDs are ignored.
void GtkHost::KillTimer(int id) {
  const auto it = timers_.find(id);
  if (it == timers_.end()) return;
  g_source_remove(it->second);
  timers_.erase(it);
}

// An idle source on the default context, never a direct call: the task runs on the main thread even when a
// worker posts it while the main thread is between iterations.
void GtkHost::Post(std::function<void()> task) {
  auto* posted = new PostedTask{this, std::move(task)};
  // Default priority is above GLib's default idle priority, used by g_idle_add for
  // Callbacks::Idle, so posted tasks run first. ArmIdle afterwards lets idle work resume after the
  // task.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* p = static_cast<PostedTask*>(data);
        p->task();
        p->host->ArmIdle();
        return G_SOURCE_REMOVE;
      },
      posted, [](gpointer data) { delete static_cast<PostedTask*>(data); });
}

void GtkHost::SetTitle(const std::string& title) {
  title_ = title;
  gtk_window_set_title(GTK_WINDOW(widgets_->window), title.c_str());
}

void GtkHost::SetIcon(const std::filesystem::path& image) {
  // Every window of the program, its dialogs and the About box's logo among them, shows it.
  gtk_window_set_default_icon_from_file(image.c_str(), nullptr);
  gtk_window_set_icon_from_file(GTK_WINDOW(widgets_->window), image.c_str(), nullptr);
}

void GtkHost::ShowFrame(bool maximised) {
  // The window is maximised before it is shown, so it first appears maximised.
  if (maximised) gtk_window_maximize(GTK_WINDOW(widgets_->window));
  gtk_widget_show_all(widgets_->window);
}

// The menu bar is hidden while in full screen, and HasMenuBar reports false until it returns.
void GtkHost::SetFullscreen(bool fullscreen) {
  if (fullscreen) {
    gtk_widget_hide(widgets_->menuBar);
    gtk_window_fullscreen(GTK_WINDOW(widgets_->window));
  } else {
    gtk_window_unfullscreen(GTK_WINDOW(widgets_->window));
    gtk_widget_show(widgets_->menuBar);
  }
}

// Uses the window's monitor once the window exists, else the primary monitor, else the first one,
// and 1024×768 when there is none. The size is the monitor's geometry in GDK's logical units.
Size GtkHost::ScreenSize() const {
  GdkDisplay* display = gtk_widget_get_display(widgets_->window);
  GdkWindow* window = gtk_widget_get_window(widgets_->window);
  GdkMonitor* monitor =
      window ? gdk_display_get_monitor_at_window(display, window) : gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return {1024, 768};
  GdkRectangle geometry;
  gdk_monitor_get_geometry(monitor, &geometry);
  return {geometry.width, geometry.height};
}

// The old items, with their submenus, are destroyed and the new ones built; these items send their
// commands through MenuActivate.
void GtkHost::SetMenuBar(const MenuTable& menus) {
  GtkWidget* bar = widgets_->menuBar;
  GList* old = gtk_container_get_children(GTK_CONTAINER(bar));
  for (GList* it = old; it; it = it->next) gtk_widget_destroy(GTK_WIDGET(it->data));
  g_list_free(old);
  for (const MenuEntry& entry : menus) gtk_menu_shell_append(GTK_MENU_SHELL(bar), BuildItem(entry, this, false));
  gtk_widget_show_all(bar);
}

void GtkHost::CloseFrame() { gtk_window_close(GTK_WINDOW(widgets_->window)); }

bool GtkHost::HasMenuBar() const {
  GList* children = gtk_container_get_children(GTK_CONTAINER(widgets_->menuBar));
  const bool any = children != nullptr;
  g_list_free(children);
  // True only when the bar both has items and is visible.
  return any && gtk_widget_get_visible(widgets_->menuBar);
}

// The point is not used; the menu opens at the pointer. A nested loop runs until the menu
// deactivates, and the result is the chosen ID, or nothing when the menu was dismissed.
std::optional<int> GtkHost::TrackPopupMenu(const MenuTable& entries, Point) {
  GtkWidget* menu = BuildMenu(entries, this, true);
  PopupState state;
  state.loop = g_main_loop_new(nullptr, FALSE);
  ConnectPopupChoices(menu, &state);
  g_signal_connect(menu, "deactivate", G_CALLBACK(+[](GtkMenuShell*, gpointer data) {
                     g_main_loop_quit(static_cast<PopupState*>(data)->loop);
                   }),
                   &state);
  // Attaching to the GL area ties the menu to the frame's screen and toplevel.
  gtk_menu_attach_to_widget(GTK_MENU(menu), widgets_->area, nullptr);
  gtk_widget_show_all(menu);
  gtk_menu_popup_at_pointer(GTK_MENU(menu), nullptr);
  // The menu reports its choice before it deactivates; a dismissed menu chooses nothing.
  if (gtk_widget_get_visible(menu)) g_main_loop_run(state.loop);
  PumpPending();
  g_main_loop_unref(state.loop);
  gtk_widget_destroy(menu);
  return state.chosen;
}

void GtkHost::SetCursor(CursorShape shape) {
  GdkWindow* window = gtk_widget_get_window(widgets_->area);
  // Does nothing before the area is realised. With an unknown cursor name the cursor is null, and
  // GDK then uses the parent window's cursor.
  if (!window) return;
  const char* name = "default";
  switch (shape) {
    case CursorShape::Arrow:
      name = "default";
      break;
    case CursorShape::Hidden:
      name = "none";
      break;
    case CursorShape::Crosshair:
      name = "crosshair";
      break;
    case CursorShape::Hand:
      name = "pointer";
      break;
    case CursorShape::Move:
      name = "move";
      break;
    case CursorShape::Wait:
      name = "wait";
      break;
    case CursorShape::SizeAll:
      name = "all-scroll";
      break;
    case CursorShape::Text:
      name = "text";
      break;
  }
  GdkCursor* cursor = gdk_cursor_new_from_name(gdk_window_get_display(window), name);
  gdk_window_set_cursor(window, cursor);
  if (cursor) g_object_unref(cursor);
}

// Cursors are cached by image.id, so a later call with the same ID reuses the first cursor
// whatever its pixels are. An image whose pixel count is not width × height gets the fallback
// shape.
void GtkHost::SetCursorImage(const CursorImage& image, CursorShape fallback) {
  GdkWindow* window = gtk_widget_get_window(widgets_->area);
  if (!window) return;
  auto made = cursors_.find(image.id);
  if (made == cursors_.end()) {
    if (image.width == 0 || image.height == 0 || image.pixels.size() != size_t{image.width} * image.height) {
      SetCursor(fallback);
      return;
    }
    // The pixbuf owns its rows of R, G, B, A bytes, so the cursor may keep it.
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, int(image.width), int(image.height));
    if (!pixbuf) {
      SetCursor(fallback);
      return;
    }
    guchar* rows = gdk_pixbuf_get_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    // Each source pixel is ARGB with alpha in the top byte and is written as R, G, B, A bytes;
    // 0x80FF0000 becomes 255, 0, 0, 128. Rows are placed by rowstride, which can exceed width × 4.
    for (uint32_t y = 0; y < image.height; ++y) {
      for (uint32_t x = 0; x < image.width; ++x) {
        const uint32_t p = image.pixels[size_t{y} * image.width + x];
        guchar* out = rows + ptrdiff_t{stride} * y + x * 4;
        out[0] = guchar(p >> 16), out[1] = guchar(p >> 8), out[2] = guchar(p), out[3] = guchar(p >> 24);
      }
    }
    GdkCursor* cursor =
        gdk_cursor_new_from_pixbuf(gdk_window_get_display(window), pixbuf, image.hotSpot.x, image.hotSpot.y);
    // The host's own reference to the pixbuf is dropped once the cursor has been made from it.
    g_object_unref(pixbuf);
    if (!cursor) {
      SetCursor(fallback);
      return;
    }
    // cursors_ holds one reference per cursor, released in the destructor.
    made = cursors_.emplace(image.id, cursor).first;
  }
  gdk_window_set_cursor(window, static_cast<GdkCursor*>(made->second));
}

// In logical pixels, unlike PixelSize, which multiplies by the scale factor.
Size GtkHost::RenderAreaSize() const {
  return {gtk_widget_get_allocated_width(widgets_->area), gtk_widget_get_allocated_height(widgets_->area)};
}

Point GtkHost::RenderAreaToScreen(Point client) const {
  GdkWindow* window = gtk_widget_get_window(widgets_->area);
  // Before the area is realised, the point is returned unchanged.
  if (!window) return client;
  int x = 0, y = 0;
  gdk_window_get_origin(window, &x, &y);
  return {x + client.x, y + client.y};
}

::Status GtkHost::OpenHelp(const std::filesystem::path& document) {
  // failure collects the error from either the URI conversion or the launch; a failed conversion
  // leaves uri null, so the launch is skipped and that error is reported.
  GError* failure = nullptr;
  gchar* uri = g_filename_to_uri(document.c_str(), nullptr, &failure);
  // Launched here rather than through the window, whose launch runs on later and drops its failure: no
  // handler for the document's type, or one that needs a terminal the desktop lacks, fails at once.
  GdkAppLaunchContext* context = gdk_display_get_app_launch_context(gtk_widget_get_display(widgets_->window));
  gdk_app_launch_context_set_timestamp(context, GDK_CURRENT_TIME);
  const bool shown = uri && g_app_info_launch_default_for_uri(uri, G_APP_LAUNCH_CONTEXT(context), &failure);
  const ::Status result =
      shown ? ::Status::Ok() : ::Status::Error(failure ? failure->message : "the desktop did not show it");
  if (failure) g_error_free(failure);
  g_object_unref(context);
  g_free(uri);
  return result;
}

void GtkHost::InvalidateRenderArea() { gtk_widget_queue_draw(widgets_->area); }

// Null until Realize has found the area's context free of errors.
RenderSurface* GtkHost::Surface() { return realised_ ? surface_.get() : nullptr; }

Result<RefPtr<Device>> GtkHost::CreateDevice(const PresentParameters& params) {
  RenderSurface* surface = Surface();
  // Without a realised surface, or when it cannot be made current, a null device is made instead
  // of a GL one.
  if (!surface || !surface->MakeCurrent()) return CreateNullDevice(params);
  GlDeviceOptions options;
  options.present = params;
  // Each presented frame is copied into the area's buffer, then the area is redrawn.
  options.windowFramebuffer = [surface] {
    const unsigned framebuffer = surface->Framebuffer();
    surface->QueuePresent();
    return framebuffer;
  };
  return CreateGlDevice(options);
}

// Returns whether the key was consumed; FALSE lets GTK handle it.
bool GtkHost::HandleKey(unsigned keyval, unsigned keycode, unsigned state, bool down) {
  if (!client_) return FALSE;
  // The key as it is without Shift, so a shifted digit is still its digit key.
  guint plain = keyval;
  gdk_keymap_translate_keyboard_state(gdk_keymap_get_for_display(gtk_widget_get_display(widgets_->window)), keycode,
                                      static_cast<GdkModifierType>(0), 0, &plain, nullptr, nullptr, nullptr);
  const unsigned key = VirtualKeyFromKeyval(plain ? plain : keyval);
  // Keys with no virtual-key mapping go back to GTK.
  if (key == 0) return FALSE;
  if (!down) {
    keys_.Release(key);
    client_->OnKeyUp(key);
    ArmIdle();
    return TRUE;
  }
  // keys_ decides from the key and the Control, Shift and Alt state whether a command shortcut
  // fired, whether the key reaches the program and whether it repeats.
  const KeyPresses::Down press =
      keys_.Press(key, state & GDK_CONTROL_MASK, state & GDK_SHIFT_MASK, state & GDK_MOD1_MASK);
  // The shortcut's command runs only if the program reports it as enabled at that moment.
  if (press.command && client_->OnUpdateCommand(*press.command).enabled) client_->OnCommand(*press.command);
  if (!press.toProgram) {
    ArmIdle();
    return TRUE;
  }
  // Passes a repeat count of 1, with the repeat flag from keys_.
  client_->OnKeyDown(key, 1, press.repeat);
  ArmIdle();
  // With Alt held the window's menu mnemonics see the key too.
  return (state & GDK_MOD1_MASK) == 0 && key != vk::kAlt;
}

}  // namespace platform::gtk
