// The video window on SDL2: a window (or the desktop in full screen), a renderer that
// waits for the display's refresh, and one streaming texture the frame is copied into
// and scaled up from, nearest neighbour, by a whole number (placeFrame).
#include <SDL.h>

#include <string>

#include "platform/frame_placement.h"
#include "platform/pixel_convert.h"
#include "platform/services.h"
#include "platform/port.h"
#include "sdl_dialogs.h"
#include "sdl_report.h"

namespace {
constexpr const char* WindowTitle = "win32 kestro";

// The largest whole multiple of the frame that fits in nine tenths of the usable
// desktop, at least 1.
int windowScale(int width, int height) {
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  return wholeScale(usable.w * 9 / 10, usable.h * 9 / 10, width, height);
}

class SdlVideoWindow final : public videowin {
 public:
  SdlVideoWindow() {
    if (!questionProblem().empty()) logLine((questionProblem() + "\n").c_str());
  }
  ~SdlVideoWindow() override {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
  }

  int init(FrameBuffer& frame, int w, int h, int bits, int full) override {
    if (!takeFrame(frame, w, h, bits, full)) return 1;
    const std::string problem = displayProblem();
    if (!problem.empty()) return noDisplay(problem);
    const char* driver = SDL_GetCurrentVideoDriver();
    logLine((std::string("display opened (") + driver + ")...\n").c_str());
    if (!(fullScreen ? createFullScreenWindow() : createWindow())) return 1;
    if (!createRenderer() || !createTexture()) return 1;
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    SDL_RaiseWindow(window_);
    logLine("video interface creation ends...\n");
    return 0;
  }

  void present(const FrameBuffer& frame) override {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
      if (frame.depth == 16)
        convertRows16To32(static_cast<uint8_t*>(pixels), pitch, frame.pixels16, width, height,
                          rgb565To32);
      else
        copyRows(static_cast<uint8_t*>(pixels), pitch, frame.pixels32, width, height, 4);
      SDL_UnlockTexture(texture_);
    }
    SDL_RenderClear(renderer_);  // black bars around the picture in full screen
    SDL_RenderCopy(renderer_, texture_, nullptr, &placement_);
    SDL_RenderPresent(renderer_);  // waits for the display's refresh
  }

 private:
  int noDisplay(const std::string& reason) {
    reportProblem("no display found (" + reason + "): nothing to show the demo on. " +
                  WatchAnywayHint);
    return 1;
  }

  bool createWindow() {
    logLine("creating window (tm)...\n");
    const int scale = windowScale(width, height);
    window_ = SDL_CreateWindow(WindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               width * scale, height * scale, SDL_WINDOW_SHOWN);
    if (!window_) {
      logLine("unable to create window\n");
      reportProblem("SDL could not create the window: " + sdlError());
      return false;
    }
    logLine("done...\n");
    logLine(("window is " + std::to_string(width * scale) + "x" + std::to_string(height * scale) +
             ", " + std::to_string(scale) + "x the frame...\n")
                .c_str());
    logLine("window positioned...\n");
    return true;
  }

  bool createFullScreenWindow() {
    logLine("creating fullscreen window...\n");
    // The desktop's own mode. The window is made the desktop's size too, borderless at
    // its corner, so that it covers the screen even with no window manager to ask.
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) desktop.w = width, desktop.h = height;
    window_ = SDL_CreateWindow(WindowTitle, 0, 0, desktop.w, desktop.h,
                               SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS |
                                   SDL_WINDOW_SHOWN);
    if (!window_) {
      logLine("unable to create fullscreen window\n");
      reportProblem("SDL could not create the full-screen window: " + sdlError());
      return false;
    }
    logLine(("fullscreen window created, " + std::to_string(desktop.w) + "x" +
             std::to_string(desktop.h) + "...\n")
                .c_str());
    return true;
  }

  bool createRenderer() {
    logLine("creating renderer...\n");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) {
      failed("unable to create renderer");
      return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    logLine((std::string("renderer created (") + (info.name ? info.name : "?") +
             (vsync ? ", waits for vsync" : ", no vsync") + ")...\n")
                .c_str());
    // The picture at the largest whole scale that fits the window (the window is made a
    // whole multiple already; full screen gets black bars where it does not fill).
    int outputWidth = width, outputHeight = height;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    const FramePlacement p = placeFrame(outputWidth, outputHeight, width, height);
    placement_ = SDL_Rect{p.x, p.y, p.width, p.height};
    logLine(("picture " + std::to_string(p.width) + "x" + std::to_string(p.height) + " (" +
             std::to_string(p.scale) + "x) at " + std::to_string(p.x) + "," +
             std::to_string(p.y) + "...\n")
                .c_str());
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    return true;
  }

  bool createTexture() {
    logLine("creating texture...\n");
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
    if (!texture_) {
      failed("unable to create texture");
      return false;
    }
    logLine("texture created...\n");
    return true;
  }

  // A failed SDL step: its own log line, the reason, and a box titled with the step.
  void failed(const char* step) {
    const std::string reason = sdlError();
    logLine((std::string(step) + "\n").c_str());
    reportProblem(std::string("SDL: ") + reason);
    showMessageBox(reason.c_str(), step);
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Rect placement_{0, 0, 0, 0};  // where the frame is drawn in the renderer's output
};
}  // namespace

videowin* createVideoWindow() { return new SdlVideoWindow(); }
