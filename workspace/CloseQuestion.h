// What the main window asks before it closes while downloads are not finished: closing stops
// them, and nothing of them is filed.
#pragma once

#include "String.h"

// The caption of the question.
extern const char kCloseQuestionCaption[];

// "3 downloads are not finished. If you close Zentrova now they are not filed. Close
// anyway?", and for one download "1 download is not finished. If you close Zentrova now it
// is not filed. Close anyway?".
CString UnfinishedDownloadsQuestion(int nUnfinished);
