/*
 * Supplies the run-time class information that CEdit declares, with CWnd named as its base.
 */
#include "Edit.h"

IMPLEMENT_DYNAMIC(CEdit, CWnd)
