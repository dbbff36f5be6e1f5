// The window's state file (form/window_state.h), read from any bytes.
//
// The input is used twice:
// - as the file's text: what ParseWindowState reads has every value in its
//   range (a place PlausiblePlace takes, none or all column widths, each
//   0..kMaxColumnTwips), and FormatWindowState of it reads back the same;
// - as numbers (two bytes each, little-endian) making a state in range:
//   a flag byte (bit 0: a place, bit 1: maximised, bit 2: widths), left,
//   top, width, height, then the widths. Its text must read back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "form/queue_grid.h"
#include "form/window_state.h"
#include "fuzz_check.h"

namespace {

namespace form = sorvane::form;

void CheckInRange(const form::SavedWindowState& state, std::string_view text) {
  if (state.place) fuzz::Check(form::PlausiblePlace(*state.place), "a place out of range", text);
  const bool widthsKnown = !state.columnWidths.empty();
  const auto columns = static_cast<std::size_t>(form::kQueueGridCols);
  fuzz::Check(!widthsKnown || state.columnWidths.size() == columns,
              "some column widths but not all", text);
  for (const int w : state.columnWidths)
    fuzz::Check(w >= 0 && w <= form::kMaxColumnTwips, "a column width out of range", text);
}

void CheckWrittenBack(const form::SavedWindowState& state) {
  const std::string text = form::FormatWindowState(state);
  fuzz::Check(form::ParseWindowState(text) == state, "a state changed on its way through text",
              text);
}

// Reads two bytes at a time; 0 past the end.
struct Numbers {
  std::string_view bytes;
  unsigned Next() {
    unsigned n = 0;
    for (int k = 0; k < 2 && !bytes.empty(); ++k, bytes.remove_prefix(1))
      n |= static_cast<unsigned>(static_cast<unsigned char>(bytes[0])) << (8 * k);
    return n;
  }
  // A number within [low, high].
  int Within(int low, int high) {
    return low + static_cast<int>(Next() % static_cast<unsigned>(high - low + 1));
  }
};

form::SavedWindowState StateOf(std::string_view bytes) {
  form::SavedWindowState state;
  if (bytes.empty()) return state;
  const unsigned flags = static_cast<unsigned char>(bytes[0]);
  Numbers n{bytes.substr(1)};
  constexpr int kMost = form::kMaxWindowPixels;
  if (flags & 1) {
    form::WindowPlace p;
    p.left = n.Within(-kMost, kMost);
    p.top = n.Within(-kMost, kMost);
    p.width = n.Within(form::kMinWindowPixels, kMost);
    p.height = n.Within(form::kMinWindowPixels, kMost);
    p.maximised = (flags & 2) != 0;
    state.place = p;
  }
  if (flags & 4) {
    for (int i = 0; i < form::kQueueGridCols; ++i)
      state.columnWidths.push_back(n.Within(0, form::kMaxColumnTwips));
  }
  return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(bytes), size);
  const form::SavedWindowState read = form::ParseWindowState(input);
  CheckInRange(read, input);
  CheckWrittenBack(read);
  CheckWrittenBack(StateOf(input));
  return 0;
}
