// The points where a test of the real program holds the program, to end it there as a user or
// the system may end a program at any moment. Where the environment variable of a point names
// the path the point is at, or "*" (any path), the program waits there for the test to end it
// (ten minutes at most, then goes on); where ZENTROVA_TEST_HELD names a file as well, the
// program first writes the held path into it, so that the test knows, without watching for a
// file that may live a moment only, that the program waits there now. Where
// ZENTROVA_TEST_HOLD_GATE names a file too, the program waits only while that file is there and
// then goes on (the test lets it go by removing it); a point met once the gate is gone holds
// nowhere. No user's environment names one, and then nothing waits.
#pragma once

#include "String.h"

// The copy of a move across volumes whose temporary file this variable names waits once the
// first piece of it is written.
extern const char kHoldCopyVariable[];
// A page image a download wrote into its own new file, not yet given its name (the file's path).
extern const char kHoldPageImageVariable[];
// A page's PDF a download wrote into its own new file, not yet given its name (the file's path).
extern const char kHoldPagePdfVariable[];
// The pages of a document about to be merged (the merged file's path).
extern const char kHoldMergingVariable[];
// The merged PDF written whole into the merge's temporary file, not yet renamed (that file's
// path).
extern const char kHoldMergeVariable[];
// A file of the user's a download has just set aside (the path it lay at).
extern const char kHoldSetAsideVariable[];
// A file a download has just given its name in the document's folder (that path).
extern const char kHoldPlacedVariable[];
// The file a hold writes the held path into before it waits.
extern const char kHeldVariable[];
// The file whose removal lets a held program go on.
extern const char kHoldGateVariable[];

void HoldWhereTestEndsProgram(const char* variable, const CString& path);
