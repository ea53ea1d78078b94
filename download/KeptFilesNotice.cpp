/*
 * Builds the text of the "Your Files Were Kept" box and the matching progress-log lines from lists
 * of set-aside files, either one document's or those of attempts a previous run left. Every box
 * text ends in lines of the form "NAME is now "KEPT"", capped at kMaxKeptFilesNamed with a closing
 * line counting the rest. KeptFilesLogLines gives a line per file exactly when that count of files
 * was passed, so the log names what the box left out.
 */
#include "KeptFilesNotice.h"

#include <set>
#include <string>

namespace {

CString NameOf(const CString& path)
{
    // With no backslash, ReverseFind gives -1, so the whole path is the name.
    return path.Mid(path.ReverseFind('\\') + 1);
}

CString FolderOf(const CString& path)
{
    // Keeps the trailing backslash; empty for a path without one.
    return path.Left(path.ReverseFind('\\') + 1);
}

// One line a file set aside: "EP3100150.pdf is now "EP3100150 (kept).pdf"".
CString KeptFileLine(const KeptFile& file)
{
    return NameOf(file.strPath) + " is now \"" + file.strKeptName + "\"\n";
}

// The line that says how many files the box did not name.
CString MoreLine(int more)
{
    CString line;
    line.Format("and %d more, named in ProgressLog.txt.\n", more);
    return line;
}

// The first kMaxKeptFilesNamed of the files, a line each, and how many more there are.
CString KeptFileLines(const std::vector<KeptFile>& kept)
{
    CString lines;
    const int count = static_cast<int>(kept.size());
    // For example, 15 files give 12 lines and then "and 3 more, named in ProgressLog.txt."
    for (int i = 0; i < count && i < kMaxKeptFilesNamed; ++i)
        lines += KeptFileLine(kept[static_cast<size_t>(i)]);
    if (count > kMaxKeptFilesNamed)
        lines += MoreLine(count - kMaxKeptFilesNamed);
    return lines;
}

// The words of one left attempt, as its own box would give them.
CString LeftAttemptText(const LeftAttempt& attempt)
{
    // A document that was filed before the user read of its files: the word they missed.
    if (!attempt.strDocument.IsEmpty())
        return KeptFilesText(attempt.strDocument, attempt.stillKept);
    // The folder is shown with a closing backslash, as FolderOf gives it in KeptFilesText.
    const CString folder = attempt.strFolder + "\\";
    CString text;
    if (attempt.stillKept.size() == 1) {
        text = "A download that was under way when Zentrova last ended had set aside a file of yours in " + folder +
               " that had the name of one of its files. That name is taken now, so yours keeps another name "
               "in the same folder:\n\n";
    } else {
        text.Format("A download that was under way when Zentrova last ended had set aside %d files of yours in %s "
                    "that had the names of its files. Those names are taken now, so yours keep other names in "
                    "the same folder:\n\n",
                    static_cast<int>(attempt.stillKept.size()), folder.GetString());
    }
    return text + KeptFileLines(attempt.stillKept);
}

// The files of all attempts in attempt order, including those of attempts that name a document.
std::vector<KeptFile> AllKept(const std::vector<LeftAttempt>& attempts)
{
    std::vector<KeptFile> all;
    for (const LeftAttempt& attempt : attempts)
        all.insert(all.end(), attempt.stillKept.begin(), attempt.stillKept.end());
    return all;
}

} // namespace

CString KeptFilesText(const CString& document, const std::vector<KeptFile>& kept)
{
    // No files, no text: the caller shows no box.
    if (kept.empty())
        return CString();
    // The folder named is that of the first file only.
    const CString folder = FolderOf(kept.front().strPath);
    CString text;
    if (kept.size() == 1) {
        text = "The download of " + document + " did not write over a file of yours in " + folder +
               " that had the name of one of its files. Yours was renamed and lies in the same folder:\n\n";
    } else {
        text.Format("The download of %s did not write over %d files of yours in %s that had the names of its files. "
                    "They were renamed and lie in the same folder:\n\n",
                    document.GetString(), static_cast<int>(kept.size()), folder.GetString());
    }
    return text + KeptFileLines(kept);
}

CString LeftKeptFilesText(const std::vector<LeftAttempt>& attempts)
{
    // Only attempts that still have kept files are told of. The pointers are valid while attempts
    // lives.
    std::vector<const LeftAttempt*> told;
    for (const LeftAttempt& attempt : attempts) {
        if (!attempt.stillKept.empty())
            told.push_back(&attempt);
    }
    const std::vector<KeptFile> all = AllKept(attempts);
    CString text;
    // Each attempt gets its own words when it is the only one, or when there are at most
    // kMaxKeptAttemptsTold attempts and kMaxKeptFilesNamed files in all. For example, 2 attempts
    // with 5 and 4 files give two texts joined by a blank line.
    if (told.size() == 1 ||
        (told.size() <= static_cast<size_t>(kMaxKeptAttemptsTold) && all.size() <= static_cast<size_t>(kMaxKeptFilesNamed))) {
        for (const LeftAttempt* attempt : told)
            text += (text.IsEmpty() ? "" : "\n") + LeftAttemptText(*attempt);
        return text;
    }
    // Many: one account of them all, folder by folder, as far as the box has room. Two
    // attempts may have been in one folder.
    std::set<std::string> folders;
    // Folders are counted once each, ignoring letter case.
    for (const LeftAttempt* attempt : told) {
        CString folder = attempt->strFolder;
        folder.MakeLower();
        folders.insert(folder.GetString());
    }
    text.Format("Downloads that were under way when Zentrova last ended had set aside %d files of yours in %d "
                "folder%s that had the names of their files. Yours keep other names where they lie:\n\n",
                static_cast<int>(all.size()), static_cast<int>(folders.size()), folders.size() == 1 ? "" : "s");
    int named = 0;
    CString shown;
    for (const LeftAttempt* attempt : told) {
        if (named >= kMaxKeptFilesNamed)
            break;
        // A heading is written only when the folder differs from the previous attempt's. Adjacent
        // attempts in one folder share it, while separated ones repeat it.
        if (attempt->strFolder.CompareNoCase(shown) != 0)
            text += "In " + attempt->strFolder + "\\\n";
        shown = attempt->strFolder;
        for (const KeptFile& file : attempt->stillKept) {
            if (named >= kMaxKeptFilesNamed)
                break;
            text += "    " + KeptFileLine(file);
            ++named;
        }
    }
    // For example, 20 files with 12 named add "and 8 more".
    if (static_cast<int>(all.size()) > named)
        text += "\n" + MoreLine(static_cast<int>(all.size()) - named);
    return text;
}

std::vector<CString> KeptFilesLogLines(const std::vector<KeptFile>& kept)
{
    std::vector<CString> lines;
    // Matches the cap in KeptFileLines: no lines when the box named every file. Otherwise every
    // file gets a line with its full path.
    if (kept.size() <= static_cast<size_t>(kMaxKeptFilesNamed))
        return lines;
    for (const KeptFile& file : kept) {
        lines.push_back(file.strPath + " is now \"" + file.strKeptName + "\"");
    }
    return lines;
}

std::vector<CString> KeptFilesLogLines(const std::vector<LeftAttempt>& attempts)
{
    return KeptFilesLogLines(AllKept(attempts));
}
