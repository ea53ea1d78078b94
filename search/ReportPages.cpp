// The report's own pages: the title page with the session's data and the first 45 rows of
// the document list on Template.bmp, further list pages of 45 rows on Template2.bmp, each
// page saved as a bitmap and turned into a one-page PDF by the outside converters. A row
// whose document came without its first page is marked, and its page says what the mark
// means. The bitmap, its TIFF and the page PDFs lie in a temporary folder of the report's own
// (CReportTempFolder), which goes once the report is merged.
#include "SavedReport.h"

#include "Corvella.h"
#include "Corvella6.h"
#include "DIBSection.h"
#include "DataFiles.h"
#include "ReportFiles.h"
#include "TextConversion.h"

#include <vector>

namespace {

const int kRowsPerPage = 45;
// The mark of a listed document without its first page, left of its row, and its note.
const int kMarkX = 110;
const char kMissingMark[] = "*";
const char kMissingNote[] = "* The first page of this document could not be fetched.";

void DrawText(CDC* pDC, int x, int y, const CString& text)
{
    ::TextOutA(pDC->GetSafeHdc(), x, y, text.GetString(), text.GetLength());
}

} // namespace

void ConvertBitmapToPdf(CString bitmapPath, CString pdfPath)
{
    try {
        // The TIFF lies beside the bitmap, in the report's own temporary folder.
        const CString tiffPath = bitmapPath.Left(bitmapPath.ReverseFind('\\') + 1) + "pattif.tif";
        Bmp2Tiff(AnsiToUtf16(bitmapPath).c_str(), AnsiToUtf16(tiffPath).c_str());
        HMODULE library = ::LoadLibraryA(GetAppDirectory() + "\\Corvella.dll");
        if (!library)
            return;
        auto makeIt = reinterpret_cast<MakeItFunction>(reinterpret_cast<void*>(::GetProcAddress(library, "MakeIt")));
        if (makeIt) {
            char tiff[2048] = "", pdf[2048] = "";
            lstrcpynA(tiff, tiffPath, sizeof tiff);
            lstrcpynA(pdf, pdfPath, sizeof pdf);
            makeIt(tiff, pdf);
        }
        ::FreeLibrary(library);
    } catch (CException* e) {
        e->ReportError();
        e->Delete();
    }
}

void CSavedReport::DrawReportPages()
{
    SYSTEMTIME now = {};
    ::GetLocalTime(&now);
    const CString dateLine = "Generation date: " + FormatReportDate(now);

    LOGFONTA logFont = {};
    logFont.lfHeight = 48;
    logFont.lfWidth = 18;
    lstrcpynA(logFont.lfFaceName, "Arial", LF_FACESIZE);
    HFONT font = ::CreateFontIndirectA(&logFont);
    const CString folder = GetAppDirectory();
    const CString firstTemplate = folder + "\\Template.bmp";
    const CString laterTemplate = folder + "\\Template2.bmp";
    const CReportTempFolder temp;
    const CString bitmapPath = temp.File("patbmp.bmp");

    DIBSection page;
    std::vector<CString> pagePdfs;
    const int count = static_cast<int>(m_RunSession.results.GetSize());
    int index = 0;
    int pageNumber = 0;
    while (index < count) {
        LoadBitmapFile(index == 0 ? firstTemplate : laterTemplate, page);
        int y = 290;
        CDC* pDC = page.GetDC();
        HGDIOBJ oldFont = pDC ? ::SelectObject(pDC->GetSafeHdc(), font) : nullptr;
        if (pDC && index == 0) {
            y = 490;
            DrawText(pDC, 150, 290, "Project: " + m_strReportName);
            DrawText(pDC, 150, 360, "Invention: " + m_strReportMark);
            DrawText(pDC, 150, 430, "Client Name: " + m_strReportClient);
            DrawText(pDC, 920, 230, dateLine);
        }
        ++pageNumber;
        CString tiffName;
        tiffName.Format("%s\\Template%d.tif", folder.GetString(), pageNumber);
        const int top = y;
        bool bMarked = false;
        for (int row = 0; row < kRowsPerPage && index < count; ++row) {
            const SessionResult& document = m_RunSession.results[index];
            CString text;
            text.Format("%d. ", index + 1);
            text += document.strTitle;
            if (text.GetLength() > 100)
                text.Delete(100, 500);
            text += " (No: " + document.strNumber + ").";
            const bool bMissing =
                static_cast<size_t>(index) < m_FirstPageMissing.size() && m_FirstPageMissing[index];
            if (pDC) {
                DrawText(pDC, 150, y + 60, text);
                if (bMissing)
                    DrawText(pDC, kMarkX, y + 60, kMissingMark);
            }
            bMarked = bMarked || bMissing;
            y += 50;
            ++index;
        }
        // A row whose document's first page did not come carries the mark in the margin;
        // the note that says so stands where a page's 47th row would, below every row.
        if (pDC && bMarked)
            DrawText(pDC, 150, top + (kRowsPerPage + 1) * 50 + 60, kMissingNote);
        if (pDC)
            ::SelectObject(pDC->GetSafeHdc(), oldFont);
        SaveBitmap24(bitmapPath, page);
        CString pdfPath;
        pdfPath.Format("%sPeeDeeEff%d.pdf", temp.Path().GetString(), pageNumber);
        pagePdfs.push_back(pdfPath);
        // A page whose conversion fails must not bring in the page of an earlier report.
        ::DeleteFileA(pdfPath);
        ConvertBitmapToPdf(bitmapPath, pdfPath);
        ::DeleteFileA(tiffName);
    }
    ::DeleteObject(font);
    MergeAndSaveReport(pagePdfs);
    for (const CString& path : pagePdfs)
        ::DeleteFileA(path);
}
