#include "preview.h"

#include "quickrep.h"

void TQuickRep::Preview() {}

bool TQuickRep::isBusy() const
{
    return false;
}
