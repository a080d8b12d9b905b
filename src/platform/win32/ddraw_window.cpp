// videowin set-up on Windows: the window, then DirectDraw with the full-screen flip chain
// or the windowed primary, off-screen surface and clipper. Each failure reports itself
// (a box, a log line or both) and makes init return 1, leaving what it made in place.
#include "platform/win32/ddraw_window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/services.h"

namespace {
// IDirectDraw2, by its documented interface identifier.
const GUID DirectDraw2Id = {
    0xB3A6F3E0, 0x2B43, 0x11CF, {0xA2, 0xDE, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};

// The structures' sizes on 32-bit Windows, which ddraw.dll checks in their size fields.
static_assert(sizeof(void*) != 4 || sizeof(DDSURFACEDESC) == 108, "DDSURFACEDESC is 108 bytes");
// When pointers are not 4 bytes the first operand is true, so the size is tested in 32-bit builds
// only.
static_assert(sizeof(void*) != 4 || sizeof(DDBLTFX) == 100, "DDBLTFX is 100 bytes");

using DirectDrawCreateFunction = HRESULT(WINAPI*)(GUID*, IDirectDraw**, IUnknown*);
using DirectDrawCreateClipperFunction = HRESULT(WINAPI*)(DWORD, IDirectDrawClipper**, IUnknown*);

// Registration and both CreateWindowExA calls use this one string, since a window finds its class,
// and so videoWindowProc, by this name.
const char ClassName[] = "gaLop";
const char WindowTitle[] = "win32 kestro";
// The style goes to both AdjustWindowRect and CreateWindowExA; if the two differed, the client
// area would no longer be width x height.
const DWORD WindowedStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;  // 0xCA0000
const char DesktopDepthMessage[] =
    "Sorry, only 16 and 32 bpp videomodes are supported in this release.";

// A set-up failure: the title names what failed, the body reads "error".
int failWith(const char* title) {
  MessageBoxA(nullptr, "error", title, MB_OK);
  // Returning 1 lets a set-up step report and fail in one statement, and init passes that 1 on.
  return 1;
}

// Zeroed so that fields not named in dwFlags hold no stray values, with dwSize filled in because
// DirectDraw rejects a description whose size is wrong.
DDSURFACEDESC emptyDescription() {
  DDSURFACEDESC description;
  std::memset(&description, 0, sizeof description);
  description.dwSize = sizeof description;
  return description;
}

// The class "gaLop", the same in both modes; its registration result is not examined.
void registerWindowClass(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSA windowClass;
  std::memset(&windowClass, 0, sizeof windowClass);
  windowClass.style = 0;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(instance, nullptr);  // the program carries no icon
  windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszMenuName = nullptr;
  windowClass.lpszClassName = ClassName;
  // On a second init in the same process this fails because the class exists, and the window is
  // then created from the earlier registration.
  RegisterClassA(&windowClass);
}
}  // namespace

// The order matters: the window must exist before DirectDraw, because the cooperative level and
// the clipper take its handle, and openDirectDraw must record the desktop's mode before
// setUpFullScreen changes it.
int DirectDrawWindow::init(FrameBuffer& frame, int frameWidth, int frameHeight, int frameDepth,
                           int frameFullScreen) {
  if (!takeFrame(frame, frameWidth, frameHeight, frameDepth, frameFullScreen)) return 1;

  if (!fullScreen) logLine("creating window (tm)...\n");
  registerWindowClass(instanceHandle(), &DirectDrawWindow::videoWindowProc);
  if ((fullScreen ? createFullScreenWindow() : createWindowedWindow()) != 0) return 1;
  if (openDirectDraw() != 0) return 1;
  if ((fullScreen ? setUpFullScreen() : setUpWindowed()) != 0) return 1;

  DDBLTFX fill;
  std::memset(&fill, 0, sizeof fill);
  fill.dwSize = sizeof fill;
  fill.dwFillColor = 0;
  // A null target rectangle means the whole surface. In a window the primary is the entire
  // desktop, so it is the clipper attached in setUpWindowed that confines this black fill.
  primary->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fill);
  back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fill);
  logLine("video interface creation ends...\n");
  return 0;
}

int DirectDrawWindow::createFullScreenWindow() {
  // A popup has no border or caption, so its client area is the full width x height without any
  // adjustment.
  window = CreateWindowExA(0, ClassName, WindowTitle, WS_POPUP, 0, 0, width, height, nullptr,
                           nullptr, instanceHandle(), nullptr);
  if (!window) {
    logLine("unable to create fullscreen window\n");
    return 1;
  }
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  SetFocus(window);
  return 0;
}

int DirectDrawWindow::createWindowedWindow() {
  // AdjustWindowRect grows the client rectangle outwards, making left and top negative. If 320x200
  // became {-3, -22, 323, 203}, the outer size would be 323 + 3 = 326 by 203 + 22 = 225.
  RECT outer = {0, 0, width, height};
  AdjustWindowRect(&outer, WindowedStyle, FALSE);
  const int outerWidth = outer.right + std::abs(outer.left);
  const int outerHeight = outer.bottom + std::abs(outer.top);
  // Without WS_VISIBLE the window stays hidden at 0, 0 until it has been centred below.
  window = CreateWindowExA(0, ClassName, WindowTitle, WindowedStyle, 0, 0, outerWidth, outerHeight,
                           nullptr, nullptr, instanceHandle(), nullptr);
  if (!window) {
    logLine("unable to create window\n");
    return 1;
  }
  logLine("done...\n");
  // Centred; on a screen smaller than the window, x or y goes negative.
  const int x = (GetSystemMetrics(SM_CXSCREEN) - outerWidth) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - outerHeight) / 2;
  // SWP_NOSIZE makes the two zero sizes ignored, so only the position changes.
  SetWindowPos(window, HWND_TOP, x, y, 0, 0, SWP_NOSIZE);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  SetFocus(window);
  logLine("window positioned...\n");
  return 0;
}

int DirectDrawWindow::openDirectDraw() {
  // The handle is kept in a member because setUpWindowed looks up a second entry point in the same
  // library.
  ddrawLibrary = LoadLibraryA("ddraw.dll");
  if (!ddrawLibrary) return failWith("unable to load ddraw.dll");
  const auto create = reinterpret_cast<DirectDrawCreateFunction>(
      reinterpret_cast<void*>(GetProcAddress(ddrawLibrary, "DirectDrawCreate")));
  if (!create) return failWith("unable to attach DirectDrawCreate");
  if (!fullScreen) logLine("ddraw.dll loaded and attached...\n");

  IDirectDraw* first = nullptr;
  // The null first argument selects the active display driver.
  if (create(nullptr, &first, nullptr) != 0) return failWith("unable to create DX interface");
  if (first->QueryInterface(DirectDraw2Id, reinterpret_cast<void**>(&directDraw)) != 0)
    return failWith("unable to query DX interface");
  // QueryInterface gave directDraw a reference of its own, so the first interface can go.
  first->Release();

  DDSURFACEDESC mode = emptyDescription();
  if (directDraw->GetDisplayMode(&mode) != 0) return failWith("unable to get video mode");
  // These three values are what restoreDesktopMode returns to; the depth also decides whether
  // windowed mode can run and which copy present chooses.
  desktopWidth = static_cast<int>(mode.dwWidth);
  desktopHeight = static_cast<int>(mode.dwHeight);
  desktopDepth = static_cast<int>(mode.ddpfPixelFormat.dwRGBBitCount);
  return 0;
}

void DirectDrawWindow::restoreDesktopMode() {
  // The last two zeros ask for the default refresh rate and no special flags.
  directDraw->SetDisplayMode(desktopWidth, desktopHeight, desktopDepth, 0, 0);
}

int DirectDrawWindow::setUpFullScreen() {
  // Exclusive full-screen access has to come first: the mode change and the flip chain both depend
  // on it.
  if (directDraw->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) != 0)
    return failWith("unable to set cooperative level");
  if (directDraw->SetDisplayMode(width, height, depth, 0, 0) != 0)
    return failWith("unable to set fullscreen display mode");

  DDSURFACEDESC chain = emptyDescription();
  chain.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;                                // 0x21
  chain.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;  // 0x218
  // One back buffer is created together with the primary: present draws into it and Flip exchanges
  // the two.
  chain.dwBackBufferCount = 1;
  const HRESULT created = directDraw->CreateSurface(&chain, &primary, nullptr);
  if (created != 0) {
    char text[64];
    // The code prints as a signed decimal, so a failure is negative: 0x80004005 reads -2147467259.
    // The longest text, 31 characters, fits the buffer.
    std::snprintf(text, sizeof text, "primary surface err %d", static_cast<int>(created));
    // The mode has already changed here, so the desktop is restored before the box waits for an
    // answer.
    restoreDesktopMode();
    return failWith(text);
  }
  DDSCAPS backCaps = {DDSCAPS_BACKBUFFER};
  if (primary->GetAttachedSurface(&backCaps, &back) != 0) {
    restoreDesktopMode();
    return failWith("secondary surface");
  }
  return 0;
}

int DirectDrawWindow::setUpWindowed() {
  // A window has to live with the desktop's depth, so a 24-bit or 8-bit desktop is refused here,
  // before any surface is made.
  if (desktopDepth != 16 && desktopDepth != 32) {
    MessageBoxA(nullptr, DesktopDepthMessage, "error", MB_OK);
    logLine("Sorry, only 16 and 32 bpp videomodes are supported in this release.\n");
    return 1;
  }
  logLine("setting cooperative level...\n");
  if (directDraw->SetCooperativeLevel(window, DDSCL_NORMAL) != 0)
    return failWith("unable to set cooperative level");
  logLine("set...\n");

  logLine("creating primary surface...\n");
  DDSURFACEDESC front = emptyDescription();
  front.dwFlags = DDSD_CAPS;
  front.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY;  // 0x4200
  if (directDraw->CreateSurface(&front, &primary, nullptr) != 0) return failWith("primary surface");
  logLine("primary surface created...\n");

  // No pixel format: the off-screen surface takes the display's.
  logLine("creating secondary surface...\n");
  DDSURFACEDESC offscreen = emptyDescription();
  offscreen.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;                 // 0x7
  offscreen.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY;  // 0x4040
  // The surface has the frame's size, not the window's outer size; present blits all of it to
  // WindowRect.
  offscreen.dwWidth = static_cast<DWORD>(width);
  offscreen.dwHeight = static_cast<DWORD>(height);
  if (directDraw->CreateSurface(&offscreen, &back, nullptr) != 0)
    return failWith("secondary surface");
  logLine("secondary surface created...\n");

  // The clipper keeps the blit inside the window's visible part; without the entry
  // point the program goes on unclipped.
  const auto createClipper = reinterpret_cast<DirectDrawCreateClipperFunction>(
      reinterpret_cast<void*>(GetProcAddress(ddrawLibrary, "DirectDrawCreateClipper")));
  if (createClipper) {
    IDirectDrawClipper* clipper = nullptr;
    if (createClipper(0, &clipper, nullptr) != 0) return failWith("creating clipper");
    // Tied to the window handle, the clip region follows the window as it moves or is covered.
    if (clipper->SetHWnd(0, window) != 0) return failWith("setting clipper");
    primary->SetClipper(clipper);
    // The primary holds its own reference to the clipper, so dropping this one leaves it attached.
    clipper->Release();
  }
  return 0;
}
