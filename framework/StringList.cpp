/*
 * Supplies the run-time class information that CStringList declares, with CObject named as its
 * base.
 */
#include "StringList.h"

IMPLEMENT_DYNAMIC(CStringList, CObject)
