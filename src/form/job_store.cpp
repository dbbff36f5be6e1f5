#include "form/job_store.h"

#include <utility>

#include "mailtext/encoded_words.h"
#include "mailtext/job_text.h"
#include "queue/job_ops.h"

namespace sorvane::form {
namespace {

// Generations stay below 2^31, so that an id is a positive RowData; a slot
// whose generation would pass that is never used again.
constexpr std::uint32_t kLastGeneration = 0x7FFFFFFF;

JobStore::Id IdOf(std::uint32_t index, std::uint32_t generation) {
  return static_cast<JobStore::Id>((static_cast<std::uint64_t>(generation) << 32) |
                                   (static_cast<std::uint64_t>(index) + 1));
}

// What the find would search in `text` without decoding it: valid UTF-8,
// and for a header no encoded word.
bool ReadsAsItself(std::string_view text, bool header) {
  return mailtext::IsValidUtf8(text) && (!header || text.find("=?") == std::string_view::npos);
}

bool NeedsDecoding(const StoredJob& job) {
  const queue::QueueJobInfo& i = job.info;
  return !ReadsAsItself(job.file, false) || !ReadsAsItself(i.QifName, false) ||
         !ReadsAsItself(queue::WholeSubject(i), true) ||
         !ReadsAsItself(queue::WholeFrom(i), true) || !ReadsAsItself(queue::WholeTo(i), true) ||
         !ReadsAsItself(queue::WholeReturnPath(i), true);
}

void DecodeName(std::string_view raw, std::string& into) {
  into.clear();
  mailtext::AppendJobTextUtf8(raw, into);
}

void DecodeHeader(std::string_view raw, std::string& into) {
  into.clear();
  mailtext::AppendDecodedHeader(raw, into);
}

std::unique_ptr<const DecodedJob> Decoded(const StoredJob& job) {
  if (!NeedsDecoding(job)) return nullptr;
  const queue::QueueJobInfo& i = job.info;
  auto decoded = std::make_unique<DecodedJob>();
  DecodeName(job.file, decoded->file);
  queue::QueueJobInfo& d = decoded->info;
  d.Size = i.Size;
  d.LastWrite = i.LastWrite;
  d.LastWriteKnown = i.LastWriteKnown;
  DecodeName(i.QifName, d.QifName);
  DecodeHeader(queue::WholeSubject(i), d.Subject);
  DecodeHeader(queue::WholeFrom(i), d.From);
  DecodeHeader(queue::WholeTo(i), d.To);
  DecodeHeader(queue::WholeReturnPath(i), d.ReturnPath);
  return decoded;
}

// A job that could not be read keeps what the file system told of it:
// what the reader got before it failed may be cut anywhere.
queue::QueueJobInfo AsShown(const queue::QueueJobInfo& job) {
  if (job.ReadError.empty()) return job;
  queue::QueueJobInfo shown;
  shown.Path = job.Path;
  shown.Size = job.Size;
  shown.LastWrite = job.LastWrite;
  shown.LastWriteKnown = job.LastWriteKnown;
  shown.ReadError = job.ReadError;
  return shown;
}

}  // namespace

std::optional<std::int64_t> StoredJob::Queued() const {
  if (!info.LastWriteKnown) return std::nullopt;
  return info.LastWrite;
}

std::string StoredJob::Folder() const { return queue::FolderPartOf(info.Path); }

batch::ListedJob StoredJob::Listed() const {
  return batch::ListedJob{file, info, Queued(), server};
}

batch::ListedJob StoredJob::Found() const {
  // Either way the texts are what the find searches: no check per key press.
  if (!decoded) return {file, info, Queued(), server, nullptr, true};
  return {decoded->file, decoded->info, Queued(), server, &info, true};
}

JobStore::Id JobStore::Add(const queue::QueueJobInfo& job, std::string_view file,
                           std::string_view server, std::string_view root) {
  auto stored = std::make_unique<StoredJob>();
  stored->info = AsShown(job);
  stored->file.assign(file);
  stored->server.assign(server);
  stored->root.assign(root);
  stored->decoded = Decoded(*stored);
  std::uint32_t index = 0;
  if (free_.empty()) {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  } else {
    index = free_.back();
    free_.pop_back();
  }
  Slot& slot = slots_[index];
  slot.job = std::move(stored);
  ++live_;
  return IdOf(index, slot.generation);
}

const JobStore::Slot* JobStore::SlotOf(Id id) const {
  if (id <= 0) return nullptr;
  const auto bits = static_cast<std::uint64_t>(id);
  const std::uint64_t index = (bits & 0xFFFFFFFFu) - 1;
  const auto generation = static_cast<std::uint32_t>(bits >> 32);
  if (index >= slots_.size()) return nullptr;
  const Slot& slot = slots_[static_cast<std::size_t>(index)];
  if (!slot.job || slot.generation != generation) return nullptr;
  return &slot;
}

const StoredJob* JobStore::Find(Id id) const {
  const Slot* slot = SlotOf(id);
  return slot ? slot->job.get() : nullptr;
}

void JobStore::Remove(Id id) {
  const Slot* slot = SlotOf(id);
  if (slot == nullptr) return;
  Free(static_cast<std::uint32_t>(slot - slots_.data()));
}

void JobStore::Clear() {
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].job) Free(static_cast<std::uint32_t>(i));
}

void JobStore::Free(std::uint32_t index) {
  Slot& slot = slots_[index];
  slot.job.reset();
  --live_;
  if (slot.generation == kLastGeneration) return;  // retired: its ids stay dead
  ++slot.generation;
  free_.push_back(index);
}

}  // namespace sorvane::form
