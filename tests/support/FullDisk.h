#pragma once
#include <QString>

// A folder whose disk runs full on demand. Where the test may mount file systems it is a small
// tmpfs of its own, in a mount namespace private to the test process (so it vanishes with the
// process, even after a crash); elsewhere the process's file-size limit (RLIMIT_FSIZE, with
// SIGXFSZ ignored) stands in for the full disk. Either way, once Fill() has run, writing more
// than a few bytes to a file there fails the way a full disk makes it fail.
class FullDisk {
 public:
  FullDisk();
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  // Where the files of the test go; an empty folder of the test's home.
  const QString& Folder() const { return folder_; }
  QString Path(const QString& name) const { return folder_ + QLatin1Char('/') + name; }

  // From now on writes fail: the tmpfs is filled up, or the size limit drops to a few bytes.
  void Fill();

  // False where neither way is available (the test should skip).
  bool Available() const { return tmpfs_ || limitAvailable_; }
  // How the disk was made full, for the test's output.
  QString Kind() const;

 private:
  QString folder_;
  bool tmpfs_ = false;
  bool limitAvailable_ = false;
  bool limited_ = false;
  unsigned long long previousLimit_ = 0;
};
