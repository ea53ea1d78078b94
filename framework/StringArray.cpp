/*
 * Supplies the run-time class information that CStringArray declares, with CObject named as its
 * base.
 */
#include "StringArray.h"

IMPLEMENT_DYNAMIC(CStringArray, CObject)
