#include "OldFolderDocument.h"

#include "ImportedRecords.h"
#include "MarkedNames.h"
#include "FileIdentity.h"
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
    bool HoldsDownloads() const
    {
        for (const Standing& standing : standings) {
            if (standing.rank == 4)
                return true;
        }
        return false;
    }
    // A download's file lies in the folder: a plain file is no download's then, and is not
    // taken.
    void LeavePlainFiles()
    {
        if (chosen >= 0 && standings[static_cast<size_t>(chosen)].rank <= 2)
            chosen = -1;
    }
    // The files not taken: a plain one beside the program's own file of its kind (or, with
    // bBesideDownloads, a download's of any kind) is the user's.
    void PassOver(std::vector<OldFolderDocument::File>& passedOver, bool bBesideDownloads) const
    {
        for (size_t i = 0; i < names.size(); ++i) {
            if (static_cast<int>(i) == chosen)
                continue;
            const bool bBesideOwn = bBesideDownloads || standings[static_cast<size_t>(chosen)].rank >= 3;
            const bool bUsers = bBesideOwn && standings[i].rank <= 2;
            passedOver.push_back({names[i], bUsers ? PassedOver::UsersBeside : PassedOver::NotChosen});
        }
    }
};

} // namespace

bool IsDownloadWorkName(const CString& name)
{
    CString lower = name;
    lower.MakeLower();
    // The attempt's own new files and the merge's, and the file a folder's identity is asked by.
    if (lower.Right(4) == ".tmp" &&
        (lower.Left(4) == "~zdl" || lower.Left(3) == "zpm" || IsFolderMarkerName(name)))
        return true;
    // A page: "<thread>_<page>_<counter>.<type>", its image or its PDF; a recipe's file without
    // a name of its own: "<thread>_Document<counter>.<type>".
    const int dot = lower.ReverseFind('.');
    if (dot <= 0)
        return false;
    const CString stem = lower.Left(dot);
    int parts = 0;
    bool bDigits = false;
    bool bDocument = false;
    for (int i = 0; i < stem.GetLength(); ++i) {
        const char c = stem[i];
        if (c >= '0' && c <= '9') {
            bDigits = true;
            continue;
        }
        if (c != '_' || !bDigits)
            return false;
        ++parts;
        bDigits = false;
        if (parts == 1 && stem.Mid(i + 1, 8) == "document") {
            bDocument = true;
            i += 8;
        }
    }
    return bDigits && ((parts == 2 && !bDocument) || (parts == 1 && bDocument));
}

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
        if (IsDownloadWorkName(name)) {
            document.passedOver.push_back({name, PassedOver::DownloadsWork});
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
    // Where a download wrote its own file beside a file a record named ("(downloaded)"), a PDF
    // or only an HTML page, a plain PDF beside it is the user's: the download's own PDF, the
    // last file it writes, would bear the mark too.
    const bool bBesideDownloads = pdfs.HoldsDownloads() || pages.HoldsDownloads();
    if (bBesideDownloads)
        pdfs.LeavePlainFiles();
    pdfs.PassOver(document.passedOver, bBesideDownloads);
    pages.PassOver(document.passedOver, false);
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
    case PassedOver::DownloadsWork:
        return path + " is named as a download names a page or a file it is still writing: it is no document's "
                      "file and stays as it is";
    case PassedOver::NotChosen:
        break;
    }
    return CString();
}
