/*
 * Finds the folders whose Reports folder may hold saved reports apart from the download folder in
 * use, brings each listed report back into it, and turns the outcome into notice text.
 * BringSavedReportsHome reads the report list and returns early when every report is already home.
 * Otherwise it passes the names and the folders from SavedReportsAwayFolders to
 * PutSavedReportsHome, which fills a SavedReportsHome that SavedReportsHomeText and
 * MoveNoticeWithReports turn into words. Every rename, copy and removal goes through the
 * CLibraryFiles passed in.
 */
#include "SavedReportsHome.h"

#include "DataFiles.h"
#include "FileIdentity.h"
#include "LibraryMoveNote.h"
#include "MadeFolders.h"
#include "MoveJournal.h"
#include "OwnedFiles.h"
#include "ReportFiles.h"
#include "TestHold.h"
#include "TextHelpers.h"

#include <set>
#include <string>

namespace {

bool IsFile(const CString& path)
{
    // An empty path counts as no file, without asking the system.
    const DWORD attributes = path.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Copies a report across drives to its place at home: under a temporary name (never over a
// file of that name, unless it is the copy a put-back cut short left, holding nothing but the
// report's first bytes), checked to hold the report's bytes, named, and then the report goes
// from where it lay once the copy is shown to be another file. Where it cannot go, the copy
// at home stays: the report opens there, and the one where it lay is a copy of it.
DWORD CopyHome(const CString& from, const CString& to, CLibraryFiles& files)
{
    const CString temporary = to + kMoveTemporarySuffix;
    // Read before the copy is made, so the report's attributes can be given to the copy at home
    // once it has its name.
    const DWORD attributes = ::GetFileAttributesA(from);
    HANDLE hRead =
        ::CreateFileA(from, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (hRead == INVALID_HANDLE_VALUE)
        return ::GetLastError();
    FileHandle hFrom(hRead);
    HANDLE h = ::CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CREATE_NEW fails where a temporary of that name already lies; the create is tried again only
    // where RemoveWhereCopyIsOther, checking the prefix, returns 0. Otherwise the failed create
    // stands and an error is returned.
    if (h == INVALID_HANDLE_VALUE && RemoveWhereCopyIsOther(temporary, from, CopyCheck::Prefix) == 0) {
        LibraryMoveLog(temporary + ", the copy of a saved report's put-back cut short, is removed");
        h = ::CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (h == INVALID_HANDLE_VALUE)
        return ::GetLastError();
    // From here on, a failure takes the temporary away through made, so no partial copy stays
    // beside the report.
    CMadeFile made(h);
    DWORD error = 0;
    {
        // The write handle closes at the end of this block, before the bytes are compared and the
        // file is renamed.
        FileHandle hTo(h);
        error = CopyFileBytes(hFrom.get(), hTo.get(), temporary, files);
    }
    // The source closes before the comparison and before Remove, which has to take the report
    // away.
    hFrom.reset();
    // A copy whose bytes differ counts as a write fault and is discarded, and the report stays
    // where it lay.
    if (!error && !FilesHoldSameBytes(temporary, from))
        error = ERROR_WRITE_FAULT;
    if (!error)
        error = files.Rename(temporary, to);
    if (error) {
        made.RemoveAt(temporary);
        return error;
    }
    if (attributes != INVALID_FILE_ATTRIBUTES)
        ::SetFileAttributesA(to, attributes);
    // A failed removal is only logged, and 0 is still returned, because the report now opens at
    // home.
    const DWORD removed = files.Remove(from, to, CopyCheck::SameBytes);
    if (removed)
        LibraryMoveLog(from + " stays where it lies, a copy of the saved report now at " + to + " (" +
                       SystemErrorText(removed) + ")");
    return 0;
}

// Puts one report home; 0 or the system's error code, with the report whole where it lay.
DWORD PutHome(const CString& from, const CString& to, CLibraryFiles& files)
{
    // A rename within one drive moves the report in one step; only ERROR_NOT_SAME_DEVICE falls
    // back to copying, and any other error is returned as it is.
    const DWORD error = files.Rename(from, to);
    return error == ERROR_NOT_SAME_DEVICE ? CopyHome(from, to, files) : error;
}

} // namespace

std::vector<CString> SavedReportsAwayFolders(IXMLDOMDocument2Ptr pDoc, const CString& savePath,
                                             const CString& movedTo)
{
    std::vector<CString> folders;
    // Without a download folder, no folder is offered.
    if (savePath.IsEmpty())
        return folders;
    const CFolderPlace home(savePath);
    const auto add = [&](const CString& folder) {
        // A folder is kept only if it is a full path, home.Compare ranks it FileRelation::Two, and
        // it is no system folder.
        if (folder.IsEmpty() || !IsFullPath(folder) || home.Compare(folder) != FileRelation::Two ||
            IsSystemFolder(folder))
            return;
        // A folder CompareFolders matches to one already kept is dropped, so no Reports folder is
        // searched twice; the first one added stays.
        for (const CString& known : folders)
            if (CompareFolders(known, folder) == FileRelation::One)
                return;
        folders.push_back(FullFolderPath(folder));
    };
    // The order of the adds matters, because PutSavedReportsHome takes a report from the first
    // folder here that holds it: the mark's target, then the note's target, then movedTo, then the
    // documents' folders.
    LibraryMoveMark mark;
    if (pDoc && ReadLibraryMoveMark(pDoc, mark))
        add(mark.strTarget);
    LibraryMoveNote note;
    if (ReadLibraryMoveNote(note) == LibraryMoveNoteState::Read)
        add(note.strTarget);
    add(movedTo);
    if (pDoc) {
        // LibraryMoveSources is given an empty journal here.
        const CMoveJournal none;
        for (const ReportSource& source : LibraryMoveSources(CString(), pDoc, none, home))
            add(source.strFolder);
    }
    return folders;
}

SavedReportsHome PutSavedReportsHome(const CString& savePath, const std::vector<CString>& reportFiles,
                                     const std::vector<CString>& folders, CLibraryFiles& files)
{
    SavedReportsHome outcome;
    // strHome is set even when nothing moves, so the text can still name it.
    outcome.strHome = FolderWithBackslash(savePath) + "Reports\\";
    // The keys of the distinct Reports folders that reports came back from; their count decides
    // strBackFrom.
    std::set<std::string> froms;
    CMadeFolders made; // the Reports folder at home, where none was
    for (const CString& name : reportFiles) {
        const CString home = outcome.strHome + name;
        if (IsFile(home))
            continue;
        for (const CString& folder : folders) {
            const CString away = FolderWithBackslash(folder) + "Reports\\" + name;
            if (!IsFile(away))
                continue;
            // The Reports folder at home is made only once a report to bring back has been found.
            made.Make(outcome.strHome);
            const DWORD error = PutHome(away, home, files);
            if (error) {
                LibraryMoveLog("The saved report " + away + " could not be put back into " + outcome.strHome + " (" +
                               SystemErrorText(error) + "); it stays where it is");
                // The report stays where it lay, and the error is kept for the notice.
                outcome.notBack.push_back({away, error});
            } else {
                LibraryMoveLog("The saved report " + away + " lay apart from the download folder in use; it is put "
                               "back into " +
                               outcome.strHome);
                outcome.back.push_back(name);
                froms.insert(PathKey(away.Left(away.ReverseFind('\\') + 1)));
                outcome.strBackFrom = froms.size() == 1 ? away.Left(away.ReverseFind('\\') + 1) : CString();
            }
            // The first folder that holds the report decides, whether or not the put-back from
            // there worked; later folders are not tried.
            break;
        }
    }
    // Takes away what made created here where it was left empty, as when every put-back failed.
    made.RemoveEmpty();
    return outcome;
}

SavedReportsHome BringSavedReportsHome(IXMLDOMDocument2Ptr pDoc, const CString& savePath, const CString& movedTo)
{
    std::vector<SavedReportEntry> entries;
    std::vector<CString> names;
    std::set<std::string> seen;
    bool bAllHome = true;
    const CString home = FolderWithBackslash(savePath) + "Reports\\";
    if (!savePath.IsEmpty() && ReadReportsXml(ResolveDataFilePath("Reports.xml"), entries)) {
        for (const SavedReportEntry& entry : entries) {
            // Each entry's file is its name's stem plus .pdf; entries with the same PathKey count
            // once.
            const CString name = ReportFileStem(entry.strName) + ".pdf";
            if (!seen.insert(PathKey(name)).second)
                continue;
            names.push_back(name);
            // bAllHome stays true when savePath is empty, or when Reports.xml cannot be read or
            // lists nothing, so nothing is searched then.
            bAllHome = bAllHome && IsFile(home + name);
        }
    }
    if (bAllHome) {
        SavedReportsHome nothing;
        nothing.strHome = home;
        return nothing;
    }
    CLibraryFiles systemFiles;
    return PutSavedReportsHome(savePath, names, SavedReportsAwayFolders(pDoc, savePath, movedTo), systemFiles);
}

CString SavedReportsHomeText(const SavedReportsHome& home)
{
    CString text;
    if (!home.back.empty()) {
        // The wording follows the count: one report is named, while several are counted, so 3
        // gives "The 3 saved reports".
        const bool bOne = home.back.size() == 1;
        CString which;
        if (bOne)
            which = "The saved report " + home.back.front();
        else
            which.Format("The %d saved reports", static_cast<int>(home.back.size()));
        text = which + " that lay in\r\n" +
               (home.strBackFrom.IsEmpty() ? CString("folders apart from the download folder in use") : home.strBackFrom) +
               "\r\n" + (bOne ? "is" : "are") + " back with the download folder in use, in\r\n" + home.strHome +
               "\r\nwhere Saved Reports opens " + (bOne ? "it." : "them.");
    }
    // Each report that could not come back gets its own paragraph, with a blank line before it
    // when text precedes it.
    for (const SavedReportsHome::NotBack& notBack : home.notBack) {
        if (!text.IsEmpty())
            text += "\r\n\r\n";
        text += "A saved report could not be put back into\r\n" + home.strHome + "\r\n(" +
                SystemErrorText(notBack.dwError) + ") It lies in\r\n" + notBack.strPath +
                "\r\nand Saved Reports opens it once it is back there.";
    }
    return text;
}

CString MoveNoticeWithReports(const CString& moveText, const LibraryMoveRepair& repair, const SavedReportsHome& home)
{
    const CString reports = SavedReportsHomeText(home);
    // With nothing to say about reports, the move text is returned unchanged.
    if (reports.IsEmpty())
        return moveText;
    if (!moveText.IsEmpty())
        return moveText + "\r\n\r\n" + reports;
    // Without a move target the report text stands alone; otherwise a heading names the move
    // before it, either cut short by the program's end or stopped part way.
    if (repair.strTarget.IsEmpty())
        return reports;
    return (repair.bCutShort ? "Zentrova was ended while it moved your documents into\r\n" + repair.strTarget
                             : "A move of your documents into\r\n" + repair.strTarget +
                                   "\r\nstopped before it was complete.") +
           "\r\n\r\n" + reports;
}
