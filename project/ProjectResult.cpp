/*
 * Tells whether a project file operation ended without a fault.
 */
#include "ProjectResult.h"

bool CProjectResult::Succeeded() const
{
    return m_fault == Fault::None;
}
