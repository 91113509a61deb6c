#pragma once

#include "io/status.h"

#include <QByteArray>
#include <QString>

namespace io {

// The bytes of a file the user named, read whole: only an ordinary file is read, without waiting on a FIFO
// or a device, and one larger than `limit` bytes is refused with `tooLargeText` after its path. None (an
// empty array, no failure) when no file exists at the path; never creates a file.
Result<QByteArray> readInputFile(const QString& path, qint64 limit, const QString& tooLargeText);

} // namespace io
