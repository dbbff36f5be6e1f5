#include "batch/job_story.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/ascii.h"
#include "platform/system_error.h"
#include "queue/job_ops.h"
#include "queue/job_preview.h"
#include "queue/messages_q.h"

namespace sorvane::batch {

namespace {

using platform::LineReader;
using platform::OpenedFile;

// A Message-ID longer than this is no needle: the header read is bounded,
// but a search for a huge literal in every log line is not worth it.
constexpr std::size_t kMaxMessageIdBytes = 998;

bool Stopped(const std::atomic<bool>* cancel) {
  return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

// The data file of a story read with no bytes: ReadOpenedQueueJob then reads
// only the control file, so line 1's number is the reader's own, even for a
// data file that cannot be read.
class NoBytes : public platform::ByteSource {
 public:
  std::int64_t Read(char*, std::size_t) override { return 0; }
  bool IsRegularFile() override { return true; }
};

// The number the reader takes from control line 1.
std::int16_t ReaderRe(platform::FileServices& files, const std::string& dataPath) {
  queue::QueueJobInfo job;
  job.Path = dataPath;
  queue::JobScratch scratch;
  OpenedFile empty;
  empty.state = OpenedFile::State::kOpen;
  empty.reader = platform::LineReaderOver(std::make_unique<NoBytes>(), true);
  queue::ReadOpenedQueueJob(job, empty, files, scratch);
  return job.Re;
}

std::string WhyUnread(int code, const char* without) {
  const std::string why = platform::SystemErrorText(code);
  return why.empty() ? std::string(without) : why;
}

// Keeps line `number` of a file within the file's bounds, or counts it.
// False when the counting stops.
bool TakeLine(const std::string& line, std::uint64_t number, std::size_t& keptBytes,
              StoryFile& file) {
  if (file.lines.size() < kStoryFileLines && keptBytes < kStoryFileBytes) {
    const std::size_t take =
        std::min({line.size(), kStoryLineBytes, kStoryFileBytes - keptBytes});
    StoryLine shown;
    shown.number = number;
    shown.text = StoryEscape(std::string_view(line).substr(0, take));
    shown.cutBytes = line.size() - take;
    shown.cutAtLeast = line.size() >= LineReader::kMaxLineBytes;
    keptBytes += take;
    file.lines.push_back(std::move(shown));
    return true;
  }
  if (file.moreLines == kStoryCountedLines) {
    file.moreAtLeast = true;
    return false;
  }
  ++file.moreLines;
  return true;
}

// Adds the QIF name of a control line to `names` when it is a new one.
void NoteQifName(std::string_view line, std::vector<std::string>& names,
                 std::uint64_t& moreNames) {
  const std::optional<std::string_view> name = queue::QifNameOfLine(line);
  if (!name || name->empty()) return;
  for (const std::string& known : names)
    if (platform::EqualsIgnoringCase(known, *name)) return;
  if (names.size() == kStoryQifFiles) {
    ++moreNames;
    return;
  }
  names.emplace_back(*name);
}

// What a control file's line gets besides its text.
struct ControlNotes {
  std::int16_t re = 0;
  std::vector<std::string> qifNames;  // distinct, raw
  std::uint64_t moreQifNames = 0;
};

void Label(std::string_view line, std::int16_t re, StoryLine& shown) {
  if (shown.number == 1) {
    shown.re = re;
    return;
  }
  const std::optional<std::string_view> name = queue::QifNameOfLine(line);
  if (name && !name->empty()) shown.qifName = StoryEscape(*name);
}

// Reads the file at `path` within the story's bounds; with `notes`, as a
// control file: line 1 and the "DI: " lines labelled, the QIF names noted.
StoryFile ReadStoryFile(platform::FileServices& files, const std::string& path,
                        ControlNotes* notes, const std::atomic<bool>* cancel) {
  StoryFile file;
  file.path = path;
  OpenedFile opened = files.OpenForReading(path, platform::ReadCheck::kSizeAndKind);
  if (opened.state == OpenedFile::State::kAbsent) return file;
  file.size = opened.size;
  if (opened.reader == nullptr) {
    file.state = StoryFile::State::kUnreadable;
    file.problem = WhyUnread(opened.error, "cannot be read");
    return file;
  }
  file.state = StoryFile::State::kRead;
  std::string line;
  std::size_t keptBytes = 0;
  for (std::uint64_t number = 1; !Stopped(cancel); ++number) {
    const LineReader::Status status = opened.reader->ReadLine(line);
    if (status == LineReader::Status::kEnd) break;
    if (status == LineReader::Status::kError) {
      file.problem = WhyUnread(opened.reader->Error(), "could not be read to its end");
      break;
    }
    const std::size_t shownBefore = file.lines.size();
    if (!TakeLine(line, number, keptBytes, file)) break;
    if (notes == nullptr) continue;
    if (file.lines.size() > shownBefore) Label(line, notes->re, file.lines.back());
    if (number > 1) NoteQifName(line, notes->qifNames, notes->moreQifNames);
  }
  return file;
}

// The QIF file a control file names: read only when the name stays inside
// the queue folder.
StoryFile ReadQifFile(platform::FileServices& files, const std::string& folder,
                      const std::string& name, const std::atomic<bool>* cancel) {
  const std::string refusal = queue::QifNameRefusal(name);
  if (refusal.empty()) return ReadStoryFile(files, queue::InFolder(folder, name), nullptr, cancel);
  StoryFile file;
  file.path = name;
  file.state = StoryFile::State::kRefused;
  file.problem = "QIF name refused: " + refusal;
  return file;
}

std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "";
  const std::size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// The Message-ID of the preview's header lines (up to its first empty
// line), "<" and ">" around it dropped; "" when there is none.
std::string MessageIdOf(std::string_view preview) {
  constexpr std::string_view kName = "Message-ID:";
  std::size_t at = 0;
  while (at < preview.size()) {
    std::size_t end = preview.find('\n', at);
    if (end == std::string_view::npos) end = preview.size();
    const std::string_view line = preview.substr(at, end - at);
    if (line.empty()) break;
    at = end + 1;
    if (!platform::StartsWithIgnoringCase(line, kName)) continue;
    std::string id = Trimmed(line.substr(kName.size()));
    if (id.size() >= 2 && id.front() == '<' && id.back() == '>') id = id.substr(1, id.size() - 2);
    if (id.size() > kMaxMessageIdBytes) return "";
    return id;
  }
  return "";
}

void AddNeedle(std::string_view needle, std::vector<std::string>& needles) {
  if (needle.empty()) return;
  for (const std::string& known : needles)
    if (platform::EqualsIgnoringCase(known, needle)) return;
  needles.emplace_back(needle);
}

void SearchLogs(LogIndex& index, const std::vector<std::string>& folders, JobStory& story,
                const std::atomic<bool>* cancel) {
  StoryLogs& logs = story.logs;
  logs.searched = true;
  logs.folders = folders;
  logs.needles = StoryNeedles(story);
  LogSearchResult found = index.Search(folders, logs.needles, kStoryLogHits, cancel);
  logs.hits = std::move(found.hits);
  logs.more = found.more;
  logs.problems = std::move(found.problems);
  logs.cancelled = found.cancelled;
}

}  // namespace

std::vector<std::string> StoryNeedles(const JobStory& story) {
  std::vector<std::string> needles;
  std::string_view base = story.name;
  if (platform::EndsWithIgnoringCase(base, ".qdf")) base.remove_suffix(4);
  AddNeedle(base, needles);
  for (const StoryFile& qif : story.qifFiles) {
    if (qif.state == StoryFile::State::kRefused) continue;
    AddNeedle(queue::FileNameOf(qif.path), needles);
  }
  AddNeedle(story.messageId, needles);
  return needles;
}

JobStory ReadJobStory(platform::FileServices& files, const std::string& dataPath,
                      LogIndex* logs, const std::vector<std::string>& logFolders,
                      const std::atomic<bool>* cancel) {
  JobStory story;
  story.dataPath = dataPath;
  story.name = queue::FileNameOf(dataPath);
  story.preview = queue::ReadJobPreview(files, dataPath);
  story.messageId = MessageIdOf(story.preview);
  ControlNotes notes;
  notes.re = ReaderRe(files, dataPath);
  story.control = ReadStoryFile(files, queue::ControlPathOf(dataPath), &notes, cancel);
  story.moreQifNames = notes.moreQifNames;
  const std::string folder = queue::FolderPartOf(dataPath);
  for (const std::string& name : notes.qifNames) {
    if (Stopped(cancel)) break;
    story.qifFiles.push_back(ReadQifFile(files, folder, name, cancel));
  }
  if (logs != nullptr && !Stopped(cancel)) SearchLogs(*logs, logFolders, story, cancel);
  story.cancelled = Stopped(cancel);
  return story;
}

}  // namespace sorvane::batch
