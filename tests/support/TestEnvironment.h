#pragma once
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Gives every test its own HOME, XDG config folder, VARNEL_ROOT and settings files, and
// resets the clock after it.
class PerTestEnvironment : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override;
  void OnTestEnd(const testing::TestInfo&) override;

 private:
  std::unique_ptr<QTemporaryDir> home_;
};

// The current test's temporary home folder.
QString TestHome();

// A path inside the test's home folder.
QString InHome(const QString& name);

// Writes Bytes to Path, creating its folders; a failure fails the test.
void WriteBytes(const QString& path, const QByteArray& bytes);

// The whole content of the file at Path; "<unreadable>" when it cannot be read.
QByteArray ReadBytes(const QString& path);
