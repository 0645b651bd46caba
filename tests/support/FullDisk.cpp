#include "support/FullDisk.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif
#ifdef __linux__
#include <sched.h>
#include <sys/mount.h>
#endif

namespace {

#ifdef __linux__
// Mounts made from now on are seen by this process alone. Once per process.
bool PrivateMountNamespace() {
  static const bool made =
      ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return made;
}
#endif

}  // namespace

FullDisk::FullDisk() : folder_(InHome(QStringLiteral("full-disk"))) {
  QDir().mkpath(folder_);
#ifdef __linux__
  tmpfs_ = PrivateMountNamespace() &&
           ::mount("tmpfs", QFile::encodeName(folder_).constData(), "tmpfs", 0, "size=2m,mode=0755") == 0;
#endif
#ifndef _WIN32
  limitAvailable_ = true;
#endif
}

FullDisk::~FullDisk() {
#ifndef _WIN32
  if (limited_) {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(previousLimit_);
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
#endif
#ifdef __linux__
  if (tmpfs_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
#endif
}

void FullDisk::Fill() {
  if (tmpfs_) {
    QFile filler(Path(QStringLiteral(".filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size()) {
    }
    // What is left of the last block, byte by byte.
    while (filler.write("x", 1) == 1) {
    }
    return;
  }
#ifndef _WIN32
  // Growing a file past the limit raises SIGXFSZ, which would end the test; ignored, the write
  // fails with EFBIG instead, as a full disk makes it fail with ENOSPC.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  previousLimit_ = limit.rlim_cur;
  limit.rlim_cur = 16;
  limited_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
#endif
}

QString FullDisk::Kind() const {
  return tmpfs_ ? QStringLiteral("a full tmpfs") : QStringLiteral("a file-size limit of 16 bytes");
}
