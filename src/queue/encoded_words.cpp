#include "queue/encoded_words.h"

#include "queue/job_text.h"

namespace sorvane::queue {

// Placeholder until the decoder lands: the job text as it is.
void AppendDecodedHeader(std::string_view value, std::string& out) {
  AppendJobTextUtf8(value, out);
}

std::string DecodedHeader(std::string_view value) {
  std::string out;
  AppendDecodedHeader(value, out);
  return out;
}

}  // namespace sorvane::queue
