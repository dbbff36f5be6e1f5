// The preview's text from a data file's first 64 KiB: a typical multipart
// message, and the hostile shapes (one huge header line, thousands of
// boundaries, random bytes), against a bare copy of the same bytes. Prints
// the best of several runs per input: microseconds and MB/s.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "queue/job_preview.h"

namespace {

// Builds a message of exactly kPreviewBytes: headers, 200 quoted-printable lines, then one base64
// line repeated, with the resize cutting the last line mid-way.
std::string Multipart() {
  std::string m =
      "From: a@example.com\r\nSubject: =?utf-8?B?w6l0w6k=?= report\r\n"
      "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n"
      "Content-Type: text/plain; charset=utf-8\r\n"
      "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
  for (int i = 0; i < 200; ++i) m += "Caf=C3=A9 cr=C3=A8me line of text number " + std::to_string(i) + "\r\n";
  m += "--b\r\nContent-Type: application/pdf; name=r.pdf\r\nContent-Transfer-Encoding: base64\r\n\r\n";
  while (m.size() < sorvane::queue::kPreviewBytes) m += "JVBERi0xLjQKJcfsj6IKNSAwIG9iago8PC9MZW5ndGggNiAwIFI+Pgpz\r\n";
  m.resize(sorvane::queue::kPreviewBytes);
  return m;
}

// Keeps the fastest of 20 runs; adding each result's size to `sink` keeps the call's output in
// use.
double BestMicros(const std::string& input, std::size_t& sink) {
  double best = 1e18;
  for (int run = 0; run < 20; ++run) {
    const auto start = std::chrono::steady_clock::now();
    // The last argument is four times the input's length.
    sink += sorvane::queue::PreviewText(input, true, input.size() * 4).size();
    const auto end = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::micro>(end - start).count());
  }
  return best;
}

}  // namespace

int main() {
  const std::size_t cap = sorvane::queue::kPreviewBytes;
  std::vector<std::pair<const char*, std::string>> inputs;
  inputs.emplace_back("multipart, QP text, base64 pdf", Multipart());
  // "Subject: " is 9 bytes, so this line is exactly `cap` bytes long.
  inputs.emplace_back("one header line", "Subject: " + std::string(cap - 9, '\xe9'));
  std::string boundaries = "Content-Type: multipart/mixed; boundary=b\r\n\r\n";
  while (boundaries.size() < cap) boundaries += "--b\r\n";
  inputs.emplace_back("a boundary per line", boundaries);
  std::string nested;
  // Each pass opens a multipart with a new boundary name and never closes it; the string is not
  // trimmed, so it may end past `cap`.
  for (int i = 0; nested.size() < cap; ++i)
    nested += "Content-Type: multipart/mixed; boundary=b" + std::to_string(i) + "\r\n\r\n--b" +
              std::to_string(i) + "\r\n";
  inputs.emplace_back("nesting without end", nested);
  // The fixed seed gives the same random bytes on every run.
  std::mt19937 random(1);
  std::string bytes(cap, '\0');
  for (char& ch : bytes) ch = static_cast<char>(random() & 0xFF);
  inputs.emplace_back("random bytes", bytes);

  std::size_t sink = 0;
  std::printf("%-34s %10s %10s\n", "input (64 KiB)", "us", "MB/s");
  for (const auto& [name, input] : inputs) {
    const double us = BestMicros(input, sink);
    // Bytes per microsecond equal MB/s.
    std::printf("%-34s %10.1f %10.1f\n", name, us, input.size() / us);
  }
  // Exits 1 when every preview came back empty.
  return sink == 0 ? 1 : 0;
}
