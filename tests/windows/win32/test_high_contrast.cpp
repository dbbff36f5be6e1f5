// The Win32 window with [Grid] HighContrast = on paints its frames, text
// boxes and grid in the system's colours (grid/contrast.h), the grid's lines
// in its text colour; off, the same system leaves the design's colours.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "form_fixture.h"
#include "grid/grid_style.h"
#include "platform/settings.h"
#include "site_settings.h"
#include "window_fixture.h"

namespace {

// The client area of `hwnd` as painted now, pixel by pixel.
std::vector<COLORREF> Painted(HWND hwnd) {
  ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  RECT r;
  ::GetClientRect(hwnd, &r);
  const int w = r.right, h = r.bottom;
  HDC dc = ::GetDC(hwnd);
  HDC memory = ::CreateCompatibleDC(dc);
  BITMAPINFO info{};
  // A negative height makes the DIB top-down, so its first row is the top of the client area; at
  // 32 bits each pixel takes four bytes.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::BitBlt(memory, 0, 0, w, h, dc, 0, 0, SRCCOPY);
  std::vector<COLORREF> pixels;
  const auto* p = static_cast<const std::uint8_t*>(bits);
  // DIB bytes run blue, green, red, unused, so bytes {0x10, 0x20, 0x30, 0} at offset 4*i become
  // RGB(0x30, 0x20, 0x10).
  for (int i = 0; i < w * h; ++i) pixels.push_back(RGB(p[4 * i + 2], p[4 * i + 1], p[4 * i]));
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(hwnd, dc);
  return pixels;
}

// True at the first pixel of exactly that colour; an empty capture gives false.
bool Holds(const std::vector<COLORREF>& pixels, COLORREF colour) {
  for (COLORREF p : pixels)
    if (p == colour) return true;
  return false;
}

// The colour that fills most of `hwnd`: its background.
COLORREF Background(HWND hwnd) {
  std::vector<COLORREF> pixels = Painted(hwnd);
  // Colour and tally pairs, searched linearly, so the cost grows with the number of distinct
  // colours.
  std::vector<std::pair<COLORREF, int>> counts;
  for (COLORREF p : pixels) {
    auto it = counts.begin();
    while (it != counts.end() && it->first != p) ++it;
    if (it == counts.end()) counts.push_back({p, 1});
    else ++it->second;
  }
  // The strict comparison keeps the earliest seen colour on a tie; with no pixels counts is empty
  // and the result is CLR_INVALID.
  auto most = counts.begin();
  for (auto it = counts.begin(); it != counts.end(); ++it)
    if (it->second > most->second) most = it;
  return most == counts.end() ? CLR_INVALID : most->first;
}

// The design's grid line colour as a COLORREF, to compare against captured pixels.
const COLORREF kDesignLine =
    RGB(sorvane::grid::kGridLineColour.r, sorvane::grid::kGridLineColour.g,
        sorvane::grid::kGridLineColour.b);

class HighContrastTest : public win32_test::LoadedWindowTest {
 protected:
  void Open(const char* settings) {
    // The jobs are written before the settings take effect and the window opens, so its first scan
    // fills the grid.
    form_test::WriteJobs(drive_, support::QueueDrive::Queue(), {"JOB1", "JOB2", "JOB3"});
    settings_ = std::make_unique<support::ScopedSettings>(
        sorvane::platform::SettingsFromText(settings));
    OpenWindow();
  }
  void TearDown() override {
    // The window goes before the settings it was opened under, the reverse of Open.
    window_.reset();
    settings_.reset();
  }
  HWND Control(const char* name) { return window_->Control(name); }

  std::unique_ptr<support::ScopedSettings> settings_;
};

TEST_F(HighContrastTest, OnPaintsInTheSystemsColours) {
  Open("[Grid]\nHighContrast = on\n");
  EXPECT_EQ(Background(Control("Frame1")), ::GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(Background(Control("txt_Info1")), ::GetSysColor(COLOR_WINDOW));
  const std::vector<COLORREF> grid = Painted(window_->MSFlexGrid1().Handle());
  // With the setting on, no grid pixel may show the design's line colour.
  EXPECT_FALSE(Holds(grid, kDesignLine));
  EXPECT_TRUE(Holds(grid, ::GetSysColor(COLOR_WINDOWTEXT)));
}

TEST_F(HighContrastTest, OffKeepsTheDesignsColours) {
  Open("[Grid]\nHighContrast = off\n");
  // Frame and text box backgrounds must match the design's fixed colours exactly.
  EXPECT_EQ(Background(Control("Frame1")), RGB(192, 255, 192));
  EXPECT_EQ(Background(Control("txt_Info1")), RGB(128, 255, 128));
  EXPECT_TRUE(Holds(Painted(window_->MSFlexGrid1().Handle()), kDesignLine));
}

}  // namespace
