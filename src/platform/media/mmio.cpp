// The media-file reader: walks the chunks of a RIFF/WAVE file and trusts no size it declares.
#include "platform/mmio.h"

#include "platform/files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Opens RIFF/WAVE files, reports their format and hands out their sample bytes in sequence.
// Opening walks the chunks once and keeps the format, data position and data length in a reader,
// from which the header and read calls then work. Handles index a shared table of readers, and one
// mutex guards that table and the readers in it. A regular file that is not a wave still gets a
// handle, but header and read calls on it fail.
struct FileCloser {
    void operator()(std::FILE* File) const { std::fclose(File); }
};

struct WaveReader {
    std::unique_ptr<std::FILE, FileCloser> File;
    bool IsWave = false;
    MMAUDIOHEADER Header{};
    uint64_t DataOffset = 0;
    // Never exceeds Header.ulAudioLengthInBytes, so mmioRead can subtract the two unsigned values
    // without wrapping.
    uint32_t DataConsumed = 0;
};

struct ChunkHeader {
    char Id[4];
    uint32_t Size;
};

std::mutex ReadersLock;
// A closed reader leaves a null slot instead of being erased, because erasing would shift the
// handles of the readers after it. Handle 0 stays free to mean failure.
std::vector<std::unique_ptr<WaveReader>> Readers; // handle = index + 1

uint32_t LittleEndian32(const uint8_t* Bytes) {
    // Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more cannot land
    // in a sign bit. The bytes 44 AC 00 00 give 44100.
    return static_cast<uint32_t>(Bytes[0]) | static_cast<uint32_t>(Bytes[1]) << 8 |
           static_cast<uint32_t>(Bytes[2]) << 16 | static_cast<uint32_t>(Bytes[3]) << 24;
}

uint32_t LittleEndian16(const uint8_t* Bytes) {
    return static_cast<uint32_t>(Bytes[0]) | static_cast<uint32_t>(Bytes[1]) << 8;
}

bool ReadAt(std::FILE* File, uint64_t Offset, void* Buffer, size_t Bytes) {
    return std::fseek(File, static_cast<long>(Offset), SEEK_SET) == 0 &&
           std::fread(Buffer, 1, Bytes, File) == Bytes;
}

bool ReadChunkHeader(std::FILE* File, uint64_t Offset, ChunkHeader& Chunk) {
    uint8_t bytes[8];
    if (!ReadAt(File, Offset, bytes, sizeof bytes)) {
        return false;
    }
    std::memcpy(Chunk.Id, bytes, 4);
    Chunk.Size = LittleEndian32(bytes + 4);
    return true;
}

bool HasId(const char* Id, const char* Expected) {
    return std::memcmp(Id, Expected, 4) == 0;
}

// Takes the format values from a "fmt " chunk; false when it is too short to hold them.
bool ReadFormat(std::FILE* File, uint64_t Offset, uint32_t Size, MMAUDIOHEADER& Header) {
    uint8_t format[16];
    if (Size < sizeof format || !ReadAt(File, Offset, format, sizeof format)) {
        return false;
    }
    Header.ulFormatTag = LittleEndian16(format);
    Header.ulChannels = LittleEndian16(format + 2);
    Header.ulSamplesPerSec = LittleEndian32(format + 4);
    Header.ulAvgBytesPerSec = LittleEndian32(format + 8);
    Header.ulBlockAlign = LittleEndian16(format + 12);
    Header.ulBitsPerSample = LittleEndian16(format + 14);
    return true;
}

uint64_t FileSize(std::FILE* File) {
    if (std::fseek(File, 0, SEEK_END) != 0) {
        return 0;
    }
    const long size = std::ftell(File);
    return size > 0 ? static_cast<uint64_t>(size) : 0;
}

// Walks the chunks after "RIFF" size "WAVE" up to the real end of the file, whatever the RIFF
// size says; a data chunk longer than the file is cut to the bytes that are there, and to what
// a signed 32-bit length can hold.
void ParseWave(WaveReader& Reader) {
    std::FILE* file = Reader.File.get();
    const uint64_t fileSize = FileSize(file);
    uint8_t riff[12];
    if (!ReadAt(file, 0, riff, sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0) {
        return;
    }
    bool haveFormat = false;
    bool haveData = false;
    ChunkHeader chunk{};
    // Chunks are padded to even length: one of 5 bytes at offset 12 puts the next at 12 + 8 + 5 +
    // 1 = 26. The 64-bit sum cannot wrap on a huge declared size, and every step advances by at
    // least 8, so the walk ends.
    for (uint64_t offset = 12; !(haveFormat && haveData) && offset + 8 <= fileSize;
         offset += 8 + uint64_t{chunk.Size} + (chunk.Size & 1)) {
        if (!ReadChunkHeader(file, offset, chunk)) {
            return;
        }
        const uint64_t body = offset + 8;
        if (HasId(chunk.Id, "fmt ") && !haveFormat) {
            // A chunk that is too short leaves haveFormat false, so a later "fmt " chunk can still
            // supply the format.
            haveFormat = ReadFormat(file, body, chunk.Size, Reader.Header);
        } else if (HasId(chunk.Id, "data") && !haveData) {
            // The loop condition guarantees body <= fileSize, so the subtraction cannot wrap. A
            // chunk declaring 5000 bytes with 1000 left in the file yields 1000.
            const uint64_t held = std::min<uint64_t>({chunk.Size, fileSize - body, INT32_MAX});
            Reader.DataOffset = body;
            Reader.Header.ulAudioLengthInBytes = static_cast<uint32_t>(held);
            haveData = true;
        }
    }
    // The two chunks may come in either order, but both are required.
    Reader.IsWave = haveFormat && haveData;
    MMAUDIOHEADER& header = Reader.Header;
    header.ulHeaderLength = sizeof(MMAUDIOHEADER);
    if (header.ulAvgBytesPerSec != 0) {
        // The product is taken in 64 bits because it would overflow 32 from about 4.3 million
        // bytes on. 22050 bytes at 11025 per second give 2000 ms; a zero rate leaves the length at
        // 0.
        header.ulAudioLengthInMS = static_cast<uint32_t>(uint64_t{header.ulAudioLengthInBytes} *
                                                         1000 / header.ulAvgBytesPerSec);
    }
}

// The reader behind a handle, or nullptr; the caller holds ReadersLock.
WaveReader* Find(HMMIO File) {
    if (File == 0 || File > Readers.size()) {
        return nullptr;
    }
    // Null for a closed slot, so callers treat a closed handle like one that was never given out.
    return Readers[File - 1].get();
}

} // namespace

HMMIO mmioOpen(const char* FileName, void*, uint32_t) {
    if (FileName == nullptr) {
        return 0;
    }
    auto reader = std::make_unique<WaveReader>();
    std::string reason;
    reader->File.reset(OpenRegularFile(FileName, reason));
    if (reader->File == nullptr) {
        // A missing sound is simply not played; something else in its place is worth a word.
        if (::access(FileName, F_OK) == 0) {
            std::fprintf(stderr, "%s: %s, not read\n", FileName, reason.c_str());
        }
        return 0;
    }
    // Parsed before the lock is taken: no other thread can reach this reader yet, and calls on
    // other handles need not wait for the file.
    ParseWave(*reader);
    std::lock_guard lock(ReadersLock);
    const auto free = std::find(Readers.begin(), Readers.end(), nullptr);
    if (free != Readers.end()) {
        *free = std::move(reader);
        return static_cast<HMMIO>(free - Readers.begin()) + 1;
    }
    Readers.push_back(std::move(reader));
    return Readers.size();
}

uint32_t mmioGetHeader(HMMIO File, void* Header, int32_t HeaderBytes, int32_t* BytesRead, uint32_t,
                       uint32_t) {
    std::lock_guard lock(ReadersLock);
    const WaveReader* reader = Find(File);
    if (reader == nullptr) {
        return MMIOERR_INVALID_HANDLE;
    }
    if (Header == nullptr || HeaderBytes < static_cast<int32_t>(sizeof(MMAUDIOHEADER))) {
        return MMIOERR_INVALID_BUFFER;
    }
    // Checked before copying, since a failed parse can leave the header partly filled.
    if (!reader->IsWave) {
        return MMIOERR_NOT_WAVE;
    }
    std::memcpy(Header, &reader->Header, sizeof(MMAUDIOHEADER));
    if (BytesRead != nullptr) {
        *BytesRead = sizeof(MMAUDIOHEADER);
    }
    return MMIO_SUCCESS;
}

int32_t mmioRead(HMMIO File, void* Buffer, int32_t Count) {
    std::lock_guard lock(ReadersLock);
    WaveReader* reader = Find(File);
    if (reader == nullptr || !reader->IsWave || Buffer == nullptr || Count < 0) {
        return MMIO_ERROR;
    }
    const uint32_t remaining = reader->Header.ulAudioLengthInBytes - reader->DataConsumed;
    // With 1000 bytes of data, 900 consumed and a Count of 256, this asks for 100. Once all is
    // consumed it asks for 0, and the call returns 0 rather than an error.
    const auto wanted = static_cast<size_t>(std::min(static_cast<uint32_t>(Count), remaining));
    std::FILE* file = reader->File.get();
    // The position is set afresh on each call, as parsing leaves the file elsewhere and a failed
    // read may have moved it.
    if (std::fseek(file, static_cast<long>(reader->DataOffset + reader->DataConsumed), SEEK_SET) !=
        0) {
        return MMIO_ERROR;
    }
    const size_t got = std::fread(Buffer, 1, wanted, file);
    // A short read without a stream error, as when the file has shrunk since it was opened, still
    // returns the bytes it got.
    if (got < wanted && std::ferror(file) != 0) {
        return MMIO_ERROR;
    }
    // Advanced only on success, so a call after an error starts again at the same byte.
    reader->DataConsumed += static_cast<uint32_t>(got);
    return static_cast<int32_t>(got);
}

uint16_t mmioClose(HMMIO File, uint16_t) {
    std::lock_guard lock(ReadersLock);
    if (Find(File) == nullptr) {
        return static_cast<uint16_t>(MMIOERR_INVALID_HANDLE);
    }
    // Destroys the reader, which closes its file. The next mmioOpen may give this number to
    // another file, so the caller must forget the handle.
    Readers[File - 1].reset();
    return static_cast<uint16_t>(MMIO_SUCCESS);
}
