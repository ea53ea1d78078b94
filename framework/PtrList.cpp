/*
 * Supplies the run-time class information that CPtrList declares, with CObject named as its base.
 */
#include "PtrList.h"

IMPLEMENT_DYNAMIC(CPtrList, CObject)
