/*
 * Builds the close-time question from the count of unfinished downloads: singular wording for
 * exactly one, the formatted count for any other number, zero included.
 */
#include "CloseQuestion.h"

const char kCloseQuestionCaption[] = "Zentrova";

CString UnfinishedDownloadsQuestion(int nUnfinished)
{
    CString text;
    if (nUnfinished == 1)
        text = "1 download is not finished. If you close Zentrova now it is not filed. Close anyway?";
    else
        text.Format("%d downloads are not finished. If you close Zentrova now they are not filed. Close anyway?",
                    nUnfinished);
    return text;
}
