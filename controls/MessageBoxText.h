// The text of a system message box made to fit the screen. The system's box is as wide as the
// widest word of its text, and a path is one word: a long path would make a box wider than the
// screen, its OK button and both ends of its lines off it. Every word wider than a part of
// the screen's work area is broken into lines, after a '\' or '/' where it can be (a path then
// reads on from line to line), else at the last letter that fits. Other text stays as it is.
#pragma once

#include "String.h"

// The text with every word wider than nMaxWidth pixels, in the system's message font, broken
// into lines; nMaxWidth <= 0: three quarters of the width of the screen's work area, which
// leaves room for the box's icon and margins.
CString FitMessageBoxText(const CString& strText, int nMaxWidth = 0);
