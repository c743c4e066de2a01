// The headless loop: idle passes, posted tasks, then one synthetic event at a time.
#include "platform/host/headless/headless_host.h"

#include <algorithm>

#include "platform/gfx/gl/egl_offscreen.h"
#include "platform/gfx/gl/gl_device.h"
#include "platform/gfx/null/recording_device.h"
#include "platform/host/virtual_keys.h"
#include "platform/image/bmp_writer.h"

namespace platform::headless {

// Surface() returns this while no offscreen surface is set. It has no context, so MakeCurrent
// always fails and its framebuffer is 0.
class HeadlessHost::SizeOnlySurface : public RenderSurface {
 public:
  explicit SizeOnlySurface(const Size& size) : size_(size) {}
  bool MakeCurrent() override { return false; }
  unsigned Framebuffer() const override { return 0; }
  Size PixelSize() const override { return size_; }
  std::string RendererName() const override { return "none"; }
  // Nothing renders at all, so there is no slow renderer to warn of.
  bool IsSoftwareRenderer() const override { return false; }
  void QueuePresent() override {}

 private:
  // A reference to the host's size_, so each resize the host applies shows here without a Resize
  // call. The host declares size_ before sizeOnly_, so size_ exists when this is bound.
  const Size& size_;
};

namespace {

// An EGL context without a window; the device renders into its own back buffer, which nothing shows.
class EglSurface : public OffscreenSurface {
 public:
  // Takes ownership of the context. size_ keeps its default until Resize, which
  // SetOffscreenSurface calls at once.
  explicit EglSurface(std::unique_ptr<EglOffscreenContext> context) : context_(std::move(context)) {}
  bool MakeCurrent() override { return context_->MakeCurrent(); }
  unsigned Framebuffer() const override { return 0; }
  Size PixelSize() const override { return size_; }
  std::string RendererName() const override { return context_->Renderer(); }
  // Matches the Mesa software rasterisers by substrings of the renderer string.
  bool IsSoftwareRenderer() const override {
    const std::string name = RendererName();
    return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos;
  }
  void QueuePresent() override {}
  void Resize(Size size) override { size_ = size; }

 private:
  std::unique_ptr<EglOffscreenContext> context_;
  Size size_;
};

}  // namespace

::Status HeadlessHost::UseOffscreenGl() {
  // On failure the status is returned and any surface already set stays.
  Result<std::unique_ptr<EglOffscreenContext>> created = EglOffscreenContext::Create();
  if (!created) return created.status();
  SetOffscreenSurface(std::make_unique<EglSurface>(std::move(created.value())));
  return ::Status::Ok();
}

Result<RefPtr<Device>> HeadlessHost::CreateDevice(const PresentParameters& params) {
  Result<RefPtr<Device>> result = MakeDevice(params);
  // Keeps a raw pointer for WriteFrame, or null when creation failed, so a failed attempt also
  // forgets any earlier device.
  device_ = result ? result.value().get() : nullptr;
  return result;
}

Result<RefPtr<Device>> HeadlessHost::MakeDevice(const PresentParameters& params) {
  // Without an offscreen surface, or with one whose context cannot be made current, the null
  // device is made, so a run without GL still gets a device.
  if (!offscreen_ || !offscreen_->MakeCurrent()) return CreateNullDevice(params);
  GlDeviceOptions options;
  options.present = params;
  return CreateGlDevice(options);
}

void HeadlessHost::WriteFrame(const std::filesystem::path& path) {
  RefPtr<platform::Surface> surface;
  SurfaceDesc desc;
  LockedRect rect;
  // Each step must succeed in turn: a device, its first mono back buffer, a 32-bit A8R8G8B8 or
  // X8R8G8B8 format, and a lock with non-null bits.
  const bool locked = device_ && Succeeded(device_->GetBackBuffer(0, BackBufferType::Mono, surface.Put())) && surface &&
                      Succeeded(surface->GetDesc(&desc)) &&
                      (desc.format == Format::A8R8G8B8 || desc.format == Format::X8R8G8B8) &&
                      Succeeded(surface->LockRect(&rect, nullptr, 0)) && rect.bits;
  bool written = false;
  if (locked) {
    // Pitch is in bytes, so dividing by 4 gives pixels per row; e.g. rows padded to 4352 bytes
    // give 1088, and the view spans whole padded rows.
    const size_t pitch = size_t(rect.pitch) / 4;
    const std::span pixels(static_cast<const uint32_t*>(rect.bits), pitch * desc.height);
    written = WriteBmpFile(path, PixelView{desc.width, desc.height, pitch, pixels}, BmpDepth::Bits24).ok();
    // Unlocked only when the lock was taken, whether or not the write succeeded.
    surface->UnlockRect();
  }
  // A missing device, another format or a failed write all mark the run failed without stopping
  // it.
  if (!written) {
    log_ << "frame: cannot write " << path.string() << std::endl;
    failedStatus_ = 1;
  }
}

HeadlessHost::HeadlessHost(HeadlessOptions options, std::ostream& log, HeadlessDialogs::UnansweredHandler onUnanswered)
    : log_(log),
      dialogs_(std::move(options.answers), log, std::move(onUnanswered)),
      events_(options.events.begin(), options.events.end()),
      size_(options.size),
      sizeOnly_(std::make_unique<SizeOnlySurface>(size_)) {}

void HeadlessHost::SetOffscreenSurface(std::unique_ptr<OffscreenSurface> surface) {
  offscreen_ = std::move(surface);
  // A new surface is sized at once. Passing null leaves Surface() on the size-only fallback.
  if (offscreen_) offscreen_->Resize(size_);
}

RenderSurface* HeadlessHost::Surface() {
  if (offscreen_) return offscreen_.get();
  return sizeOnly_.get();
}

// One paint comes first. Each pass then prefers posted tasks, a pending repaint, idle work (true
// asks for another pass), and waiting while background work runs. Only then is one scripted event
// delivered. The loop ends on Quit or when no events remain.
int HeadlessHost::Run(HostClient& client) {
  client_ = &client;
  quit_ = false;
  client.OnPaint();
  while (!quit_) {
    RunPosted();
    if (quit_) break;
    if (paintPending_) {
      paintPending_ = false;
      client.OnPaint();
      continue;
    }
    // quit_ is checked again so a Quit from idle work ends the loop before another event is
    // delivered.
    if (client.OnIdle() || quit_) continue;
    {
      std::unique_lock lock(mutex_);
      // A task posted during OnIdle goes back to the top instead of letting an event overtake it.
      if (!posted_.empty()) continue;
      if (backgroundWork_ > 0) {
        // Sleeps until a task is posted or the last background work ends; Post and
        // EndBackgroundWork notify wake_.
        wake_.wait(lock, [this] { return !posted_.empty() || backgroundWork_ == 0; });
        continue;
      }
    }
    if (events_.empty()) break;
    const Event event = std::move(events_.front());
    events_.pop_front();
    Deliver(event);
  }
  // Tasks posted by the last event still run before the client is dropped.
  RunPosted();
  client_ = nullptr;
  // A nonzero Quit status wins. Otherwise a recorded failure decides, e.g. Quit(0) after a
  // disabled menu gives 1.
  return status_ != 0 ? status_ : failedStatus_;
}

void HeadlessHost::Quit(int status) {
  quit_ = true;
  status_ = status;
}

void HeadlessHost::PumpPending() { RunPosted(); }

void HeadlessHost::WaitForWork() {
  {
    std::unique_lock lock(mutex_);
    // A queued "cancel" is taken here only when it is next in line, nothing is posted and a
    // progress dialog is open. Otherwise this waits as Run does, returning at once when no
    // background work runs.
    if (posted_.empty() && !events_.empty() && std::holds_alternative<CancelEvent>(events_.front()) &&
        dialogs_.ProgressOpen()) {
      events_.pop_front();
      // Released first because the dialog's cancel handling may Post, which locks mutex_ again.
      lock.unlock();
      dialogs_.PressProgressCancel();
      return;
    }
    wake_.wait(lock, [this] { return !posted_.empty() || backgroundWork_ == 0; });
  }
  RunPosted();
}

// Setting an id again replaces its interval.
void HeadlessHost::SetTimer(int id, unsigned milliseconds) { timers_[id] = milliseconds; }
void HeadlessHost::KillTimer(int id) { timers_.erase(id); }

void HeadlessHost::Post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(task));
  }
  wake_.notify_all();
}

void HeadlessHost::BeginBackgroundWork() {
  std::lock_guard lock(mutex_);
  ++backgroundWork_;
}

void HeadlessHost::EndBackgroundWork() {
  {
    std::lock_guard lock(mutex_);
    // Unbalanced ends are ignored, so the count never goes below zero.
    if (backgroundWork_ > 0) --backgroundWork_;
  }
  wake_.notify_all();
}

// Each task runs without the lock, so it may post more. Those run in this same call, in order,
// until the queue is empty.
void HeadlessHost::RunPosted() {
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      if (posted_.empty()) return;
      task = std::move(posted_.front());
      posted_.pop_front();
    }
    task();
  }
}

void HeadlessHost::SetTitle(const std::string& title) {
  // Only changes are logged.
  if (title == title_) return;
  title_ = title;
  log_ << "title: " << title << std::endl;
}

std::optional<int> HeadlessHost::TrackPopupMenu(const MenuTable&, Point) {
  dialogs_.ShowMessage("Popup menu", "", MessageButtons::Ok, MessageIcon::None);
  return std::nullopt;
}

// e.g. an 800x600 back buffer gives 1024x768, and a 1920x600 one gives 1920x768.
Size HeadlessHost::ScreenSize() const { return {std::max(size_.width, 1024), std::max(size_.height, 768)}; }

unsigned HeadlessHost::MouseFlags() const {
  unsigned flags = 0;
  if (buttonsDown_[0]) flags |= mk::kLeftButton;
  if (buttonsDown_[1]) flags |= mk::kRightButton;
  if (buttonsDown_[2]) flags |= mk::kMiddleButton;
  if (keys_.IsDown(vk::kShift)) flags |= mk::kShift;
  if (keys_.IsDown(vk::kControl)) flags |= mk::kControl;
  return flags;
}

void HeadlessHost::DeliverCommand(int id) {
  // A disabled item is not invoked; the log names its id and the run is marked failed.
  if (!client_->OnUpdateCommand(id).enabled) {
    log_ << "menu " << id << " is disabled" << std::endl;
    failedStatus_ = 1;
    return;
  }
  client_->OnCommand(id);
}

void HeadlessHost::DeliverKey(const KeyEvent& key) {
  if (!key.down) {
    keys_.Release(key.virtualKey);
    client_->OnKeyUp(key.virtualKey);
    return;
  }
  const KeyPresses::Down press =
      keys_.Press(key.virtualKey, keys_.IsDown(vk::kControl), keys_.IsDown(vk::kShift), keys_.IsDown(vk::kAlt));
  // An accelerator's command and delivery to the program are independent: either, both or neither
  // may happen.
  if (press.command) DeliverCommand(*press.command);
  if (press.toProgram) client_->OnKeyDown(key.virtualKey, 1, press.repeat);
}

void HeadlessHost::Deliver(const Event& event) {
  if (const auto* key = std::get_if<KeyEvent>(&event)) {
    DeliverKey(*key);
  } else if (const auto* move = std::get_if<MouseMoveEvent>(&event)) {
    client_->OnMouseMove(MouseFlags(), move->position);
  } else if (std::holds_alternative<MouseLeaveEvent>(event)) {
    client_->OnMouseLeave();
  } else if (const auto* press = std::get_if<MouseButtonEvent>(&event)) {
    // Recorded before the flags are built, so a press includes its own button in MouseFlags and a
    // release excludes it.
    buttonsDown_[static_cast<int>(press->button)] = press->down;
    if (press->down)
      client_->OnMouseDown(press->button, MouseFlags(), press->position);
    else
      client_->OnMouseUp(press->button, MouseFlags(), press->position);
  } else if (const auto* wheel = std::get_if<WheelEvent>(&event)) {
    client_->OnMouseWheel(wheel->notches * kWheelDelta, MouseFlags(), wheel->position);
  } else if (const auto* menu = std::get_if<MenuEvent>(&event)) {
    DeliverCommand(menu->id);
  } else if (const auto* command = std::get_if<CommandEvent>(&event)) {
    client_->OnCommandLine(command->line);
  } else if (const auto* resize = std::get_if<ResizeEvent>(&event)) {
    // The surface is resized before OnSize, then painted at once rather than waiting for an
    // invalidation.
    size_ = resize->size;
    if (offscreen_) offscreen_->Resize(size_);
    client_->OnSize();
    client_->OnPaint();
  } else if (const auto* frame = std::get_if<FrameEvent>(&event)) {
    WriteFrame(frame->path);
  } else if (const auto* state = std::get_if<StateEvent>(&event)) {
    const MenuItemState item = client_->OnUpdateCommand(state->id);
    log_ << "state " << state->id << ": " << (item.enabled ? "enabled" : "disabled") << " "
         << (item.checked ? "checked" : "unchecked") << std::endl;
  } else if (std::holds_alternative<CancelEvent>(event)) {
    if (!dialogs_.PressProgressCancel()) {
      log_ << "cancel: no progress dialog is open" << std::endl;
      failedStatus_ = 1;
    }
  } else if (std::holds_alternative<TimersEvent>(event)) {
    // A handler may set or kill timers: each timer set now fires once unless an earlier one killed it.
    std::vector<int> ids;
    // The ids are copied in ascending order from the std::map, so timers a handler sets wait for
    // the next "timers" event.
    for (const auto& [id, interval] : timers_) ids.push_back(id);
    for (int id : ids)
      if (timers_.contains(id)) client_->OnTimer(id);
  } else if (std::holds_alternative<CloseEvent>(event)) {
    // If the client refuses, the run goes on with the next event.
    if (client_->OnCloseRequest()) Quit(0);
  }
}

}  // namespace platform::headless
