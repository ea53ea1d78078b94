/*
 * Takes from the folder keeper each distinct folder in which the record's catalog items name a
 * full file path, for the record's name: all of them, or none together with the refusal text.
 */
#include "RecordFolderHolds.h"

#include "FileIdentity.h"
#include "XmlHelpers.h"

#include <set>
#include <string>

bool CRecordFolderHolds::Take(IXMLDOMNodePtr document)
{
    // A new Take first gives back what an earlier Take holds, so nothing from a previous record
    // stays held.
    m_holds.clear();
    m_strRefusal.Empty();
    if (!document)
        return true;
    CString name;
    GetXmlAttribute(document, "Name", name);
    std::set<std::string> taken;
    IXMLDOMNodeListPtr items = document->selectNodes(L"XMLCatalog/CatalogItem");
    for (long i = 0; items && i < items->Getlength(); ++i) {
        CString path;
        if (!GetXmlAttribute(items->Getitem(i), "FilePath", path) || !IsFullPath(path))
            continue;
        path.Replace('/', '\\');
        const CString folder = path.Left(path.ReverseFind('\\'));
        // A folder whose FolderKey was met before is taken only once.
        if (folder.IsEmpty() || !taken.insert(CFolderKeeper::FolderKey(folder)).second)
            continue;
        FolderHolder holder;
        CFolderHold hold = CFolderKeeper::Library().TryTake(folder, m_work, name, &holder);
        if (!hold.IsHeld()) {
            // Clearing gives back the folders already taken, so a refusal leaves none held.
            m_holds.clear();
            m_strRefusal = CFolderKeeper::RefusalText(folder, holder);
            return false;
        }
        m_holds.push_back(std::move(hold));
    }
    return true;
}
