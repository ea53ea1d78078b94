// What the user is told of files of theirs that downloads set aside ("EP3100150 (kept).pdf"):
// the text of the box "Your Files Were Kept". A box names the folder and each file's new name
// while they are few; of many (thirty documents whose attempts a killed program left), it
// names the first kMaxKeptFilesNamed and says that the progress log names the rest, so that
// the box, its title and its OK button stay on the screen. The progress log then holds a line
// for every file (KeptFilesLogLines).
#pragma once

#include "DownloadJournal.h"
#include "String.h"

#include <vector>

constexpr const char* kKeptFilesCaption = "Your Files Were Kept";
// The most files one box names.
constexpr int kMaxKeptFilesNamed = 12;
// The most left attempts whose own words one box gives; of more, it gives one account of all.
constexpr int kMaxKeptAttemptsTold = 3;

// What the user is told of files set aside for the download of a document.
CString KeptFilesText(const CString& document, const std::vector<KeptFile>& kept);
// What the user is told of the files of theirs that left attempts set aside and that could
// not get their names back (of an attempt whose document was filed, what its box told);
// empty when there are none.
CString LeftKeptFilesText(const std::vector<LeftAttempt>& attempts);
// The progress log's lines for files a box told of: one for each file, with its folder,
// when the box could not name them all; none when it named every one.
std::vector<CString> KeptFilesLogLines(const std::vector<KeptFile>& kept);
// The same for the files of left attempts that LeftKeptFilesText told of.
std::vector<CString> KeptFilesLogLines(const std::vector<LeftAttempt>& attempts);
