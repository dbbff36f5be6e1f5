// latency_fs: a FUSE file system for the benchmarks that passes a folder
// through read-only and answers every request after a fixed delay, with
// many requests in flight at once: a stand-in for a network share, where
// each open, read and look-up waits for the server. A listing brings names
// and kinds only, so the attributes of each name cost a request of their
// own, as on shares mounted by gvfs, sshfs or NFS without READDIRPLUS.
//
// usage: latency_fs SOURCE MOUNTPOINT [--delay-us N] [--cache-s T]
//                   [--threads N] [-f] [-o OPTION ...]
//   --delay-us  delay before each answer, microseconds (default 1000)
//   --cache-s   how long the kernel may keep names and attributes, as a
//               share's client does (default 1, the usual attribute
//               cache time of an SMB client; 0: every look-up goes to the
//               "server")
//   --threads   requests answered at once (default 256)
// Unmount with fusermount3 -u MOUNTPOINT or by ending the process with
// SIGTERM or SIGINT.
#define FUSE_USE_VERSION 31

#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

std::string source;
long delayUs = 1000;
double cacheSeconds = 1.0;

void Delay() {
  if (delayUs <= 0) return;
  timespec ts{delayUs / 1000000, (delayUs % 1000000) * 1000};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

std::string Real(const char* path) { return source + path; }

void* Init(fuse_conn_info*, fuse_config* cfg) {
  cfg->entry_timeout = cacheSeconds;
  cfg->attr_timeout = cacheSeconds;
  cfg->negative_timeout = cacheSeconds;
  cfg->kernel_cache = 0;  // file contents are read from the "server" on every open
  return nullptr;
}

int GetAttr(const char* path, struct stat* st, fuse_file_info*) {
  Delay();
  return ::lstat(Real(path).c_str(), st) == 0 ? 0 : -errno;
}

int Access(const char* path, int mask) {
  Delay();
  if (mask & W_OK) return -EROFS;
  return ::access(Real(path).c_str(), mask) == 0 ? 0 : -errno;
}

int ReadLink(const char* path, char* buf, size_t size) {
  Delay();
  const ssize_t n = ::readlink(Real(path).c_str(), buf, size - 1);
  if (n < 0) return -errno;
  buf[n] = '\0';
  return 0;
}

// An open listing: the folder's stream and the entry read but not yet
// handed over (the kernel's buffer was full).
struct Listing {
  DIR* dir = nullptr;
  dirent* pending = nullptr;
  off_t offset = 0;
};

int OpenDir(const char* path, fuse_file_info* fi) {
  Delay();
  auto* l = new Listing;
  l->dir = ::opendir(Real(path).c_str());
  if (l->dir == nullptr) {
    const int e = errno;
    delete l;
    return -e;
  }
  fi->fh = reinterpret_cast<uint64_t>(l);
  return 0;
}

int ReleaseDir(const char*, fuse_file_info* fi) {
  auto* l = reinterpret_cast<Listing*>(fi->fh);
  ::closedir(l->dir);
  delete l;
  return 0;
}

// Names with their kind only (no attributes, even when the kernel asks for
// the "plus" listing). Offsets are the stream's own, so that the library
// hands every entry straight on.
int ReadDir(const char*, void* buf, fuse_fill_dir_t fill, off_t offset, fuse_file_info* fi,
            fuse_readdir_flags) {
  Delay();
  auto* l = reinterpret_cast<Listing*>(fi->fh);
  if (offset != l->offset) {
    ::seekdir(l->dir, offset);
    l->pending = nullptr;
    l->offset = offset;
  }
  for (;;) {
    if (l->pending == nullptr) {
      l->pending = ::readdir(l->dir);
      if (l->pending == nullptr) break;
    }
    const dirent* e = l->pending;
    struct stat st {};
    st.st_ino = e->d_ino;
    st.st_mode = static_cast<mode_t>(e->d_type) << 12;
    const off_t next = ::telldir(l->dir);
    if (fill(buf, e->d_name, &st, next, static_cast<fuse_fill_dir_flags>(0)) != 0) break;
    l->pending = nullptr;
    l->offset = next;
  }
  return 0;
}

int Open(const char* path, fuse_file_info* fi) {
  Delay();
  if ((fi->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
  const int fd = ::open(Real(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -errno;
  fi->fh = static_cast<uint64_t>(fd);
  return 0;
}

int Read(const char*, char* buf, size_t size, off_t offset, fuse_file_info* fi) {
  Delay();
  const ssize_t n = ::pread(static_cast<int>(fi->fh), buf, size, offset);
  return n < 0 ? -errno : static_cast<int>(n);
}

int Flush(const char*, fuse_file_info*) {
  Delay();
  return 0;
}

int Release(const char*, fuse_file_info* fi) {
  ::close(static_cast<int>(fi->fh));
  return 0;
}

int StatFs(const char* path, struct statvfs* st) {
  Delay();
  return ::statvfs(Real(path).c_str(), st) == 0 ? 0 : -errno;
}

int Usage() {
  std::fprintf(stderr,
               "usage: latency_fs SOURCE MOUNTPOINT [--delay-us N] [--cache-s T] "
               "[--threads N] [-f] [-o OPTION ...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> fuseArgs{argv[0]};
  std::vector<std::string> places;
  int threads = 256;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--delay-us" && i + 1 < argc) {
      delayUs = std::atol(argv[++i]);
    } else if (a == "--cache-s" && i + 1 < argc) {
      cacheSeconds = std::atof(argv[++i]);
    } else if (a == "--threads" && i + 1 < argc) {
      threads = std::atoi(argv[++i]);
    } else if (a == "-o" && i + 1 < argc) {
      fuseArgs.push_back("-o");
      fuseArgs.push_back(argv[++i]);
    } else if (a == "-f") {
      fuseArgs.push_back(a);
    } else if (!a.empty() && a[0] != '-' && places.size() < 2) {
      places.push_back(a);
    } else {
      return Usage();
    }
  }
  if (places.size() != 2 || threads < 1) return Usage();
  char* real = ::realpath(places[0].c_str(), nullptr);
  if (real == nullptr) {
    std::perror("latency_fs: source");
    return 1;
  }
  source = real;
  std::free(real);
  if (source == "/") source.clear();

  fuseArgs.push_back(places[1]);
  fuseArgs.push_back("-o");
  fuseArgs.push_back("ro,fsname=latency_fs,max_threads=" + std::to_string(threads) +
                     ",max_idle_threads=" + std::to_string(threads));
  std::vector<char*> args;
  for (std::string& a : fuseArgs) args.push_back(a.data());

  fuse_operations ops{};
  ops.init = Init;
  ops.getattr = GetAttr;
  ops.access = Access;
  ops.readlink = ReadLink;
  ops.opendir = OpenDir;
  ops.readdir = ReadDir;
  ops.releasedir = ReleaseDir;
  ops.open = Open;
  ops.read = Read;
  ops.flush = Flush;
  ops.release = Release;
  ops.statfs = StatFs;
  return fuse_main(static_cast<int>(args.size()), args.data(), &ops, nullptr);
}
