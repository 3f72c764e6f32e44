// A byte stream that becomes a file whole or not at all: what is written is kept in memory until
// Commit hands it to the atomic writer, so a file a person exports is never left half written
// and a failure to write it can be told.
#pragma once

#include "Compression/Streams.h"
#include "pal/atomic_file.h"
#include "pal/visibility.h"

#include <string>

DV_EXPORTS_BEGIN

namespace dvio {

class FileWriteStream : public MemoryWriteStream {
public:
    // `path` as the system code holds it (drive paths map into the sandbox).
    explicit FileWriteStream(std::wstring path) : path_(std::move(path)) {}

    // Writes what the stream holds to its file, replacing an older one. A path the platform
    // refuses fails like a folder that cannot be written.
    pal::WriteOutcome Commit() const;

private:
    std::wstring path_;
};

} // namespace dvio

DV_EXPORTS_END
