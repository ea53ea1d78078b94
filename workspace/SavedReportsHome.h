// The saved reports belong with the download folder in use: the Saved Reports page opens each
// report Reports.xml lists at SavePath\Reports\<its file>. Move in Preferences takes the reports
// along with the documents at once, while the download folder changes only with OK; so after
// Cancel, after a move that stopped part way, or after a program ended in the middle of a move,
// a listed report may lie in the Reports folder of another folder of the library. Each such
// report is put back into SavePath\Reports, as a move puts a file: renamed where it can be,
// across drives copied under a temporary name, checked to hold its bytes, named, and only then
// taken from where it lay. A put-back cut short leaves the report whole where it lay (and its
// temporary copy, which the next put-back takes away where it holds only the report's first
// bytes), or whole at home.
#pragma once

#include "LibraryMove.h"
#include "Msxml.h"
#include "String.h"

#include <windows.h>

#include <vector>

// What putting the saved reports back home did.
struct SavedReportsHome
{
    CString strHome;               // the Reports folder of the download folder in use, ending in "\\"
    std::vector<CString> back;     // the files put back
    CString strBackFrom;           // the Reports folder they lay in (empty when more than one)
    // A listed report that lies apart and could not be put back: where it lies, and why not.
    struct NotBack
    {
        CString strPath;
        DWORD dwError;
    };
    std::vector<NotBack> notBack;

    bool AnyToTell() const { return !back.empty() || !notBack.empty(); }
};

// The folders whose Reports folder may hold the library's saved reports apart from the download
// folder in use (savePath): the folder a move the library shows under way goes to, the one its
// note names, movedTo (the folder a move went to just now), and the folders the library's
// documents lie in. Never the download folder in use, the Windows folder or anything in it.
std::vector<CString> SavedReportsAwayFolders(IXMLDOMDocument2Ptr pDoc, const CString& savePath,
                                             const CString& movedTo);

// Puts each of the report files (file names) that is not in savePath's Reports folder back there
// from the Reports folder of the first of the folders that holds it. A file of its name at home
// is the report: nothing moves then, and a copy of it elsewhere stays.
SavedReportsHome PutSavedReportsHome(const CString& savePath, const std::vector<CString>& reportFiles,
                                     const std::vector<CString>& folders, CLibraryFiles& files);

// The reports Reports.xml lists, put back home from the folders above.
SavedReportsHome BringSavedReportsHome(IXMLDOMDocument2Ptr pDoc, const CString& savePath,
                                       const CString& movedTo = CString());

// What the user is told of it ("Move Documents..."); empty when nothing lay apart.
CString SavedReportsHomeText(const SavedReportsHome& home);
// What the start tells once of a move it found not finished (moveText, InterruptedMoveText of
// repair) and of the saved reports it put back home after it: one notice, naming the move where
// only the reports have something to tell.
CString MoveNoticeWithReports(const CString& moveText, const LibraryMoveRepair& repair, const SavedReportsHome& home);
