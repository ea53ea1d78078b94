#include "OldFolderDocument.h"

#include "ImportedRecords.h"
#include "MarkedNames.h"
#include "OwnedFiles.h"

namespace {

// How strongly a file is the document's file of its kind; 0 for never.
struct Standing
{
    int rank = 0; // a download's 4, a recovered copy 3, named for the folder 2, any other 1, set aside 0
    int n = 0;    // the mark's number

    bool Before(const Standing& other) const
    {
        // Of two plain files the one found later is taken (n is 0 for both).
        return rank != other.rank ? rank > other.rank : n >= other.n;
    }
};

Standing StandingOf(const MarkedName& marked, const CString& folderName)
{
    Standing standing;
    standing.n = marked.n;
    switch (marked.mark) {
    case FileMark::Downloaded:
        standing.rank = 4;
        break;
    case FileMark::Recovered:
        standing.rank = 3;
        break;
    case FileMark::Kept:
        standing.rank = 0;
        break;
    case FileMark::None:
        standing.rank = IsNamedForDocument(folderName, RecoveredDocumentName(marked.strName, CString())) ? 2 : 1;
        break;
    }
    return standing;
}

// The files of one kind found so far, and the one taken.
struct Kind
{
    std::vector<CString> names;
    std::vector<Standing> standings;
    int chosen = -1;

    void Offer(const CString& name, const Standing& offered)
    {
        names.push_back(name);
        standings.push_back(offered);
        if (chosen < 0 || offered.Before(standings[static_cast<size_t>(chosen)]))
            chosen = static_cast<int>(names.size()) - 1;
    }
    CString Chosen() const { return chosen < 0 ? CString() : names[static_cast<size_t>(chosen)]; }
    // The files not taken: a plain one beside the program's own file is the user's.
    void PassOver(std::vector<OldFolderDocument::File>& passedOver) const
    {
        for (size_t i = 0; i < names.size(); ++i) {
            if (static_cast<int>(i) == chosen)
                continue;
            const bool bUsers = standings[static_cast<size_t>(chosen)].rank >= 3 && standings[i].rank <= 2;
            passedOver.push_back({names[i], bUsers ? PassedOver::UsersBeside : PassedOver::NotChosen});
        }
    }
};

} // namespace

OldFolderDocument ChooseOldFolderDocument(const CString& folderName, const std::vector<CString>& fileNames)
{
    OldFolderDocument document;
    Kind pdfs, pages;
    for (const CString& name : fileNames) {
        const bool bPdf = name.Find(".pdf") >= 0;
        const bool bHtml = name.Find(".html") >= 0;
        if (!bPdf && !bHtml)
            continue;
        if (RecoveredDocumentName(name, CString()).IsEmpty()) {
            document.passedOver.push_back({name, PassedOver::NamesNoDocument});
            continue;
        }
        const Standing standing = StandingOf(ReadMarkedFileName(name), folderName);
        if (standing.rank == 0) {
            document.passedOver.push_back({name, PassedOver::SetAside});
            continue;
        }
        // A name that holds both is taken for either, as the spelling allows.
        if (bPdf)
            pdfs.Offer(name, standing);
        if (bHtml)
            pages.Offer(name, standing);
    }
    pdfs.PassOver(document.passedOver);
    pages.PassOver(document.passedOver);
    document.strPdf = pdfs.Chosen();
    document.strHtml = pages.Chosen();
    if (!document.strPdf.IsEmpty() || !document.strHtml.IsEmpty())
        document.strName = RecoveredDocumentName(document.strPdf, document.strHtml);
    return document;
}

bool OldFolderDocument::HoldsOnlySetAside() const
{
    if (!strName.IsEmpty())
        return false;
    for (const File& file : passedOver) {
        if (file.why == PassedOver::SetAside)
            return true;
    }
    return false;
}

CString PassedOverLine(const CString& path, PassedOver why)
{
    switch (why) {
    case PassedOver::NamesNoDocument:
        return path + " names no document; the file was passed over";
    case PassedOver::SetAside:
        return path + " is a file of the user's that a download set aside: it is no document's file and stays as "
                      "it is";
    case PassedOver::UsersBeside:
        return path + " stays the user's: the program's own file of the document lies beside it";
    case PassedOver::NotChosen:
        break;
    }
    return CString();
}
