// CMessageBox: the program's own message box (dialog 297): a caption, a word-wrapped message
// and OK. The help labels show their help texts in it. The caller sets the caption and the
// message, then runs DoModal. A message longer than the box makes it taller, up to the
// height of the screen.
#pragma once

#include "Framework.h"

class CMessageBox : public CDialog
{
    DECLARE_DYNAMIC(CMessageBox)
public:
    explicit CMessageBox(CWnd* pParentWnd = nullptr);
    ~CMessageBox() override;

    CString m_strCaption;
    CString m_strMessage;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Makes the message and the box taller when the message needs it.
    void FitToMessage();

    CStatic m_Message; // static 1150
};
