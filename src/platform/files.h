// Files as a desktop program must treat them: reads that never block, writes whole or not at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Opens Path for reading if it is a regular file (links are followed). A FIFO, a device or a
// folder is refused without ever blocking on it: nullptr, with Reason saying why ("is a FIFO",
// "is a directory", "is a device" or the system's own text, such as "Permission denied"), and
// errno the system's code for it (ENOENT: nothing is there), or 0 for a refusal of our own.
std::FILE* OpenRegularFile(const char* Path, std::string& Reason);

// The bytes of the regular file Path, opened as OpenRegularFile opens it: at most MaxBytes + 1 of
// them, so a caller tells a file that is too long by its size. Memory grows with what is read,
// not with MaxBytes. False with Reason when the file cannot be opened or read ("cannot be read"),
// and errno as OpenRegularFile leaves it (EIO for a failed read).
bool ReadWholeFile(const std::string& Path, size_t MaxBytes, std::vector<uint8_t>& Bytes,
                   std::string& Reason);

// Replaces Path with exactly these bytes, or leaves it as it was: the bytes go to a temporary
// file in the same folder, are flushed to disk, and the temporary file is renamed over Path. A
// symlink at Path is replaced by the new file, never written through; a regular file replaced
// leaves its permission bits to the new one. A device, a FIFO or a socket at Path is refused
// ("is a device", "is a FIFO", "is a socket"): it is not ours to turn into a file. False with
// Reason when nothing was replaced.
bool WriteWholeFile(const std::string& Path, const void* Bytes, size_t Count, std::string& Reason);

// The same rule for a file written as it goes (a demo): FirstBytes go to a fresh file beside
// Path, which is then renamed over Path, so Path always holds at least them; a symlink there is
// replaced, a device, a FIFO or a socket refused. The open file, positioned after FirstBytes, or
// nullptr with Reason.
std::FILE* StartGrowingFile(const std::string& Path, const void* FirstBytes, size_t Count,
                            std::string& Reason);

// Keeps what is at Path under a second name beside it, the first free of Path.bak, Path.bak-2,
// Path.bak-3 …, as a hard link: Path itself stays in place until a new file is renamed over it,
// so there is no moment without one, and no older backup is ever replaced. The name given, or
// "" with Reason and errno (ENOENT: nothing stood at Path).
std::string KeepAside(const std::string& Path, std::string& Reason);

// The file a save of Path replaces, for the one file a player edits by hand: where Path is a
// symlink the player owns to a regular file the player owns, and neither folder can be written
// by anyone else, the file it points to (so that a link into a dotfiles folder goes on
// working); otherwise Path itself, whose link a save replaces.
std::string OwnLinkTarget(const std::string& Path);

// The names a new file may take, tried in order from 0.
using NameSequence = std::function<std::string(int Attempt)>;

// Writes these bytes whole as a new file under the first of NameFor(0) … NameFor(Names - 1)
// that does not exist yet, all in one folder; whatever is at a taken name, a symlink too, is
// never replaced nor followed, even when it appears while the bytes are written. The bytes are
// named only once whole, as with WriteWholeFile. The name written, or "" with Reason ("every
// name is taken" when none is free).
std::string WriteNewFile(const NameSequence& NameFor, int Names, const void* Bytes, size_t Count,
                         std::string& Reason);

// Creates Path and any missing parents as folders; true when Path is a folder afterwards.
bool MakeFolders(const std::string& Path, std::string& Reason);
