/*
 * Builds the messages for a library that cannot be read or written, and keeps the downloaded
 * documents that wait to be filed meanwhile. LibraryOf sorts the store's state into four kinds,
 * which RefusalText and ClosingText turn into wording. Waits, TakeWaiting and Cancelled keep
 * m_waiting, one entry per document name parsed from its record's XML, and m_bTold: Waits answers
 * true only while m_bTold is unset and then sets it, and TakeWaiting and Cancelled unset it once
 * no uncancelled document waits. ClosingText sorts what is left at closing into documents still
 * waiting, cancelled ones whose files remain, and ones the library holds already.
 */
#include "HeldProject.h"

#include "ProjectStore.h"
#include "XmlHelpers.h"

#include <algorithm>

const char CHeldProject::kRefusalCaption[] = "Change Not Kept";

namespace {

// Why the library cannot be read, with the path of Project.cfg on a line of its own.
CString WhyNotRead(bool bWaiting)
{
    // bWaiting chooses the wording of a file another program holds open; otherwise the library
    // could not be read.
    return bWaiting ? "Project.cfg is open in another program:\n" + CProjectStore::FilePath() + "\n"
                    : "Zentrova could not read the library in\n" + CProjectStore::FilePath() +
                          "\nand writes nothing over that file.\n";
}

// What becomes of a download left unfiled once the library is read.
const char kUnreadLibraryEnding[] = "When Zentrova next reads the library, the files of a document it holds already "
                                    "go, and File > Recover Database brings the others into the library.";

bool FileExists(const CString& path)
{
    const DWORD attributes = ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

CHeldProject::Library CHeldProject::LibraryOf(const CProjectStore& store)
{
    // Tested before IsLoaded, so a store waiting for the held file counts as HeldSinceStart
    // whether loaded or not.
    if (store.IsWaitingForHeldFile())
        return Library::HeldSinceStart;
    if (!store.IsLoaded())
        return Library::NotRead;
    return store.CanWriteNow() ? Library::Read : Library::HeldNow;
}

CString CHeldProject::RefusalText(Library library, bool bMove)
{
    const bool bNotRead = library == Library::NotRead;
    // Only NotRead gets the could-not-read wording; every other kind is worded as the file held
    // open by another program.
    CString text = WhyNotRead(!bNotRead) + "\nThis change cannot be kept, so nothing was changed. ";
    if (library == Library::HeldSinceStart)
        text += "Close that program and try again: Zentrova shows the library as soon as the file is free.";
    else if (bNotRead)
        text += "Close Zentrova and put a project file it can read in place of Project.cfg, or remove "
                "Project.cfg to start with a new library.";
    else
        text += "Close that program and try again.";
    if (bMove)
        text += "\n\nNo document was moved, and the Document Path shows the folder in use again, so that OK keeps it.";
    return text;
}

CHeldProject::WaitingDocument CHeldProject::DocumentOf(const CString& strRecord)
{
    IXMLDOMDocument2Ptr record = CreateDomDocument();
    // A record that does not load, or has no root Document element, yields an entry with no name
    // and no files.
    IXMLDOMNodePtr document = record->loadXML(_bstr_t(strRecord)) ? record->selectSingleNode(L"/Document") : nullptr;
    WaitingDocument found;
    if (document) {
        GetXmlAttribute(document, "Name", found.name);
        IXMLDOMNodeListPtr items = document->selectNodes(L"XMLCatalog/CatalogItem");
        for (long i = 0; items && i < items->Getlength(); ++i) {
            CString path;
            if (GetXmlAttribute(items->Getitem(i), "FilePath", path) && !path.IsEmpty())
                found.files.push_back(path);
        }
        if (!found.files.empty())
            found.folder = found.files[0].Left(found.files[0].ReverseFind('\\') + 1);
    }
    return found;
}

bool CHeldProject::AnyWaits() const
{
    // Cancelled entries stay in the list for ClosingText but do not count as waiting.
    return std::any_of(m_waiting.begin(), m_waiting.end(),
                       [](const WaitingDocument& waiting) { return !waiting.bCancelled; });
}

bool CHeldProject::Waits(const CString& strRecord)
{
    const WaitingDocument waiting = DocumentOf(strRecord);
    for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
        // A name that waits uncancelled is not added again and answers false; a cancelled one is
        // replaced by the new entry, so each name has one entry at most. Example: A waits and is
        // told, then B and A again both answer false, with one entry each.
        if (it->name != waiting.name)
            continue;
        if (!it->bCancelled)
            return false;
        // Downloaded again after the user cancelled it: it waits as a new one.
        m_waiting.erase(it);
        break;
    }
    const bool bTell = !m_bTold;
    m_waiting.push_back(waiting);
    m_bTold = true;
    return bTell;
}

CString CHeldProject::WaitingText(bool bWaiting) const
{
    if (m_waiting.empty())
        return CString();
    const WaitingDocument& last = m_waiting.back();
    CString text = "Zentrova downloaded " + last.name + " but cannot file it: " + WhyNotRead(bWaiting) +
                   "\nThe document waits in the download list, and so does every one downloaded after it. ";
    text += bWaiting ? "They are filed as soon as that program lets the file go. " : CString();
    text += "Its files are in\n" + last.folder + "\n";
    // What becomes of them depends on the library, which is not read yet: a document it holds
    // already is never filed twice, and its download's files go once it is read.
    text += bWaiting ? "If Zentrova is closed before then, they stay there unfiled. "
                     : "When Zentrova is closed they stay there unfiled. ";
    return text + kUnreadLibraryEnding;
}

bool CHeldProject::TakeWaiting(const CString& strRecord, CString& strName)
{
    if (m_waiting.empty())
        return false;
    // The name is set whether or not an entry matches, but not when none waits.
    strName = DocumentOf(strRecord).name;
    for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
        if (it->name == strName) {
            m_waiting.erase(it);
            // Documents that wait from now on are told again.
            if (!AnyWaits())
                m_bTold = false;
            return true;
        }
    }
    return false;
}

void CHeldProject::Cancelled(const CString& strRecord)
{
    const CString name = DocumentOf(strRecord).name;
    // Entries are marked, not removed, so ClosingText can still list their files.
    for (WaitingDocument& waiting : m_waiting)
        if (waiting.name == name)
            waiting.bCancelled = true;
    if (!AnyWaits())
        m_bTold = false;
}

CString CHeldProject::ClosingText(Library library, const std::function<bool(const CString&)>& holds) const
{
    const bool bRead = library == Library::Read || library == Library::HeldNow;
    CString waitingList, cancelledList, heldList;
    for (const WaitingDocument& waiting : m_waiting) {
        const CString entry = "\n" + waiting.name + " in\n" + waiting.folder;
        // A cancelled download whose files are all gone is listed nowhere; one not cancelled is
        // listed whatever lies on disk.
        if (waiting.bCancelled && !std::any_of(waiting.files.begin(), waiting.files.end(), FileExists))
            continue;
        // A library that is read tells which documents it holds: their downloads' files go at the next start.
        if (bRead && holds && holds(waiting.name))
            heldList += entry;
        else if (!waiting.bCancelled)
            waitingList += entry;
        else
            cancelledList += entry;
    }
    if (waitingList.IsEmpty() && cancelledList.IsEmpty() && heldList.IsEmpty())
        return CString();
    CString text;
    if (!waitingList.IsEmpty()) {
        if (library == Library::HeldSinceStart)
            text = "These downloaded documents were never filed, because another program held\n" +
                   CProjectStore::FilePath() + "\nopen until Zentrova was closed:\n";
        else if (library == Library::NotRead)
            text = "These downloaded documents were never filed, because Zentrova could not read the library in\n" +
                   CProjectStore::FilePath() + "\n";
        else
            text = "These downloaded documents were still waiting to be filed when Zentrova was closed:\n";
        text += waitingList;
    }
    if (!cancelledList.IsEmpty()) {
        if (!text.IsEmpty())
            text += "\n\n";
        text += "These downloads were cancelled in the download list before they were filed:\n" + cancelledList;
    }
    // The files-stay ending follows the waiting and cancelled lists only; the held list carries
    // its own ending after it.
    if (!text.IsEmpty()) {
        text += "\n\nTheir files stay there. ";
        // A read library points to Recover Database; otherwise the ending tells what becomes of
        // the files once it is read.
        text += bRead ? "File > Recover Database brings them into the library." : kUnreadLibraryEnding;
    }
    if (!heldList.IsEmpty()) {
        if (!text.IsEmpty())
            text += "\n\n";
        text += "The library holds these documents already, so their downloads are not filed; their files go at "
                "the next start:\n" + heldList;
    }
    return text;
}
