// Start-up probe of the start-up benchmark: starts a program on the current X display and
// measures, from exec, when its window is mapped, when it first shows more than one colour
// (first paint of the page), and when it first shows the picture it keeps (the first finished screen);
// then sums the memory of the program and every process below it. That happens SECONDS after
// exec, or later on a slow machine: once the page is drawn and the picture has not changed for
// 3 s (at most 60 s after exec).
//   startup-probe SECONDS COMMAND [ARGS...]
// Prints one line: mapped_ms=N first_paint_ms=N finished_ms=N measured_ms=N pss_kb=N private_kb=N
// anon_kb=N processes=N
// (-1 for what did not happen); with ZZ_PROBE_TRACE set, every picture's time and hash go to
// standard error; with ZZ_PROBE_SHOT set, the last picture goes to that file (PPM). The
// program's own output is dropped unless ZZ_PROBE_OUTPUT is set. The picture is read through MIT-SHM each time the window's
// damage is reported, so the probe costs the server little. The window must fit the screen.
// Single-threaded.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long ms_since(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

std::optional<long> window_pid(Display* display, Window window) {
  Atom atom = XInternAtom(display, "_NET_WM_PID", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) !=
          Success ||
      !data)
    return std::nullopt;
  std::optional<long> pid;
  if (count == 1 && format == 32) pid = *reinterpret_cast<long*>(data);
  XFree(data);
  return pid;
}

// A shared-memory image of the watched window, read again after each damage report.
class WindowPicture {
 public:
  WindowPicture(Display* display, Window window) : display_(display), window_(window) {
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    image_ = XShmCreateImage(display, attributes.visual, attributes.depth, ZPixmap, nullptr, &shm_,
                             attributes.width, attributes.height);
    shm_.shmid = shmget(IPC_PRIVATE, image_->bytes_per_line * image_->height, IPC_CREAT | 0600);
    shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
    shm_.readOnly = False;
    XShmAttach(display, &shm_);
    XSync(display, False);
    shmctl(shm_.shmid, IPC_RMID, nullptr);  // goes once both sides detach
  }
  ~WindowPicture() {
    XShmDetach(display_, &shm_);
    XDestroyImage(image_);
    shmdt(shm_.shmaddr);
  }
  WindowPicture(const WindowPicture&) = delete;
  WindowPicture& operator=(const WindowPicture&) = delete;

  struct Reading {
    std::uint64_t hash;
    bool uniform;  // one colour all over: the window's background, no page drawn yet
  };

  // A hash of the window's pixels now; nullopt when the window cannot be read.
  std::optional<Reading> read() {
    if (!XShmGetImage(display_, window_, image_, 0, 0, AllPlanes)) return std::nullopt;
    std::uint64_t h = 1469598103934665603ull;
    const auto* words = reinterpret_cast<const std::uint64_t*>(image_->data);
    std::size_t n = static_cast<std::size_t>(image_->bytes_per_line) * image_->height / 8;
    // The byte above 24 bits of colour is undefined.
    const std::uint64_t mask = image_->depth == 24 && image_->bits_per_pixel == 32 ? 0x00ffffff00ffffffull : ~0ull;
    bool uniform = true;
    for (std::size_t i = 0; i < n; ++i) {
      h = (h ^ (words[i] & mask)) * 1099511628211ull;
      uniform = uniform && (words[i] & mask) == (words[0] & mask);
    }
    return Reading{h, uniform};
  }

  // Writes the picture last read as a binary PPM file.
  void save(const char* path) const {
    std::FILE* out = std::fopen(path, "wb");
    if (!out) return;
    std::fprintf(out, "P6\n%d %d\n255\n", image_->width, image_->height);
    for (int y = 0; y < image_->height; ++y)
      for (int x = 0; x < image_->width; ++x) {
        unsigned long pixel = XGetPixel(image_, x, y);
        unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                                static_cast<unsigned char>(pixel)};
        std::fwrite(rgb, 1, 3, out);
      }
    std::fclose(out);
  }

 private:
  Display* display_;
  Window window_;
  XShmSegmentInfo shm_{};
  XImage* image_ = nullptr;
};

std::map<int, int> parent_table() {
  std::map<int, int> parents;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state;
    int ppid;
    if (rest >> state >> ppid) parents[std::stoi(name)] = ppid;
  }
  return parents;
}

struct Memory {
  long pss_kb = 0;
  long private_kb = 0;  // pages no other process maps (library pages too, while no other program maps them)
  long anon_kb = 0;     // PSS of pages no file backs: heaps, stacks, buffers; whatever else runs
  int processes = 0;
};

void add_rollup(int pid, Memory& memory) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string key;
  long value;
  while (rollup >> key) {
    if (key == "Pss:" && rollup >> value) memory.pss_kb += value;
    if (key == "Pss_Anon:" && rollup >> value) memory.anon_kb += value;
    if ((key == "Private_Clean:" || key == "Private_Dirty:") && rollup >> value) memory.private_kb += value;
    rollup.ignore(1 << 16, '\n');
  }
}

// The memory of `root` and all its descendants.
Memory tree_memory(int root) {
  auto parents = parent_table();
  std::vector<int> tree{root};
  for (std::size_t i = 0; i < tree.size(); ++i)
    for (const auto& [pid, ppid] : parents)
      if (ppid == tree[i]) tree.push_back(pid);
  Memory memory;
  for (int pid : tree) add_rollup(pid, memory);
  memory.processes = static_cast<int>(tree.size());
  return memory;
}

// A window that goes away or leaves the screen while it is read is no reason to stop.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

struct Sample {
  long at_ms;
  std::uint64_t hash;
  bool uniform;
};

// When the picture last became what it is now.
long last_change_ms(const std::vector<Sample>& samples) {
  long at = samples.back().at_ms;
  for (std::size_t i = samples.size(); i-- > 0 && samples[i].hash == samples.back().hash;) at = samples[i].at_ms;
  return at;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: startup-probe SECONDS COMMAND [ARGS...]\n");
    return 2;
  }
  const long limit_ms = std::atol(argv[1]) * 1000;
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "startup-probe: no display\n");
    return 1;
  }
  int damage_event, damage_error;
  if (!XDamageQueryExtension(display, &damage_event, &damage_error) || !XShmQueryExtension(display)) {
    std::fprintf(stderr, "startup-probe: the display lacks DAMAGE or MIT-SHM\n");
    return 1;
  }
  XSetErrorHandler(ignore_x_error);
  Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  const auto start = Clock::now();
  pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    if (!std::getenv("ZZ_PROBE_OUTPUT")) {  // the program's own lines would mix with the probe's
      int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    execvp(argv[2], argv + 2);
    std::perror("startup-probe: exec");
    _exit(127);
  }

  long mapped_ms = -1;
  Window watched = None;
  Damage damage = None;
  std::optional<WindowPicture> picture;
  std::vector<Sample> samples;
  auto sample = [&] {
    if (auto r = picture->read()) samples.push_back({ms_since(start), r->hash, r->uniform});
  };

  constexpr long kSettled = 3000, kGiveUp = 60000;
  auto settled = [&] {
    long now = ms_since(start);
    if (now >= kGiveUp) return true;
    return now >= limit_ms && !samples.empty() && !samples.back().uniform &&
           now - last_change_ms(samples) >= kSettled;
  };
  while (!settled()) {
    bool damaged = false;
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
        XSelectInput(display, event.xcreatewindow.window, StructureNotifyMask);
      } else if (event.type == MapNotify && watched == None && !event.xmap.override_redirect &&
                 window_pid(display, event.xmap.window) == child) {
        mapped_ms = ms_since(start);
        watched = event.xmap.window;
        damage = XDamageCreate(display, watched, XDamageReportNonEmpty);
        picture.emplace(display, watched);
        sample();
      } else if (event.type == damage_event + XDamageNotify) {
        damaged = true;
      }
    }
    if (damaged) {
      XDamageSubtract(display, damage, None, None);
      sample();
    }
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, 5);
    int status;
    if (waitpid(child, &status, WNOHANG) == child) {
      std::fprintf(stderr, "startup-probe: %s ended early\n", argv[2]);
      return 1;
    }
  }
  if (picture) {
    sample();
    if (const char* shot = std::getenv("ZZ_PROBE_SHOT")) picture->save(shot);
  }
  Memory memory = tree_memory(child);
  const long measured_ms = ms_since(start);

  long first_paint_ms = -1, finished_ms = -1;
  for (const auto& s : samples)
    if (!s.uniform) {
      first_paint_ms = s.at_ms;
      break;
    }
  if (!samples.empty()) finished_ms = last_change_ms(samples);
  if (std::getenv("ZZ_PROBE_TRACE"))
    for (const auto& s : samples) std::fprintf(stderr, "%6ld ms %016llx\n", s.at_ms, static_cast<unsigned long long>(s.hash));
  std::printf(
      "mapped_ms=%ld first_paint_ms=%ld finished_ms=%ld measured_ms=%ld pss_kb=%ld private_kb=%ld anon_kb=%ld "
      "processes=%d\n",
      mapped_ms, first_paint_ms, finished_ms, measured_ms, memory.pss_kb, memory.private_kb, memory.anon_kb,
      memory.processes);
  std::fflush(stdout);

  kill(-child, SIGTERM);
  for (int i = 0; i < 50 && waitpid(child, nullptr, WNOHANG) == 0; ++i) usleep(100000);
  kill(-child, SIGKILL);
  waitpid(child, nullptr, 0);
  if (damage != None) XDamageDestroy(display, damage);
  picture.reset();
  XCloseDisplay(display);
  return mapped_ms < 0 ? 1 : 0;
}
