// What the wizard takes over: a project file of the older version, whose bytes decipher (with
// the cipher of the program's data files) to a project: well-formed XML whose root is Project,
// as the main program reads it.
// Anything else (random bytes, a file cut short, another program's file of that name) is no
// project it can import.
#pragma once

#include "String.h"

// Whether the file at the path holds a project of the older version. Reads the whole file;
// false when it cannot be read.
bool IsOlderProjectFile(const CString& path);

// Whether enciphered bytes hold such a project.
bool IsOlderProjectCipher(const char* bytes, size_t length);
