// A point where a test of the real program holds the program, to end it there as a user or the
// system may end a program at any moment: where the environment variable names the path the
// point is at, the program waits there for the test to end it (ten minutes at most, then goes
// on). No user's environment names one, and then nothing waits.
#pragma once

#include "String.h"

// The copy of a move across volumes whose temporary file this variable names waits once the
// first piece of it is written.
extern const char kHoldCopyVariable[];

void HoldWhereTestEndsProgram(const char* variable, const CString& path);
