// The allocation limit of Qt's image readers.
#include "platform/ImageReaderLimits.h"

#include <QImageReader>

void SetImageReaderLimits() { QImageReader::setAllocationLimit(kImageReaderLimitMiB); }
