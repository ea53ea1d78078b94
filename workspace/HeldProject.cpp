#include "HeldProject.h"

#include "ProjectStore.h"
#include "XmlHelpers.h"

const char CHeldProject::kRefusalCaption[] = "Change Not Kept";

namespace {

// Why the library cannot be read, with the path of Project.cfg on a line of its own.
CString WhyNotRead(bool bWaiting)
{
    return bWaiting ? "Project.cfg is open in another program:\n" + CProjectStore::FilePath() + "\n"
                    : "Zentrova could not read the library in\n" + CProjectStore::FilePath() +
                          "\nand writes nothing over that file.\n";
}

} // namespace

CString CHeldProject::RefusalText(bool bWaiting, bool bMove)
{
    CString text = WhyNotRead(bWaiting) + "\nThis change cannot be kept, so nothing was changed. ";
    text += bWaiting ? "Close that program and try again: Zentrova shows the library as soon as the file is free."
                     : "Close Zentrova and put a project file it can read in place of Project.cfg, or remove "
                       "Project.cfg to start with a new library.";
    if (bMove)
        text += "\n\nNo document was moved, and the Document Path shows the folder in use again, so that OK keeps it.";
    return text;
}

CHeldProject::WaitingDocument CHeldProject::DocumentOf(const CString& strRecord)
{
    IXMLDOMDocument2Ptr record = CreateDomDocument();
    IXMLDOMNodePtr document = record->loadXML(_bstr_t(strRecord)) ? record->selectSingleNode(L"/Document") : nullptr;
    WaitingDocument found;
    if (document) {
        GetXmlAttribute(document, "Name", found.name);
        if (IXMLDOMNodePtr item = document->selectSingleNode(L"XMLCatalog/CatalogItem")) {
            GetXmlAttribute(item, "FilePath", found.folder);
            found.folder = found.folder.Left(found.folder.ReverseFind('\\') + 1);
        }
    }
    return found;
}

bool CHeldProject::Waits(const CString& strRecord)
{
    const WaitingDocument waiting = DocumentOf(strRecord);
    for (const WaitingDocument& earlier : m_waiting)
        if (earlier.name == waiting.name)
            return false;
    m_waiting.push_back(waiting);
    const bool bTell = !m_bTold;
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
    text += bWaiting ? "If Zentrova is closed before then, they stay there unfiled, and File > Recover Database "
                       "brings them into the library."
                     : "When Zentrova is closed they stay there unfiled, and File > Recover Database brings them "
                       "into the library once it can be read.";
    return text;
}

bool CHeldProject::TakeWaiting(const CString& strRecord, CString& strName)
{
    if (m_waiting.empty())
        return false;
    strName = DocumentOf(strRecord).name;
    for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
        if (it->name == strName) {
            m_waiting.erase(it);
            // Documents that wait from now on are told again.
            if (m_waiting.empty())
                m_bTold = false;
            return true;
        }
    }
    return false;
}

CString CHeldProject::ClosingText(bool bWaiting) const
{
    if (m_waiting.empty())
        return CString();
    CString text = "These downloaded documents were never filed, because " +
                   CString(bWaiting ? "another program held\n" : "Zentrova could not read the library in\n") +
                   CProjectStore::FilePath() + "\n" + (bWaiting ? "open until Zentrova was closed:\n" : "");
    for (const WaitingDocument& waiting : m_waiting)
        text += "\n" + waiting.name + " in\n" + waiting.folder;
    return text + "\n\nTheir files stay there. File > Recover Database brings them into the library once Zentrova "
                  "shows it.";
}
