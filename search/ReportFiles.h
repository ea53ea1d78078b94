// The files of search reports: the file stem a report or session name is stored under, the
// removal of a run's folder (never anything outside the Reports folder), the temporary folder
// of a report's own pages, the text of Reports.xml, the date texts of report pages and
// entries, and the run's word on first pages it could not fetch.
#pragma once

#include "DataFiles.h"
#include "SavedReportEntry.h"

#include <windows.h>

#include <vector>

// The name as one file name in the Reports folder: every character Windows forbids in names
// (\ / : * ? " < > |) and every control character becomes "_", a trailing blank or full stop
// (which Windows would drop) becomes "_", a device name (CON, NUL, COM1, ...) gets "_" in
// front, and the empty name is "_". Ordinary names stay as they are, so reports saved
// before keep their files.
CString ReportFileStem(const CString& name);

// True when the path lies strictly below the folder (both made full paths first, letters
// compared without regard to case): the folder itself, and paths that lead out of it with
// "..", are not below it.
bool IsPathStrictlyBelow(const CString& path, const CString& folder);

// Deletes the folder with everything in it, without asking and without undo, when it lies
// strictly below the Reports folder (reportsFolder, without a trailing backslash); any
// other path is left alone and answers false.
bool DeleteFolderBelow(const CString& folder, const CString& reportsFolder, HWND hOwner);

// The folder every report run works in, below the Reports folder (reportsFolder, without a
// trailing backslash), itself without one: a short name of its own whatever the report's
// name, so that the documents' folders and files in it stay within the paths Windows takes
// however long that name is. One run works at a time, and each clears what a run cut short
// left there before it begins.
CString ReportRunFolder(const CString& reportsFolder);

// Whether every path a run makes in its folder (a folder per document number, and the
// document's files named after the number in it) stays within the paths Windows takes, for
// the numbers of the run's documents. When not, *pWhy says so, naming the folder and what
// the user can do.
bool ReportRunPathsFit(const CString& runFolder, const std::vector<CString>& numbers, CString* pWhy);

// A saved report's file, reached by its full name however long: the file is named after its
// report, and a long name (240 characters) makes a path longer than the system's ANSI file
// functions take. These reach the file through its extended form ("\\?\C:\..."), and
// answer as the ANSI functions do for a path they take.
bool ReportFileExists(const CString& path);
bool MoveReportFile(const CString& from, const CString& to, DWORD* pError = nullptr);
bool DeleteReportFile(const CString& path);
// The path to hand the shell and the mail client for the file: the path itself when the ANSI
// functions take it, else its short form (8.3 names) when that is short enough, else the
// path itself.
CString ReportFileShellPath(const CString& path);

// The temporary files of one report's own pages: the drawn page "patbmp.bmp", its TIFF
// "pattif.tif" and the page PDFs, in a folder of the report's own under the system's
// temporary folder, so that two reports drawn at once (in two programs) never share or
// clobber them. The folder goes with everything in it when the object goes, however the
// drawing ends; the page files that earlier versions left in the temporary folder itself go
// with it. Without a folder of its own (the temporary folder refuses it) the files lie in the
// temporary folder itself and go all the same.
class CReportTempFolder
{
public:
    CReportTempFolder();
    ~CReportTempFolder();
    CReportTempFolder(const CReportTempFolder&) = delete;
    CReportTempFolder& operator=(const CReportTempFolder&) = delete;

    // The folder, ending in a backslash.
    const CString& Path() const { return m_strPath; }
    CString File(const char* name) const { return m_strPath + name; }

private:
    CString m_strPath;
    bool m_bOwnFolder = false;
};

// The system's temporary folder, ending in a backslash.
CString SystemTempFolder();

// The whole text of Reports.xml for the entries, in their order, values XML-escaped.
CString FormatReportsXml(const std::vector<SavedReportEntry>& entries);

// Reads Reports.xml. Answers false when the file exists but is no readable list (it is then
// not to be overwritten); a missing file is an empty list and answers true. A file in the
// system code page without an encoding declaration (as written) is read as such. A file
// larger than kDataFileSizeLimit is not read, nor one of another kind (another root than
// "saved", or elements there but no "report"): false, with the fault in *pFault when given
// (DataFileFault::None for every other answer).
bool ReadReportsXml(const CString& path, std::vector<SavedReportEntry>& entries, DataFileFault* pFault = nullptr);

// "Tuesday, December 8, 2026": weekday, month, day and year of the time, English names.
CString FormatReportDate(const SYSTEMTIME& time);

// Whether two report names are kept in one file: their file stems, compared as Windows
// compares file names (without regard to case).
bool IsSameReportFile(const CString& name, const CString& other);

// The name of the report run's scratch file, Reports\General.pdf: every run merges its
// report there (deleting what the run before left), and a saved report is moved away from it.
// No saved report is kept in it: a report whose name would name it ("general", "GENERAL")
// takes another.
extern const char kScratchReportName[];

// What a report run says of the documents whose first pages it could not fetch, naming
// them in their order; past kMissingNamedAtMost numbers the rest are counted, so that the
// text stays readable in a message box.
const int kMissingNamedAtMost = 20;
CString MissingFirstPagesText(const std::vector<CString>& numbers);
