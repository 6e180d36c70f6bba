// files.h - the file operations of the host protocol that differ between platforms.
#pragma once

namespace io {

bool canOpenForReading(const char* name);
// Without emptying it.
bool canOpenForWriting(const char* name);
bool renameFile(const char* from, const char* to);
// Puts from in the place of to in one step, to's permissions kept.
bool replaceFile(const char* from, const char* to);
// Whether names are looked up without case and the file is stored spelt exactly as name.
// Where case counts, a lookup finds only that spelling anyway, so the answer is false.
bool storedAs(const char* name);

}  // namespace io
