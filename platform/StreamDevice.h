// A read-only Qt device over a TStream from its current position, so that Qt's image readers
// read only the bytes they ask for instead of a whole file copied into memory first.
#pragma once

#include <QIODevice>

#include "platform/Stream.h"

class TStreamDevice : public QIODevice {
 public:
  // The device's position 0 is the stream's position now; the stream is not owned.
  explicit TStreamDevice(TStream& stream);
  bool isSequential() const override { return false; }
  qint64 size() const override { return size_; }
  bool seek(qint64 position) override;

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  TStream& stream_;
  int64_t start_;
  int64_t size_;
  int64_t at_ = 0;  // the device position that the next read starts at
};
