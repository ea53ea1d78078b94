#include "PatentThread.h"

#include "DocumentNumbers.h"
#include "DocumentRecord.h"
#include "DownloadManagerMessages.h"
#include "PatentThreadMessages.h"
#include "ProjectIds.h"
#include "RegEx.h"
#include "SafeNames.h"
#include "TextHelpers.h"
#include "TraceLine.h"

#include <vector>

IMPLEMENT_DYNCREATE(CPatentThread, CDocumentThread)

BEGIN_MESSAGE_MAP(CPatentThread, CDocumentThread)
    ON_THREAD_MESSAGE(UM_THREAD_START, &CPatentThread::OnDownloadDocument)
    ON_THREAD_MESSAGE(UM_THREAD_QUIT, &CPatentThread::OnQuitThread)
    ON_THREAD_MESSAGE(UM_USE_REPLACEMENT_IMAGE, &CPatentThread::OnUseReplacementImage)
END_MESSAGE_MAP()

namespace {

// The download thread's dialect of the recipe language and its job: the defaults.
const RecipeRules kPatentRecipeRules;
const DocumentRules kPatentDocumentRules;

} // namespace

CPatentThread::CPatentThread() : CDocumentThread(kPatentRecipeRules, kPatentDocumentRules)
{
    m_WebGrab.m_pQuitFlag = &m_nQuit;
}

CPatentThread::~CPatentThread() = default;

BOOL CPatentThread::InitInstance()
{
    CDocumentThread::InitInstance();
    m_nImageRejected = -1;
    AfxSocketInit();
    return TRUE;
}

void CPatentThread::ParseDocumentNumber(CString number)
{
    m_strWrapperNumber = number;
    m_strEnteredNumber = number;

    CString work = number;
    work.Remove(' ');
    work.MakeUpper();
    work.Remove(',');

    RegEx us("US(.+)", false);
    RegEx other("([A-Z][A-Z]+)(.+)", false);
    if (us.Search(work, RegEx::MatchNotBol)) {
        m_strCountryCode = "US";
        m_strDocumentNumber = us.What(1);
    } else if (other.Search(work, RegEx::MatchNotBol)) {
        m_strCountryCode = other.What(1);
        m_strDocumentNumber = other.What(2);
    } else {
        m_strCountryCode = "US";
        m_strDocumentNumber = work;
    }
    m_nApplication = IsApplicationNumber(m_strCountryCode, m_strDocumentNumber) ? 1 : 0;
    if (m_bFileWrapperMode)
        m_strCountryCode.Empty();

    if (m_bLookupMode) {
        // The look-up's answer goes into the folder it was given.
        m_strTempFolder = m_strTempFolderSlash;
        return;
    }
    // The document's folder is named after the number and the kind code. Neither may lead
    // out of the save folder or name it, nor name the saved reports' folder there, nor be a
    // link or junction that leads elsewhere (the job clears its leftovers and writes there,
    // and would do so in the folder it leads to): a number without a usable folder gets
    // none, and its job then fails without touching the disk.
    m_strKindCode = KeepLettersAndDigits(m_strKindCode);
    PlaceDocumentFolder(m_strTempFolderSlash, DocumentFolderName(number, m_strKindCode, m_bFileWrapperMode));
}

CString CPatentThread::DocumentFolderName(const CString& number, const CString& kind, bool bFileWrapper)
{
    CString work = number;
    work.Remove(' ');
    work.MakeUpper();
    work.Remove(',');
    CString fileName = StripSlashes(work);
    if (bFileWrapper)
        fileName = "FW" + fileName;
    return MakeSafeFileName(fileName + KeepLettersAndDigits(kind));
}

void CPatentThread::PlaceDocumentFolder(const CString& saveFolder, const CString& folderName)
{
    const DWORD attributes =
        folderName.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(saveFolder + folderName);
    const bool bLeadsElsewhere = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
    if (bLeadsElsewhere)
        WriteTraceLine("CPatentThread::ParseDocumentNumber()-" + saveFolder + folderName +
                       " leads to another folder (a link or junction); nothing of the document is written there");
    if (folderName.IsEmpty() || folderName.CompareNoCase("Reports") == 0 || bLeadsElsewhere) {
        m_strTempFolder.Empty();
        m_strTempFolderSlash.Empty();
        return;
    }
    m_strTempFolder = saveFolder + folderName;
    m_strTempFolderSlash = m_strTempFolder + "\\";
}

void CPatentThread::MoveToSaveFolder(const CString& saveFolder)
{
    if (m_bLookupMode || m_strTempFolder.IsEmpty())
        return;
    const CString folderName = m_strTempFolder.Mid(m_strTempFolder.ReverseFind('\\') + 1);
    WriteTraceLine("CPatentThread::MoveToSaveFolder()-" + folderName + " is written into " + saveFolder +
                   " from now on, the download folder in use");
    PlaceDocumentFolder(saveFolder, folderName);
}

void CPatentThread::Cancel()
{
    if (m_bFileWrapperMode)
        m_Wrapper.Cancel();
    else
        m_WebGrab.Abort();
    m_nBusy = 0;
}

void CPatentThread::OnDownloadDocument(WPARAM, LPARAM)
{
    RunJob();
    m_Status.m_strDocumentXml = m_strDocumentXml;
    ::SendMessageA(m_hOwner, UM_DOWNLOAD_PROGRESS, static_cast<WPARAM>(m_nDownloadID), 0);
    ClearCatalogFiles();
}

bool CPatentThread::PrepareJob(bool bHasFolder)
{
    if (m_bFileWrapperMode) {
        m_Wrapper.AddMessaging(reinterpret_cast<UINT_PTR>(m_hOwner), reinterpret_cast<UINT_PTR>(&m_Status),
                               static_cast<UINT_PTR>(m_nDownloadID), UM_DOWNLOAD_PROGRESS);
        // The library is the only source.
        m_strLocationUID.Empty();
    }
    // A look-up works in the folder it was given. A document's folder may hold the user's
    // files beside the library's: the owner names the library's, which the job may write over.
    // They are asked each time the job needs them, so that a library read meanwhile decides.
    if (bHasFolder && !m_bLookupMode) {
        // No other work acts in the folder from here until the attempt's end.
        const CString document = m_strEnteredNumber.IsEmpty() ? m_strTempFolder.Mid(m_strTempFolder.ReverseFind('\\') + 1)
                                                               : m_strEnteredNumber;
        if (!m_DocumentFolder.TakeFolder(m_strTempFolder, document, [this] { return IsWorkStopped(); }))
            return false;
        const HWND owner = m_hOwner;
        if (owner)
            m_DocumentFolder.AskRecordFiles([owner](const CString& folder, std::vector<CString>& names) {
                return ::SendMessageA(owner, UM_RECORD_FILES_WANTED, reinterpret_cast<WPARAM>(folder.GetString()),
                                      reinterpret_cast<LPARAM>(&names)) != 0;
            });
        else
            m_DocumentFolder.SetRecordFiles({}, false);
        m_DocumentFolder.Prepare(m_strTempFolder, true);
    }
    return true;
}

bool CPatentThread::IsLookupJob() const
{
    return m_bLookupMode;
}

void CPatentThread::SetJobVariables()
{
    m_mapVariables.SetAt("SUFFIX", m_strSuffix);
    CDocumentThread::SetJobVariables();
}

void CPatentThread::KeyStored(const CString& name, const CString& value)
{
    if (name != "PUBLICATIONKIND" || m_bLookupMode || m_bFileWrapperMode || !m_hOwner)
        return;
    m_strFoundKind = value;
    m_strNumberKind.Empty();
    m_mapVariables.Lookup("NUMBERKIND", m_strNumberKind);
    // The owner stops the download here when it is the same document as one the project
    // holds or another download fetches: the next step then finds the work stopped.
    ::SendMessageA(m_hOwner, UM_DOCUMENT_KIND_FOUND, static_cast<WPARAM>(m_nDownloadID), 0);
}

bool CPatentThread::IsWorkStopped() const
{
    return IsQuitRequested() != 0;
}

CDocumentThread::JobFields CPatentThread::Fields()
{
    return {m_nDownloadID, m_nThreadCounter, m_strTempFolder, m_strTempFolderSlash};
}

void CPatentThread::FillDocumentRecord()
{
    const char* firstPage;
    if (m_bFileWrapperMode)
        firstPage = m_bShowDialog ? "0" : "1";
    else
        firstPage = m_bFirstPageOnly ? "1" : "0";
    m_strDocumentXml.Replace("[FIRSTPAGE]", firstPage);
    m_strDocumentXml.Replace("[WRAPPER]", m_bFileWrapperMode ? "1" : "0");

    CString inventor = Variable("DOCUMENTINVENTOR", "NA");
    if (inventor == "[DOCUMENTINVENTOR]")
        inventor = "NA";
    CString assignee = Variable("DOCUMENTASSIGNEE", "NA");
    if (assignee == "[DOCUMENTASSIGNEE]")
        assignee = "NA";
    FillRecordNames(Variable("DOCUMENTTITLE"), inventor, assignee);
}

int CPatentThread::RunDownloadLocation(IXMLDOMNodePtr location)
{
    if (m_bFileWrapperMode)
        return DownloadFileWrapper();
    return CDocumentThread::RunDownloadLocation(location);
}

bool CPatentThread::HasPagesToFinish() const
{
    // In file-wrapper mode the document already is one PDF.
    return !m_bFileWrapperMode;
}

void CPatentThread::OnQuitThread(WPARAM, LPARAM)
{
    m_nQuit = 1;
    for (int i = 0; i < 30 && m_nBusy; ++i)
        ::Sleep(1000);
    AfxEndThread(1, FALSE);
}

void CPatentThread::BuildDocumentXml()
{
    m_strDocumentXml = FormatDocumentRecord(m_strCountryCode, m_strDocumentNumber, m_strKindCode,
                                            SinceProjectEpoch());
}

CString CPatentThread::EscapeXml(CString text)
{
    return ::EscapeXml(text);
}
