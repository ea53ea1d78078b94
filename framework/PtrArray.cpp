/*
 * Supplies the run-time class information that CPtrArray declares, with CObject named as its base.
 */
#include "PtrArray.h"

IMPLEMENT_DYNAMIC(CPtrArray, CObject)
