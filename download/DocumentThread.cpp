// The document job of the download and report threads: its set-up and end, the walk of the
// recipe's sources, the steps of one source and the record's names.
#include "DocumentThread.h"

#include "DocumentRecord.h"
#include "FaultNotices.h"
#include "FullDrive.h"
#include "OpsTokenCache.h"
#include "RetryPlan.h"
#include "ServiceHosts.h"
#include "TextHelpers.h"
#include "TraceLine.h"

IMPLEMENT_DYNAMIC(CDocumentThread, CRecipeThread)

namespace {

// The priority attribute of a document class.
const char* PriorityAttribute(const CString& countryCode, int nApplication, bool bEuropean)
{
    if (countryCode == "US")
        return nApplication == 1 ? "USApplicationPriority" : "USPatentPriority";
    if (bEuropean && countryCode == "EP")
        return nApplication == 1 ? "EuropeanApplicationPriority" : "EuropeanPatentPriority";
    return nApplication == 1 ? "InternationalApplicationPriority" : "InternationalPatentPriority";
}

CString Decimal(int n)
{
    CString text;
    text.Format("%d", n);
    return text;
}

} // namespace

CDocumentThread::CDocumentThread(const RecipeRules& recipeRules, const DocumentRules& documentRules)
    : CRecipeThread(recipeRules), m_mapVariables(10), m_documentRules(documentRules)
{
}

CDocumentThread::~CDocumentThread()
{
    ClearCatalogFiles();
}

CMapStringToString& CDocumentThread::Variables()
{
    return m_mapVariables;
}

void CDocumentThread::RunJob()
{
    m_nBusy = 1;
    m_Status.Reset();
    TakeFullDrivePath(); // a full drive an earlier job of the thread met is no longer this one's
    BuildDocumentXml();
    const bool bHasFolder = !Fields().folder.IsEmpty();
    // Without its folder, or its journal, a download touches nothing in the folder: it stops here.
    const bool bFolderTaken = PrepareJob(bHasFolder);
    const bool bPrepared = bFolderTaken && m_DocumentFolder.JournalFault() == 0;
    m_mapVariables.RemoveAll();
    SetJobVariables();

    m_nJobFault = JobFaultNone;
    m_strJobFault.Empty();
    m_bAskedOps = false;
    m_bMetPassingFault = false;

    // No exception may leave the job: the owner must hear of its end in every case.
    RecipeFileState recipeState = RecipeFileState::Read;
    RunGuarded("OnDownloadDocument()", [&] {
        IXMLDOMDocument2Ptr recipe;
        recipeState = LoadRecipe(recipe);
        // Without its recipe no source can run, whatever the number.
        if (bHasFolder && bPrepared && recipeState == RecipeFileState::Read)
            RunSources(recipe);
    });
    // A stop that came while the document was being finished: it is not filed, so nothing of
    // it stays either.
    if (m_Status.m_nSuccess && IsWorkStopped() && !IsLookupJob())
        m_Status.m_nSuccess = 0;
    // A journal that could not be written to the end no longer proves what the attempt wrote.
    if (m_Status.m_nSuccess && m_DocumentFolder.JournalFault() && !IsLookupJob())
        m_Status.m_nSuccess = 0;
    if (!m_Status.m_nSuccess && (!m_CatalogFiles.IsEmpty() || !m_PageCopies.IsEmpty()))
        DiscardLocationFiles();
    const CString fullDrive = TakeFullDrivePath();
    if (m_Status.m_nSuccess && !IsLookupJob())
        ClearFaultNotice(FaultTopic::FullDrive); // a document was written whole: there is room again
    if (!m_Status.m_nSuccess && !IsWorkStopped()) {
        if (m_DocumentFolder.JournalFault() && !IsLookupJob()) {
            m_nJobFault = JobFaultJournal;
            m_strJobFault = JournalFaultText(CDownloadJournal::Folder(), m_DocumentFolder.JournalFault());
        } else if (!fullDrive.IsEmpty()) {
            m_nJobFault = JobFaultFullDrive;
            m_strJobFault = FullDriveText(fullDrive);
        } else if (IsLastingRecipeFault(recipeState)) {
            m_nJobFault = JobFaultRecipe;
            m_strJobFault = RecipeFaultText(recipeState);
        } else if (recipeState == RecipeFileState::Held) {
            // A recipe another program holds for the moment fails this attempt only.
            WriteTraceLine(CString(GetRuntimeClass()->m_lpszClassName) + "::OnDownloadDocument()-" +
                           FirstLine(RecipeFaultText(recipeState)));
        }
        NoteJobFault();
    }

    m_nBusy = 0;
    if (bHasFolder && bFolderTaken && !IsLookupJob()) {
        // Files set aside for files of the job's that are gone again (page PDFs merged, or a
        // document not filed) get their names back.
        m_DocumentFolder.PutBackKept();
        if (!m_Status.m_nSuccess)
            m_DocumentFolder.RemoveIfMade();
        // A document delivered is the owner's to file: its journal lasts until it is filed.
        m_DocumentFolder.AttemptOver(m_Status.m_nSuccess != 0);
    }
    m_Status.m_nDone = 1;
}

bool CDocumentThread::WritesBesideUsersFiles() const
{
    return m_documentRules.bUsersFolder && !IsLookupJob();
}

CString CDocumentThread::MakeRoomFor(const CString& path)
{
    if (!WritesBesideUsersFiles() || IsAttemptFile(path))
        return path;
    return m_DocumentFolder.MakeRoom(path);
}

CString CDocumentThread::NewFileFor(const CString& path)
{
    return WritesBesideUsersFiles() ? m_DocumentFolder.NewFile(path) : path;
}

CString CDocumentThread::PlaceFileAt(const CString& own, const CString& path, bool bOverOwn)
{
    return WritesBesideUsersFiles() ? m_DocumentFolder.PlaceFile(own, path, bOverOwn) : path;
}

void CDocumentThread::NoteRewritten(const CString& path)
{
    if (WritesBesideUsersFiles())
        m_DocumentFolder.Rewritten(path);
}

bool CDocumentThread::NoteMaking(const CString& path)
{
    return !WritesBesideUsersFiles() || m_DocumentFolder.NoteMaking(path);
}

bool CDocumentThread::NoteMade(const CString& path)
{
    return !WritesBesideUsersFiles() || m_DocumentFolder.NoteMade(path);
}

void CDocumentThread::RemoveJobFile(const CString& path)
{
    if (WritesBesideUsersFiles())
        m_DocumentFolder.RemoveFile(path);
    else
        ::DeleteFileA(path);
}

bool CDocumentThread::IsAttemptFile(const CString& path) const
{
    for (INT_PTR i = 0; i < m_CatalogFiles.GetSize(); ++i) {
        if (m_CatalogFiles[i]->m_strFilePath.CompareNoCase(path) == 0)
            return true;
    }
    for (INT_PTR i = 0; i < m_PageCopies.GetSize(); ++i) {
        if (m_PageCopies[i].CompareNoCase(path) == 0)
            return true;
    }
    return false;
}

void CDocumentThread::NoteJobFault()
{
    if (m_nJobFault == JobFaultNone && m_bAskedOps) {
        const int nKeys = COpsTokenCache::KeyFault();
        if (nKeys != COpsTokenCache::OpsKeysAccepted) {
            m_nJobFault = JobFaultKeys;
            m_strJobFault = COpsTokenCache::KeyFaultText(nKeys);
        }
    }
    if (m_nJobFault == JobFaultNone)
        return;
    WriteTraceLine(CString(GetRuntimeClass()->m_lpszClassName) + "::OnDownloadDocument()-" +
                   FirstLine(m_strJobFault));
}

void CDocumentThread::SetJobVariables()
{
    m_mapVariables.SetAt("COUNTRYCODE", m_strCountryCode);
    m_mapVariables.SetAt("DOCUMENTNUMBER", m_strDocumentNumber);
    m_mapVariables.SetAt("KINDCODE", m_strKindCode);
    m_mapVariables.SetAt("THREADID", Decimal(Fields().nId));
}

void CDocumentThread::RunSources(IXMLDOMDocument2Ptr recipe)
{
    const CString attribute = IsLookupJob() ? "PCTLookupPriority"
                                            : PriorityAttribute(m_strCountryCode, m_nApplication,
                                                                m_documentRules.bEuropeanPriorities);
    ClearCatalogFiles();

    bool bDone = false;
    for (int nTurn = 1, nPriority = 1; !bDone && !IsWorkStopped() && m_nBusy != 0; ++nTurn, ++nPriority) {
        IXMLDOMNodePtr lookAhead;
        IXMLDOMNodePtr source = SelectSource(recipe, attribute, nPriority, lookAhead);
        if (!source) {
            bDone = true;
            m_Status.m_nSuccess = 0;
            m_Status.m_nCurrentPage = 0;
            continue;
        }

        int nResult = RunDownloadLocation(source);
        // A stop between pages ends the page loop as if the document were whole: what came
        // so far is no document.
        if (nResult == 1 && IsWorkStopped())
            nResult = 0;
        if (nResult == 1 && m_documentRules.bSourceNeedsFile && m_CatalogFiles.IsEmpty())
            nResult = 0;
        if (nResult == 1 && IsLookupJob()) {
            bDone = true;
            m_Status.m_nSuccess = 1;
            continue;
        }
        // A drive that filled while the document was finished (its page PDFs, the merge): the
        // document is not delivered in pieces, what the attempt wrote goes, and no other source
        // is tried on the same full drive; the job ends with the full drive as its cause.
        bool bFullDrive = false;
        if (nResult == 1) {
            const bool bFinished = FinishDocument() != 0;
            bFullDrive = !bFinished && HasFullDriveNote();
            if (!bFinished && (lookAhead || bFullDrive)) {
                nResult = 0;
            } else {
                bDone = true;
                m_Status.m_nSuccess = 1;
                FillDocumentRecord();
            }
        }
        if (nResult == 0) {
            DiscardLocationFiles();
            if (!bFullDrive && TriesAnotherSource(nTurn))
                m_nBusy = 1;
            else
                bDone = true;
        }
        RestoreNumberVariables();
    }
}

IXMLDOMNodePtr CDocumentThread::SelectSource(IXMLDOMDocument2Ptr recipe, const CString& attribute,
                                             int nPriority, IXMLDOMNodePtr& lookAhead)
{
    CString xpath;
    if (!m_strLocationUID.IsEmpty()) {
        xpath.Format("/ParsingInformation/DownloadLocation[@UID='%s']", m_strLocationUID.GetString());
        return recipe->selectSingleNode(_bstr_t(xpath));
    }
    xpath.Format("/ParsingInformation/DownloadLocation[@%s='%d']", attribute.GetString(), nPriority);
    IXMLDOMNodePtr source = recipe->selectSingleNode(_bstr_t(xpath));
    if (m_documentRules.bLookAhead) {
        xpath.Format("/ParsingInformation/DownloadLocation[@%s='%d']", attribute.GetString(), nPriority + 1);
        lookAhead = recipe->selectSingleNode(_bstr_t(xpath));
    }
    return source;
}

bool CDocumentThread::TriesAnotherSource(int nTurn) const
{
    if (m_documentRules.bEveryPriority)
        return m_strLocationUID.IsEmpty();
    return nTurn == 1;
}

void CDocumentThread::RestoreNumberVariables()
{
    m_mapVariables.SetAt("COUNTRYCODE", m_strCountryCode);
    m_mapVariables.SetAt("DOCUMENTNUMBER", m_strDocumentNumber);
}

int CDocumentThread::RunDownloadLocation(IXMLDOMNodePtr location)
{
    m_strSourceName.Empty();
    GetXmlAttribute(location, "Name", m_strSourceName);
    return WalkSteps(location, "RunDownloadLocation()");
}

int CDocumentThread::RunStep(const CString& type, IXMLDOMNodePtr step)
{
    if (type == "Process")
        return ProcessStep(step, m_strSourceName);
    if (type == "ImageCollection")
        return ImageCollectionStep(step, m_strSourceName);
    return RunOwnStep(type, step, m_strSourceName);
}

int CDocumentThread::RunOwnStep(const CString&, IXMLDOMNodePtr, const CString&)
{
    return 1;
}

int CDocumentThread::ProcessStep(IXMLDOMNodePtr step, CString /*locationName*/)
{
    return CRecipeThread::ProcessStep(step);
}

int CDocumentThread::FetchProcessPage(IXMLDOMNodePtr, const CString& url, CString& page)
{
    if (IsOpsUrl(url))
        m_bAskedOps = true;
    m_WebGrab.m_dwReceiveTimeout = m_dwReplyTimeout;
    const int nSize = m_WebGrab.GrabWebPage(url, page, 320, false);
    const int nEnd = m_WebGrab.m_nFetchEnd;
    if (nEnd == CWebGrab::FetchNoReply || nEnd == CWebGrab::FetchBroken ||
        (nEnd == CWebGrab::FetchReplied && IsPassingFaultStatus(m_WebGrab.m_dwReplyStatus)))
        m_bMetPassingFault = true;
    RewritePage(page);
    // The page fetcher hands on no reply headers.
    m_mapVariables.SetAt("HTTPHEADER", "");
    return nSize;
}

void CDocumentThread::RewritePage(CString&) {}

void CDocumentThread::PageStarting() {}

void CDocumentThread::FillRecordNames(const CString& title, const CString& inventor, const CString& assignee)
{
    CString cleaned = CleanTitleText(title);
    cleaned.Trim();
    m_strDocumentXml.Replace("[DOCUMENTTITLE]", EscapeXml(cleaned));
    m_strDocumentXml.Replace("[DOCUMENTINVENTOR]", EscapeXml(inventor));
    m_strDocumentXml.Replace("[DOCUMENTASSIGNEE]", EscapeXml(assignee));
}
